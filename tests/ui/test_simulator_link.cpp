// The link to a simulated panel: the kit's test project built for the host
// runs in live mode as a process; stand-in programs (shell commands) crash,
// end or send broken streams.
#include "KitTestProgram.h"
#include "build/uSimulatorLink.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TSimulatorLaunch Shell(const QString& command)
{
    // Runs the command through sh -c and leaves the other two launch members empty.
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {}, {}};
}

// The link with what its callbacks reported.
struct TLinkFixture {
    // Hooks all four callbacks to the lists and the counter, so each test can check what was
    // reported and in what order.
    TLinkFixture()
    {
        link.onError = [this](const QString& text) { errors << text; };
        link.onEnded = [this](const QString& text) { ended << text; };
        link.onLog = [this](const QString& line) { logLines << line; };
        link.onFrame = [this] { ++frames; };
    }
    QString value(const QString& tag) const
    {
        const qsizetype at = link.tagNames().indexOf(tag);
        // The index is checked against values() too, because values can be missing or shorter
        // before the first values message.
        return at >= 0 && at < link.values().size() ? QString::number(link.values()[at]) : QStringLiteral("(none)");
    }

    TSimulatorLink link;
    QStringList errors, ended, logLines;
    int frames = 0;
};

class SimulatorLinkTest : public ::testing::Test, protected TLinkFixture {
protected:
    static void SetUpTestSuite() { s_buildFailure = BuildKitTestProgram(s_program); }
    void startKit()
    {
        // The build check sits here rather than in SetUpTestSuite, so only the tests that run the
        // kit program fail on a broken build.
        ASSERT_TRUE(s_buildFailure.isEmpty()) << s_buildFailure.toStdString();
        link.start({s_program, {QStringLiteral("--live")}, {}, {}});
        QTRY_VERIFY_WITH_TIMEOUT(!link.frame().isNull() && !link.values().isEmpty(), 10000);
    }

    static inline QString s_program;
    static inline QString s_buildFailure;
};

TEST_F(SimulatorLinkTest, ShowsTheRunningProgramAndTakesTouchesAndForcedValues)
{
    startKit();
    EXPECT_EQ(link.state(), TSimulatorState::ssRunning);
    EXPECT_EQ(link.panelSize(), QSize(800, 480));
    EXPECT_EQ(link.frame().size(), QSize(800, 480));
    EXPECT_EQ(link.frame().pixel(12, 22), qRgb(0xC0, 0xC0, 0xC0)) << "the Start button's face";
    EXPECT_TRUE(link.tagNames().contains(QStringLiteral("Motor")));
    EXPECT_EQ(link.values().size(), link.tagNames().size());

    link.press(50, 40);
    QTRY_COMPARE(value("Motor"), QStringLiteral("1"));
    link.release();
    QTRY_COMPARE(value("Motor"), QStringLiteral("0"));

    link.force(QStringLiteral("Level"), 25);
    QTRY_COMPARE(value("Level"), QStringLiteral("25"));
    // Forcing Level 25 changes the next frame, so the test retries until the pixel at (55,85)
    // turns black.
    QTRY_COMPARE(link.frame().pixel(55, 85), qRgb(0, 0, 0));

    link.force(QStringLiteral("Nothing"), 1);
    // A tag the program does not know gets an error answer from it, which reaches onError.
    QTRY_COMPARE(errors, QStringList{QStringLiteral("no tag \"Nothing\"")});
    // The force of 30 and the Running state after it show that the embedded newline did not end
    // the program.
    link.force(QStringLiteral("Level 5\nquit"), 1);   // never sent: no tag has such a name
    link.force(QStringLiteral("Level"), 30);
    QTRY_COMPARE(value("Level"), QStringLiteral("30"));
    EXPECT_EQ(link.state(), TSimulatorState::ssRunning);

    link.stop();
    // stop() asks the program to quit, and it exits with code 0, which is reported as an ordinary
    // end.
    QTRY_COMPARE(ended, QStringList{QStringLiteral("ended (exit code 0)")});
    EXPECT_EQ(link.state(), TSimulatorState::ssEnded);
    EXPECT_FALSE(link.frame().isNull()) << "the last screen stays";
}

TEST_F(SimulatorLinkTest, RestartForgetsTheLastRun)
{
    startKit();
    link.force(QStringLiteral("Level"), 40);
    QTRY_COMPARE(value("Level"), QStringLiteral("40"));
    // Starting again while a run is live replaces it: Level returns to 0, and the replaced run
    // adds no end report.
    startKit();
    EXPECT_EQ(value("Level"), QStringLiteral("0"));
    EXPECT_TRUE(ended.isEmpty()) << "the first run went without a report";
}

// How a run ends, in the user's words.
TEST(SimulatorLink, EndsAreReportedForTheUser)
{
    const struct {
        TSimulatorLaunch launch;
        TSimulatorState state;
        QString text;
    } cases[] = {
        {Shell(QStringLiteral("kill -SEGV $$")), TSimulatorState::ssCrashed, QStringLiteral("crashed: Segmentation fault")},
        {Shell(QStringLiteral("kill -ABRT $$")), TSimulatorState::ssCrashed, QStringLiteral("crashed: Aborted")},
        {Shell(QStringLiteral("exit 3")), TSimulatorState::ssEnded, QStringLiteral("ended (exit code 3)")},
        {{QStringLiteral("/nonexistent/program"), {}, {}, {}}, TSimulatorState::ssEnded,
         QStringLiteral("cannot start /nonexistent/program")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TLinkFixture f;
        f.link.start(c.launch);
        // Each case gets a fresh fixture and waits for exactly one end report.
        QTRY_COMPARE_WITH_TIMEOUT(f.ended.size(), 1, 5000);
        // Only the start of the text is compared, so the report may carry more detail after it.
        EXPECT_TRUE(f.ended.first().startsWith(c.text)) << f.ended.first().toStdString();
        EXPECT_EQ(f.link.endText(), f.ended.first());
        EXPECT_EQ(f.link.state(), c.state);
    }
}

TEST(SimulatorLink, StandardErrorIsTheLog)
{
    TLinkFixture f;
    // The "\r\n" line end is removed, and the last line, which has no line end, is still delivered
    // when the program exits.
    f.link.start(Shell(QStringLiteral("echo 'first line' >&2; printf 'second\\r\\nlast, no line end' >&2")));
    QTRY_COMPARE(f.ended.size(), 1);
    EXPECT_EQ(f.logLines, (QStringList{"first line", "second", "last, no line end"}));
    EXPECT_EQ(f.link.log(), f.logLines);
}

// A program that does not quit when asked is killed.
TEST(SimulatorLink, StopKillsAProgramThatDoesNotQuit)
{
    TLinkFixture f;
    // The shell ignores SIGTERM, so only a forced kill within three seconds produces the "stopped"
    // report.
    f.link.start(Shell(QStringLiteral("trap '' TERM; while :; do sleep 1; done")));
    QTRY_COMPARE(f.link.state(), TSimulatorState::ssRunning);
    // The short wait lets the shell install its trap before the stop request arrives.
    QTest::qWait(100);
    f.link.stop();
    QTRY_COMPARE_WITH_TIMEOUT(f.ended, QStringList{QStringLiteral("stopped")}, 3000);
}

// A frame whose header and pixels come in several reads; a frame half read
// is not shown. The stand-in sends the rest once it reads a line (a touch).
TEST(SimulatorLink, FramesSplitAcrossReadsAreJoined)
{
    TLinkFixture f;
    // The greeting announces a 2x1 panel with one tag. The frame header is split as "fra" and "me
    // 2 1", and the six pixel bytes (2 pixels x 3 bytes) arrive as 2 bytes now and 4 bytes only
    // after the shell reads a line.
    f.link.start(Shell(QStringLiteral("printf 'hello 2 1 1\\ntag A\\nvalues -5\\nfra'; sleep 0.2; "
                                      "printf 'me 2 1\\n\\377\\0'; read line; printf '\\0\\0\\0\\377'; sleep 5")));
    QTRY_COMPARE(f.link.values(), QList<qint64>{-5});
    QTest::qWait(400);
    // The link holds back a frame until all of its bytes are in, so no frame exists yet.
    EXPECT_TRUE(f.link.frame().isNull()) << "two bytes of six";
    // A press sends a line to the program, which the shell's read consumes before it sends the
    // rest of the pixels.
    f.link.press(0, 0);
    QTRY_COMPARE(f.frames, 1);
    EXPECT_EQ(f.link.frame().size(), QSize(2, 1));
    // The bytes 255,0,0 then 0,0,255, in RGB order, give a red first pixel and a blue second one.
    EXPECT_EQ(f.link.frame().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(f.link.frame().pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(f.link.tagNames(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(f.link.values(), QList<qint64>{-5});
    EXPECT_TRUE(f.errors.isEmpty());
}

// A broken stream stops the program with a message, without a crash or a
// huge allocation.
TEST(SimulatorLink, BrokenStreamsStopTheLink)
{
    // Each output breaks a different rule: a text that is no message, a message sent before the
    // greeting, a greeting with a missing field or a field out of range, a tag list cut short, a
    // value count that does not match the tags, a value that is no number, a frame header too
    // large or negative, and a second greeting.
    const struct {
        const char* output;   // printf's format
        const char* reason;
    } cases[] = {
        {"garbage\\n", "\"garbage\", which is no message"},
        {"\\377\\376\\0\\n", "\"???\", which is no message"},
        {"frame 2 2\\n", "\"frame 2 2\", which is no message"},   // before the greeting
        {"hello 800 480\\n", "a malformed greeting"},
        {"hello 99999 480 0\\n", "a malformed greeting"},
        {"hello 800 480 2\\ntag A\\nvalues 1 2\\n", "a tag name was expected"},
        {"hello 2 2 1\\ntag A\\nvalues 1 2\\n", "2 values for 1 tags"},
        {"hello 2 2 1\\ntag A\\nvalues x\\n", "the value \"x\" is no number"},
        {"hello 2 2 0\\nframe 5000 5000\\n", "a malformed frame header"},
        {"hello 2 2 0\\nframe -1 2\\n", "a malformed frame header"},
        {"hello 2 2 0\\nhello 2 2 0\\n", "which is no message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        TLinkFixture f;
        // The sleep keeps the program alive, so the end must come from the link stopping it and
        // not from the program exiting.
        f.link.start(Shell(QStringLiteral("printf '%1'; sleep 10").arg(QString::fromLatin1(c.output))));
        QTRY_COMPARE_WITH_TIMEOUT(f.ended.size(), 1, 5000);
        EXPECT_TRUE(f.ended.first().startsWith(QStringLiteral("stopped: "))) << f.ended.first().toStdString();
        EXPECT_TRUE(f.ended.first().contains(QString::fromLatin1(c.reason))) << f.ended.first().toStdString();
        // Each broken-stream message is reported both as an error and as the end text.
        EXPECT_EQ(f.errors, f.ended);
    }
}

TEST(SimulatorLink, EndlessLineStopsTheLink)
{
    TLinkFixture f;
    // Twenty million 'x' characters with no newline make the link stop with a "too long" report
    // rather than keep collecting the line.
    f.link.start(Shell(QStringLiteral("head -c 20000000 /dev/zero | tr '\\0' x; sleep 10")));
    QTRY_COMPARE_WITH_TIMEOUT(f.ended, QStringList{QStringLiteral("stopped: a message from the program is too long")},
                              10000);
}

// The accepted range is -2147483648 to 4294967295, which covers both signed and unsigned 32-bit
// values, with optional surrounding spaces, a sign, and a 0x or 0X prefix. "4294967296" is one
// past the top, and "- 1" fails because of the space after the sign.
TEST(SimulatorTagValue, ReadsWhatAUserTypes)
{
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+5", 5},
        {"0x1F", 31},
        {"-0x10", -16},
        {"0XfF", 255},
        {"4294967295", 4294967295LL},
        {"-2147483648", -2147483648LL},
        {"4294967296", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"0x", std::nullopt},
        {"- 1", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SimulatorTagValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
