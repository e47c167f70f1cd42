/*
 * Starts a tool as a child process with standard input from the null device and waits up to a
 * minute for it. The run comes back with how it ended and both output streams. ExpectRefused
 * builds on such a run to check that a tool refuses an input.
 */
#include "ToolRun.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Sixty seconds for one run; a tool that takes longer is killed and reported as not finished.
constexpr int kToolTimeoutMs = 60000;
}

TToolRun RunToolProgram(const QString& program, const QStringList& arguments, const QString& folder,
                        const QProcessEnvironment& environment)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // A tool that reads standard input sees end of file at once instead of waiting forever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    TToolRun run;
    // On a failed start or a timeout the process is killed and reaped, and the default TToolRun
    // (Finished false, ExitCode -1, no output) is returned.
    if (!process.waitForStarted() || !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash leaves Finished false, so callers that check it tell a crash from an exit with a
    // matching code.
    run.Finished = process.exitStatus() == QProcess::NormalExit;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

void ExpectRefused(const QString& program, const char* toolName, const TRefusal& refusal, const QString& folder)
{
    const TToolRun run = RunToolProgram(program, refusal.Arguments, folder, refusal.Environment);
    EXPECT_TRUE(run.Finished) << refusal.Message;
    EXPECT_EQ(run.ExitCode, refusal.ExitCode) << refusal.Message;
    EXPECT_TRUE(run.Out.isEmpty()) << refusal.Message;
    EXPECT_TRUE(run.Err.contains(QByteArray(toolName) + ": " + refusal.Message)) << run.Err.constData();
}
