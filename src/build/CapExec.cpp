/*
 * Runs a console tool as a child in its own process group and turns its output bytes into decoded
 * lines for a handler. RunConsoleCommand resolves the program against the child's PATH, configures
 * a QProcess and then loops: it waits up to kPollMs, reads the output that is ready, feeds it
 * through TLineDelivery's splitter and calls OnIdle. The loop ends when the tool ends or the
 * handler asks for a stop. The remaining output and the unbroken tail are delivered before the
 * exit code is taken or the tool is stopped. TOutputCollector keeps the delivered lines for its
 * own callback, and RunAndCollect joins them.
 */
#include "build/CapExec.h"

#include "project/uPlatform.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 80;
constexpr int kBreakGraceMs = 500;

// Cuts console bytes into lines. A break is a CR or an LF; the LF of CR LF and
// the CR of CR LF CR belong to the break before them, also when they arrive in
// a later piece of output.
class TLineSplitter {
public:
    using TEmit = std::function<void(const QByteArray& line)>;

    void Feed(const QByteArray& bytes, const TEmit& onLine)
    {
        for (const char c : bytes) {
            // The break state is checked before each byte and is kept across Feed calls: "a\r"
            // followed by "\n\rb" emits "a" once, swallows the LF and the CR, and then collects
            // "b".
            if (continuesBreak(c))
                continue;
            if (c == '\r' || c == '\n') {
                onLine(FLine);
                FLine.clear();
                // Only a CR arms the state, so "\n\n" or "\r\r" yields an empty line between the
                // breaks.
                FAfter = c == '\r' ? TAfter::CR : TAfter::Text;
            } else {
                FLine += c;
            }
        }
    }
    // Hands over the text after the last break, if there is any.
    void Finish(const TEmit& onLine)
    {
        // Output that ends with a break leaves FLine empty and adds no trailing empty line.
        if (!FLine.isEmpty())
            onLine(FLine);
        FLine.clear();
    }

private:
    enum class TAfter { Text, CR, CRLF };

    bool continuesBreak(char c)
    {
        const TAfter after = FAfter;
        // The state resets on every byte, so only the byte right after a break can be swallowed.
        FAfter = TAfter::Text;
        if (after == TAfter::CR && c == '\n') {
            FAfter = TAfter::CRLF;
            return true;
        }
        return after == TAfter::CRLF && c == '\r';
    }

    QByteArray FLine;
    TAfter FAfter = TAfter::Text;
};

// Hands lines to the caller's handler and remembers whether it asked for a stop.
class TLineDelivery {
public:
    explicit TLineDelivery(const TConsoleLineHandler& handler)
        : FHandler(handler), FEmit([this](const QByteArray& line) { deliver(line); })
    {
    }
    void Feed(const QByteArray& bytes) { FSplitter.Feed(bytes, FEmit); }
    void Finish() { FSplitter.Finish(FEmit); }
    bool Aborted() const { return FAborted; }

private:
    void deliver(const QByteArray& line)
    {
        // A later false answer never clears FAborted, and lines delivered after a stop request
        // still reach the handler.
        if (FHandler && FHandler(Platform::DecodeText(line)))
            FAborted = true;
    }

    const TConsoleLineHandler& FHandler;
    TLineSplitter::TEmit FEmit;
    TLineSplitter FSplitter;
    bool FAborted = false;
};

QString resolveProgram(const QString& command, const std::optional<QString>& path)
{
    return ResolveToolProgram(command, path ? *path : qEnvironmentVariable("PATH"));
}

void configure(QProcess& process, const QString& program, const QStringList& parameters,
               const QString& currentFolder, const TConsoleOptions& options)
{
    process.setProgram(program);
    process.setArguments(parameters);
    if (!currentFolder.isEmpty())
        process.setWorkingDirectory(currentFolder);
    // Nothing ever answers a question the tool might ask: it reads end of file.
    process.setStandardInputFile(QProcess::nullDevice());
    if (options.StdoutFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // The file name is resolved against currentFolder.
        process.setStandardOutputFile(QDir(currentFolder).absoluteFilePath(options.StdoutFile), QIODevice::Truncate);
    }
    if (options.Path) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), *options.Path);
        process.setProcessEnvironment(environment);
    }
    // A group of its own, so that a stop reaches the programs the tool started too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

QByteArray readOutput(QProcess& process, const TConsoleOptions& options)
{
    // With a stdout file, only standard error comes through a pipe.
    return options.StdoutFile.isEmpty() ? process.readAllStandardOutput() : process.readAllStandardError();
}

int exitCodeOf(const QProcess& process)
{
    // An exit by crash or signal counts as 1, whatever exitCode() holds.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

void signalTool(const QProcess& process, int signal)
{
    const pid_t pid = static_cast<pid_t>(process.processId());
    // If signalling the group fails, the child alone is signalled.
    if (pid > 0 && ::kill(-pid, signal) != 0)
        ::kill(pid, signal);
}

// Stops a tool whose handler asked for it: the exit code when it ends on an
// interrupt within the grace time (or had ended already), else 1.
int stopTool(QProcess& process, bool consoleBreak)
{
    if (process.state() == QProcess::NotRunning)
        return exitCodeOf(process);
    if (consoleBreak) {
        signalTool(process, SIGINT);
        if (process.waitForFinished(kBreakGraceMs))
            return exitCodeOf(process);
    }
    signalTool(process, SIGKILL);
    // The unlimited wait lets the killed child end before the QProcess is destroyed.
    process.waitForFinished(-1);
    return 1;
}

} // namespace

QString ResolveToolProgram(const QString& command, const QString& path)
{
    // A name with a slash is returned as given, without checking that it exists.
    if (command.isEmpty() || command.contains(QLatin1Char('/')))
        return command;
    const QStringList folders = path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // Answering empty here keeps findExecutable from falling back to its own default search.
    if (folders.isEmpty())
        return QString();
    return QStandardPaths::findExecutable(command, folders);
}

int RunConsoleCommand(const QString& command, const QStringList& parameters, const QString& currentFolder,
                      const TConsoleLineHandler& handler, const TConsoleOptions& options)
{
    const QString program = resolveProgram(command, options.Path);
    if (program.isEmpty())
        return -1;
    QProcess process;
    configure(process, program, parameters, currentFolder, options);
    process.start();
    if (!process.waitForStarted(-1))
        return -1;
    if (options.OnStarted)
        options.OnStarted(process.processId());

    TLineDelivery delivery(handler);
    bool ended = false;
    while (!ended && !delivery.Aborted()) {
        // waitForFinished answers false for a process that is not running, so without the state
        // check a tool that ended between polls would keep the loop going forever.
        ended = process.state() == QProcess::NotRunning || process.waitForFinished(kPollMs);
        delivery.Feed(readOutput(process, options));
        if (options.OnIdle)
            options.OnIdle();
    }
    // Output written after the last read in the loop is picked up here.
    delivery.Feed(readOutput(process, options));
    delivery.Finish();
    if (delivery.Aborted())
        return stopTool(process, options.ConsoleBreak);
    return exitCodeOf(process);
}

TOutputCollector::TOutputCollector(TCallback callback) : FCallback(std::move(callback)) {}

bool TOutputCollector::Capture(const QString& text)
{
    FOutput.append(text);
    if (!FCallback)
        return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    bool stop = false;
    // A text that ends with a break also hands an empty last piece to the callback, and only the
    // last call's answer counts.
    for (const QString& line : text.split(lineBreak))
        stop = FCallback(*this, line);
    return stop;
}

TConsoleLineHandler TOutputCollector::Handler()
{
    // The lambda holds this, so the collector must outlive the returned handler.
    return [this](const QString& line) { return Capture(line); };
}

QString TOutputCollector::Text() const
{
    QString text;
    for (const QString& piece : FOutput)
        text += piece + QStringLiteral("\r\n");
    return text;
}

QString RunAndCollect(const QString& command, const QStringList& parameters, const QString& currentFolder,
                      const TOutputCollector::TCallback& handler, const TConsoleOptions& options)
{
    TOutputCollector collector(handler);
    // A tool that cannot be started yields an empty text, because the handler is never called.
    RunConsoleCommand(command, parameters, currentFolder, collector.Handler(), options);
    return collector.Text();
}
