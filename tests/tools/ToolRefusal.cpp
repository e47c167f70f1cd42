/*
 * Runs the program with the refusal's arguments and environment in the folder, then expects a
 * normal end, the refusal's exit code, no standard output, and "<toolName>: " plus the message on
 * standard error.
 */
#include "ToolRefusal.h"

#include <gtest/gtest.h>

void ExpectRefused(const QString& program, const char* toolName, const TRefusal& refusal, const QString& folder)
{
    const TProgramRun run = RunProgram(program, refusal.Arguments, folder, refusal.Environment);
    EXPECT_TRUE(run.Finished) << refusal.Message;
    EXPECT_EQ(run.ExitCode, refusal.ExitCode) << refusal.Message;
    EXPECT_TRUE(run.Out.isEmpty()) << refusal.Message;
    EXPECT_TRUE(run.Err.contains(QByteArray(toolName) + ": " + refusal.Message)) << run.Err.constData();
}
