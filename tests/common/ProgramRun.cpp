/*
 * Runs one program through QProcess and keeps its exit state and both output streams, killing it
 * after five minutes.
 */
#include "ProgramRun.h"

#include <QProcess>

namespace {
constexpr int kProgramTimeoutMs = 300000;
}

TProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder,
                       const QProcessEnvironment& environment, const QByteArray& input,
                       const TChildModifier& modifier)
{
    QProcess process;
    if (modifier)
        process.setChildProcessModifier(modifier);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // With no input, standard input is the null device, so a child that reads gets end of file
    // instead of waiting.
    if (input.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    TProgramRun run;
    // A program that cannot start leaves the defaults: Finished is false, ExitCode is -1 and there
    // is no output.
    if (!process.waitForStarted())
        return run;
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // On timeout the child is killed and reaped, and the defaults are returned, so its output is
    // dropped.
    if (!process.waitForFinished(kProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Finished = process.exitStatus() == QProcess::NormalExit;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}
