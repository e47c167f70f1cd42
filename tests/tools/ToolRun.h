#pragma once
// Runs one of the installation's tools as a program and keeps what it wrote.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TToolRun {
    bool Finished = false;  // ended on its own, by exit (not by a signal, not timed out)
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// folder: the working folder (empty: the current one); environment: the
// child's environment (empty: ours).
TToolRun RunToolProgram(const QString& program, const QStringList& arguments, const QString& folder = QString(),
                        const QProcessEnvironment& environment = QProcessEnvironment());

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
