#pragma once
// Refusals of the installation's tools (run with RunProgram).
#include "ProgramRun.h"

// A run that the tool must refuse: its exit code and a part of its message.
struct TRefusal {
    QStringList Arguments;
    int ExitCode = 1;
    const char* Message = "";
    QProcessEnvironment Environment = QProcessEnvironment();
};

// The tool ends by itself with the exit code, writes nothing to standard
// output, and its messages hold "<toolName>: " followed by the expected part.
void ExpectRefused(const QString& program, const char* toolName, const TRefusal& refusal, const QString& folder);
