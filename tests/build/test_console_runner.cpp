// The console command runner against real child programs: /bin/sh with an
// argument list prints the bytes, with pauses where the output must arrive in
// pieces.
#include "CaseName.h"
#include "build/CapExec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Most tests run their scripts through this shell with -c, so the child's output is exactly the
// bytes that printf or echo write.
const QString kShell = QStringLiteral("/bin/sh");

// A file that holds a shell script.
void writeScript(const QString& fileName, const QByteArray& script, bool executable)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + script);
    f.close();
    // Only the owner's bits are set, so the test user can start the script; the non-executable
    // variant is left as created, so starting it has to fail.
    if (executable) {
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

// What a run leaves: the runner's return value and every line the handler received, in order,
// without their line breaks.
struct TRun {
    int ExitCode = 0;
    QStringList Lines;
};

// Runs a shell script; the handler keeps every line and never stops the tool.
TRun runScript(const QString& script, const TConsoleOptions& options = {}, const QString& folder = QString())
{
    TRun run;
    // The handler returns false, so no line stops the tool; HandlerStopsTheToolOnItsFirstLine
    // covers returning true.
    run.ExitCode = RunConsoleCommand(
        kShell, {QStringLiteral("-c"), script}, folder,
        [&](const QString& line) {
            run.Lines << line;
            return false;
        },
        options);
    return run;
}

// Script is shell text, and Lines are the lines the runner must hand over, without breaks.
struct TSplitCase {
    const char* Name;
    const char* Script;
    QStringList Lines;
};

class ConsoleLineSplitting : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(ConsoleLineSplitting, HandsOverTheLinesInOrder)
{
    const TRun run = runScript(QString::fromUtf8(GetParam().Script));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Lines, GetParam().Lines);
}

// Some cases pin down what counts as a break. In CrLfCrIsOneBreak, 'a\r\n\rb\r\n\r' gives only a
// and b, because CR LF followed by CR is one break. TwoCrAreTwoBreaks gives a, an empty line and
// b. BreakSplitOverPieces and TextWaitsForItsBreak pause between the pieces, so a break or a line
// must survive being split across reads. In Utf8AndLatin1 the second line is Latin-1 bytes, yet it
// must decode to the same text as the UTF-8 line.
INSTANTIATE_TEST_SUITE_P(
    Runner, ConsoleLineSplitting,
    ::testing::Values(
        TSplitCase{"LineFeeds", "printf 'a\\nb\\n'", {"a", "b"}},
        TSplitCase{"LastLineWithoutEnd", "printf 'a\\nlast'", {"a", "last"}},
        TSplitCase{"CrLf", "printf 'a\\r\\nb\\r\\n'", {"a", "b"}},
        TSplitCase{"CrLfCrIsOneBreak", "printf 'a\\r\\n\\rb\\r\\n\\r'", {"a", "b"}},
        TSplitCase{"TwoCrAreTwoBreaks", "printf 'a\\r\\rb'", {"a", "", "b"}},
        TSplitCase{"EmptyLinesKept", "printf 'a\\n\\nb\\n'", {"a", "", "b"}},
        TSplitCase{"NoOutput", "true", {}},
        TSplitCase{"BreakSplitOverPieces", "printf 'x\\r'; sleep 0.2; printf '\\ny\\r\\n'; sleep 0.2; printf '\\rz'",
                   {"x", "y", "z"}},
        TSplitCase{"TextWaitsForItsBreak", "printf 'ab'; sleep 0.3; printf 'c\\nd'", {"abc", "d"}},
        TSplitCase{"StandardErrorJoined", "echo out; echo err >&2; echo end", {"out", "err", "end"}},
        TSplitCase{"Utf8AndLatin1", "printf '\\303\\251t\\303\\251\\n\\351t\\351\\n'",
                   {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xC3\xA9t\xC3\xA9")}}),
    TNamedCase());

TEST(ConsoleRunner, PassesTheExitCodeThrough)
{
    EXPECT_EQ(runScript("exit 0").ExitCode, 0);
    EXPECT_EQ(runScript("echo x; exit 7").ExitCode, 7);
    // A child killed by a signal has no exit code of its own, and the runner reports 1 for it.
    EXPECT_EQ(runScript("kill -KILL $$").ExitCode, 1);
}

TEST(ConsoleRunner, ProgramThatCannotStartGivesMinusOneAndNoLine)
{
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath("tool");
    writeScript(notExecutable, "echo hi\n", false);

    // The five cases are an unknown program, a file without execute permission, a missing working
    // folder, a StdoutFile in a missing folder and an empty command. Each must give -1 without
    // calling the handler, even though the script would print to standard error.
    const struct {
        QString Command;
        QString Folder;
        QString StdoutFile;
    } cases[] = {
        {"velmaris-no-such-tool", QString(), QString()},
        {notExecutable, QString(), QString()},
        {kShell, dir.filePath("missing-folder"), QString()},
        {kShell, QString(), dir.filePath("missing-folder/out.txt")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        TConsoleOptions options;
        options.StdoutFile = c.StdoutFile;
        int calls = 0;
        const int result = RunConsoleCommand(c.Command, {"-c", "echo hi >&2"}, c.Folder, [&](const QString&) {
            ++calls;
            return false;
        }, options);
        EXPECT_EQ(result, -1) << c.Command.toStdString();
        EXPECT_EQ(calls, 0) << c.Command.toStdString();
    }
}

TEST(ConsoleRunner, HandlerStopsTheToolOnItsFirstLine)
{
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    const int result = RunConsoleCommand(kShell, {"-c", "echo first; sleep 20; echo never"}, QString(),
                                         [&](const QString& line) {
                                             lines << line;
                                             return true;
                                         });
    // Returning true from the handler ends the tool at once with result 1. The 5000 ms bound fails
    // a runner that waits for the 20-second sleep.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines, QStringList{"first"});
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(ConsoleRunner, ConsoleBreakInterruptsAndKillsWhenIgnored)
{
    TConsoleOptions options;
    options.ConsoleBreak = true;
    const auto stopAtFirst = [](const QString&) { return true; };

    // The tool ends on the interrupt: its own exit code.
    EXPECT_EQ(RunConsoleCommand(kShell, {"-c", "trap 'exit 3' INT; echo first; sleep 20"}, QString(), stopAtFirst,
                                options),
              3);

    // The tool ignores it: killed after the grace time, exit code 1.
    QElapsedTimer timer;
    // With ConsoleBreak the stop first sends an interrupt. A tool that ignores it is killed, and
    // the lower bound of 450 ms shows the runner waited a grace time before the kill.
    timer.start();
    EXPECT_EQ(RunConsoleCommand(kShell, {"-c", "trap '' INT; echo first; sleep 20"}, QString(), stopAtFirst, options),
              1);
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(ConsoleRunner, PathReplacementReachesTheChildOnly)
{
    QTemporaryDir dir;
    writeScript(dir.filePath("velmaris-probe"), "echo \"$PATH\"\n", true);

    // The parent's PATH is read first, so the check after the run shows the replacement went only
    // into the child's environment.
    const QByteArray ownPath = qgetenv("PATH");
    const QString path = dir.path() + ":/usr/bin:/bin";
    TConsoleOptions options;
    options.Path = path;
    QStringList lines;
    // The probe is named without a folder and is found only because the replaced PATH lists the
    // temporary folder first; it prints the PATH it saw.
    const int result = RunConsoleCommand("velmaris-probe", {}, QString(), [&](const QString& line) {
        lines << line;
        return false;
    }, options);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lines, QStringList{path});
    EXPECT_EQ(qgetenv("PATH"), ownPath);
    // Without the replacement the program is not found.
    EXPECT_EQ(RunConsoleCommand("velmaris-probe", {}, QString(), {}), -1);
}

TEST(ConsoleRunner, StandardOutputToFileInTheToolsFolder)
{
    QTemporaryDir dir;
    TConsoleOptions options;
    // The relative name is taken in the tool's folder. Standard output goes into the file byte for
    // byte, CR LF and the unended last line included, while standard error still reaches the
    // handler as lines.
    options.StdoutFile = "out.txt";
    const TRun run = runScript("pwd; printf 'data\\r\\nmore'; echo oops >&2", options, dir.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Lines, QStringList{"oops"});
    QFile out(dir.filePath("out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // pwd prints the folder with links resolved, hence canonicalPath rather than the temporary
    // path as given.
    EXPECT_EQ(out.readAll(), QDir(dir.path()).canonicalPath().toUtf8() + "\ndata\r\nmore");
}

TEST(ConsoleRunner, StartedAndIdleCallbacks)
{
    TConsoleOptions options;
    qint64 startedPid = 0;
    int idleCalls = 0;
    options.OnStarted = [&](qint64 pid) { startedPid = pid; };
    options.OnIdle = [&] { ++idleCalls; };
    // The script echoes its own process id, which must match the id given to OnStarted. OnIdle is
    // called while the runner waits for the child.
    const TRun run = runScript("echo $$; sleep 0.3", options);
    ASSERT_EQ(run.Lines.size(), 1);
    EXPECT_EQ(QString::number(startedPid), run.Lines[0]);
    EXPECT_GE(idleCalls, 2);  // 80 ms turns over 300 ms
}

TEST(OutputCollector, RunAndCollectEndsEveryLineWithCrLf)
{
    QStringList seen;
    const QString text = RunAndCollect(kShell, {"-c", "printf 'a\\nb\\r\\n\\nlast'"}, QString(),
                                       [&](TOutputCollector& collector, const QString& line) {
                                           seen << line;
                                           // When the handler runs, the collector's Output already
                                           // ends with the line it is handed.
                                           EXPECT_EQ(collector.Output().last(), line);
                                           return false;
                                       });
    // Every collected line, the unended last one included, gets CR LF. A program that cannot start
    // yields an empty string.
    EXPECT_EQ(text, "a\r\nb\r\n\r\nlast\r\n");
    EXPECT_EQ(seen, (QStringList{"a", "b", "", "last"}));
    EXPECT_EQ(RunAndCollect("velmaris-no-such-tool", {}, QString()), QString());
}

TEST(OutputCollector, CaptureSplitsTextAndAnswersTheLastCall)
{
    QStringList seen;
    TOutputCollector collector([&](TOutputCollector&, const QString& line) {
        seen << line;
        return line == "stop";
    });
    // Capture splits each text into lines and calls the handler for each, but returns only the
    // answer for the last line. 'stop\r\ngo' makes the handler answer true on its first line, yet
    // Capture returns false because 'go' came last.
    EXPECT_FALSE(collector.Capture("stop\r\ngo"));
    EXPECT_TRUE(collector.Capture("go\nstop"));
    EXPECT_EQ(seen, (QStringList{"stop", "go", "go", "stop"}));
    // Unlike RunAndCollect, Capture keeps each captured text unsplit in Output.
    EXPECT_EQ(collector.Output(), (QStringList{"stop\r\ngo", "go\nstop"}));
    // A collector built without a handler answers false.
    EXPECT_FALSE(TOutputCollector().Capture("stop"));
}

} // namespace
