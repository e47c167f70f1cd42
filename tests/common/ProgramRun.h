#pragma once
// Runs a program (a tool, a compiler, a built test program) and keeps what it
// wrote, for tests.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

struct TProgramRun {
    bool Finished = false;  // ended on its own, by exit (not by a signal, not timed out)
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
    // Standard output and standard error as one text, for failure messages.
    QString Text() const { return QString::fromLocal8Bit(Out + Err); }
};

// Runs in the child between fork and exec (for example to set a resource
// limit); only async-signal-safe calls belong there.
using TChildModifier = std::function<void()>;

// folder: the working folder (empty: the current one); environment: the
// child's environment (empty: ours); input: the child's standard input
// (empty: none, it reads end of file); modifier: see TChildModifier (empty: none).
TProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder = QString(),
                       const QProcessEnvironment& environment = QProcessEnvironment(),
                       const QByteArray& input = QByteArray(), const TChildModifier& modifier = TChildModifier());
