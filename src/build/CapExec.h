#pragma once
// The console command runner: every console tool that the environment runs and
// waits for (picture converters, make, zapwrap, the firmware tool) goes through
// RunConsoleCommand. The tool runs as a program with an argument list (never
// through a shell), with nothing on its standard input; its standard output
// and standard error are joined and handed to a line handler while it runs.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One output line, without its line break, decoded from the console's bytes.
// Answers true to have the tool stopped.
using TConsoleLineHandler = std::function<bool(const QString& line)>;

// The inputs that callers rarely pass.
struct TConsoleOptions {
    // Replacement value of PATH for the child (also used to find the program);
    // the environment of the running program stays as it is.
    std::optional<QString> Path;
    // Stop a tool by an interrupt (SIGINT), give it 500 ms to end and only then
    // kill it; without it the tool is killed at once.
    bool ConsoleBreak = false;
    // Called with the child's process id once it has started, before any of
    // its output is read.
    std::function<void(qint64 pid)> OnStarted;
    // Called on every turn of the wait loop (every 80 ms at the latest).
    std::function<void()> OnIdle;
    // When set, the child's standard output is written to this file (created or
    // truncated) and only its standard error reaches the line handler.
    QString StdoutFile;
};

// Runs command (a program name, looked up in PATH, or a path) with parameters
// in currentFolder (empty: the current folder). Answers the tool's exit code;
// 1 when it was stopped through the handler or ended by a signal; -1 when it
// could not be started (the handler is then never called).
//
// Output is split at CR and LF; CR LF and CR LF CR count as one break. Text
// without a break waits for more output and is handed over as the last line
// once the tool has ended.
int RunConsoleCommand(const QString& command, const QStringList& parameters, const QString& currentFolder,
                      const TConsoleLineHandler& handler, const TConsoleOptions& options = {});

// Keeps every piece of text the runner delivers and forwards it, line by line,
// to the owner's handler.
class TOutputCollector {
public:
    // The owner's handler: the collector and one line; true asks for a stop.
    using TCallback = std::function<bool(TOutputCollector& collector, const QString& line)>;

    explicit TOutputCollector(TCallback callback = {});
    TOutputCollector(const TOutputCollector&) = delete;
    TOutputCollector& operator=(const TOutputCollector&) = delete;

    // The line handler handed to the runner: keeps text and calls the owner's
    // handler for each line of it; the stop answer is that of the last call.
    bool Capture(const QString& text);
    TConsoleLineHandler Handler();

    const QStringList& Output() const { return FOutput; }
    // Every piece followed by CR LF.
    QString Text() const;

private:
    QStringList FOutput;
    TCallback FCallback;
};

// The program as a child with the given PATH would find it: a name without a
// folder is looked up in that PATH. Empty when there is no such program.
QString ResolveToolProgram(const QString& command, const QString& path);

// The build driver's form: runs the tool through a collector with the caller's
// handler and answers the collected text, every line followed by CR LF. The
// exit code is dropped.
QString RunAndCollect(const QString& command, const QStringList& parameters, const QString& currentFolder,
                      const TOutputCollector::TCallback& handler = {}, const TConsoleOptions& options = {});
