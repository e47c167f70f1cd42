// Live mode of the host runner: the kit's test project runs on real time,
// takes command lines on its standard input and sends its screen and its tag
// values on its standard output.
#include "KitTestProgram.h"
#include "ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests the runner's live mode through TLiveProgram, which starts the program with --live, writes
// command lines to its standard input and splits its standard output into messages: lines of
// space-separated words led by a verb, with a "frame W H" line followed by W*H*3 bytes of RGB
// pixels. The fixture starts one program per test and consumes the greeting "hello W H COUNT", the
// COUNT "tag" lines and the first "values" line. While reading, TLiveProgram keeps the tag order,
// the latest frame and values, and any line with an unknown verb, which TearDown reports as a
// failure.
const QRgb kWhite = qRgb(255, 255, 255), kSilver = qRgb(0xC0, 0xC0, 0xC0), kBlack = qRgb(0, 0, 0),
           kRed = qRgb(255, 0, 0);

struct TLiveMessage {
    QByteArray verb;   // empty: none came in time
    QList<QByteArray> words;
    QImage frame;      // frame: its pixels
};

// The program in live mode, read message by message.
class TLiveProgram {
public:
    // --live always comes first, with extra arguments such as --size after it.
    bool start(const QString& program, const QStringList& arguments = {})
    {
        m_process.start(program, QStringList{QStringLiteral("--live")} + arguments);
        return m_process.waitForStarted(5000);
    }
    // The program is killed rather than asked to quit, and then waited for, so QProcess is not
    // destroyed while its process is still running.
    ~TLiveProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void send(const QByteArray& lines)
    {
        m_process.write(lines);
        m_process.waitForBytesWritten(2000);
    }
    // The next message, waiting up to timeoutMs for it.
    TLiveMessage next(int timeoutMs = 5000)
    {
        // A message already in the buffer is returned without waiting; otherwise the loop waits
        // for output within what is left of timeoutMs, and a frame whose pixels have only partly
        // arrived is retried after each read.
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (TLiveMessage message; take(message))
                return message;
            // With timeoutMs 0, left is at most 0, so only messages already buffered are returned
            // and nothing is waited for.
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || !m_process.waitForReadyRead(left))
                return {};
            m_output += m_process.readAllStandardOutput();
        }
    }
    // Reads messages until done() holds.
    bool until(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // done() is checked before each read, so a state already reached returns true at once;
        // once the time is used up, next() gets a negative timeout and returns an empty message.
        while (!done())
            if (next(timeoutMs - int(clock.elapsed())).verb.isEmpty())
                return false;
        return true;
    }
    const QImage& lastFrame() const { return m_lastFrame; }
    const TLiveMessage& lastValues() const { return m_lastValues; }
    // Skips messages up to the first with the verb for which accept holds.
    TLiveMessage waitFor(const QByteArray& verb, const std::function<bool(const TLiveMessage&)>& accept = {},
                         int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // Skipped messages still pass through take(), so they update the tag list, lastFrame and
        // lastValues.
        for (int left = timeoutMs; left > 0; left = timeoutMs - int(clock.elapsed()))
            if (TLiveMessage m = next(left); m.verb == verb && (!accept || accept(m)))
                return m;
        return {};
    }
    // The value of a tag in a values message.
    QByteArray value(const TLiveMessage& values, const QByteArray& tag) const
    {
        // Words of a values message are the verb followed by one value per tag in tag order, so
        // the tag at index i has its value at words[i + 1].
        const qsizetype at = m_tags.indexOf(tag);
        return at >= 0 && at + 1 < values.words.size() ? values.words[at + 1] : QByteArray("(missing)");
    }
    // Accepts the values message that holds the tag at the value.
    std::function<bool(const TLiveMessage&)> holds(const QByteArray& tag, const QByteArray& expected) const
    {
        // The predicate captures this, so it must not be used after this TLiveProgram is gone.
        return [this, tag, expected](const TLiveMessage& m) { return value(m, tag) == expected; };
    }
    // Waits for the end; answers the exit code (-1: it did not end by itself).
    int end(int timeoutMs = 5000)
    {
        // A crash also counts as -1, since only a normal exit gives a usable exit code.
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_output += m_process.readAllStandardOutput();
        return m_process.exitCode();
    }
    QProcess& process() { return m_process; }
    const QList<QByteArray>& tags() const { return m_tags; }
    // Lines that are no message of the protocol.
    const QList<QByteArray>& foreign() const { return m_foreign; }

private:
    bool take(TLiveMessage& message)
    {
        // Only whole lines are taken; when a frame's pixels are not all buffered, nothing is
        // removed and the same line is parsed again later.
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0)
            return false;
        const QByteArray line = m_output.left(end);
        message.words = line.split(' ');
        message.verb = message.words.first();
        qsizetype size = end + 1;
        // Only "frame" with exactly two numbers carries pixels; at 800x480 that is 1,152,000 bytes
        // after the line.
        if (message.verb == "frame" && message.words.size() == 3) {
            const int width = message.words[1].toInt(), height = message.words[2].toInt();
            if (m_output.size() < size + qsizetype(width) * height * 3)
                return false;
            message.frame = QImage(width, height, QImage::Format_RGB888);
            // size moves past each pixel row, so the remove below drops the line and its pixels
            // together.
            for (int y = 0; y < height; ++y, size += width * 3)
                memcpy(message.frame.scanLine(y), m_output.constData() + size, size_t(width) * 3);
        }
        m_output.remove(0, size);
        if (message.verb == "tag")
            m_tags.append(message.words.value(1));
        else if (message.verb == "frame")
            m_lastFrame = message.frame;
        else if (message.verb == "values")
            m_lastValues = message;
        else if (!QList<QByteArray>{"hello", "frame", "values", "error"}.contains(message.verb))
            m_foreign.append(line);
        return true;
    }

    QProcess m_process;
    // Bytes read but not yet parsed, which may end in the middle of a line or of a frame's pixels.
    QByteArray m_output;
    QList<QByteArray> m_tags;
    QList<QByteArray> m_foreign;
    QImage m_lastFrame;
    TLiveMessage m_lastValues;
};

class RunnerLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_buildFailure = BuildKitTestProgram(s_program); }
    void SetUp() override
    {
        ASSERT_TRUE(s_buildFailure.isEmpty()) << s_buildFailure.toStdString();
        ASSERT_TRUE(m_live.start(s_program));
        m_hello = m_live.next();
        // The greeting's fourth word is the tag count; it must be followed by that many tag lines
        // and then a values line, before any frame.
        const int count = m_hello.words.value(3).toInt();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(m_live.next().verb, "tag");
        m_values = m_live.next();
        ASSERT_EQ(m_values.verb, "values");
    }
    // The message is only built when the check fails, so first() is only reached when the list is
    // not empty.
    void TearDown() override { EXPECT_TRUE(m_live.foreign().isEmpty()) << m_live.foreign().first().toStdString(); }

    static inline QString s_program;
    static inline QString s_buildFailure;
    TLiveProgram m_live;
    TLiveMessage m_hello, m_values;
};

// The tags in the order of the tag file that a script writes.
QList<QByteArray> TagFileOrder(const QString& program)
{
    QTemporaryDir work;
    // Runs the program in script mode with the script on standard input, in a throwaway folder; if
    // no file appears, the list is empty.
    RunProgram(program, {QStringLiteral("-")}, work.path(), {}, "tags tags.txt\n");
    QFile file(work.filePath(QStringLiteral("tags.txt")));
    QList<QByteArray> names;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.contains('='))
                names << line.left(line.indexOf('='));
    return names;
}

TEST_F(RunnerLiveTest, GreetsWithTheDisplayAndTheTagsThenSendsTheStartFrame)
{
    EXPECT_EQ(m_hello.words, (QList<QByteArray>{"hello", "800", "480", QByteArray::number(m_live.tags().size())}));
    EXPECT_EQ(m_live.tags(), TagFileOrder(s_program));
    // One word for the verb plus one value per tag.
    EXPECT_EQ(m_values.words.size(), m_live.tags().size() + 1);
    EXPECT_EQ(m_live.value(m_values, "Level"), "0");

    const TLiveMessage frame = m_live.waitFor("frame");
    ASSERT_EQ(frame.frame.size(), QSize(800, 480));
    EXPECT_EQ(frame.frame.pixel(300, 100), kWhite) << "frame background";
    EXPECT_EQ(frame.frame.pixel(12, 22), kSilver) << "button face";
    EXPECT_EQ(frame.frame.pixel(10, 20), kBlack) << "button outline";
    EXPECT_EQ(frame.frame.pixel(300, 2), kRed) << "picture";
}

TEST_F(RunnerLiveTest, SizeArgumentSetsTheDisplay)
{
    // A second program runs beside the fixture's own to check the greeting at another size.
    TLiveProgram small;
    ASSERT_TRUE(small.start(s_program, {"--size", "320x240"}));
    EXPECT_EQ(small.next().words, (QList<QByteArray>{"hello", "320", "240", QByteArray::number(m_live.tags().size())}));
    EXPECT_EQ(small.waitFor("frame").frame.size(), QSize(320, 240));
}

TEST_F(RunnerLiveTest, TouchesAndForcedValuesShowInTheValues)
{
    m_live.send("press 50 40\n");
    EXPECT_FALSE(m_live.waitFor("values", m_live.holds("Motor", "1")).verb.isEmpty());
    m_live.send("release\n");
    EXPECT_FALSE(m_live.waitFor("values", m_live.holds("Motor", "0")).verb.isEmpty());

    // Three taps on the Lamp check box in one write toggle it three times;
    // the forced Speed after them marks the values that show all three.
    m_live.send("press 50 120\nrelease\npress 50 120\nrelease\npress 50 120\nrelease\nset Speed 5\n");
    const TLiveMessage toggled = m_live.waitFor("values", m_live.holds("Speed", "5"));
    EXPECT_EQ(m_live.value(toggled, "Lamp"), "1");

    m_live.send("set Level 25\n");
    // Values and frames arrive as separate messages, so both the latest values and the latest
    // frame are waited on until each shows Level 25.
    EXPECT_TRUE(m_live.until([&] {
        return m_live.value(m_live.lastValues(), "Level") == "25" && m_live.lastFrame().pixel(55, 85) == kBlack;
    })) << "the value, and the slider that shows it";

    m_live.send("set Speed 0xFFFFFFFF\n");
    // 0xFFFFFFFF is accepted but shown as -1, the same 32 bits read as signed.
    EXPECT_FALSE(m_live.waitFor("values", m_live.holds("Speed", "-1")).verb.isEmpty());

    m_live.send("press 20 90\nmove 110 90\nrelease\n");
    EXPECT_FALSE(m_live.waitFor("values", m_live.holds("Level", "50")).verb.isEmpty()) << "the slider dragged";
}

TEST_F(RunnerLiveTest, GotoSwitchesTheFrame)
{
    m_live.send("goto Setup\n");
    const TLiveMessage frame = m_live.waitFor("frame", [](const TLiveMessage& m) {
        return m.frame.pixel(300, 230) == qRgb(0, 0, 0x80);
    });
    EXPECT_FALSE(frame.verb.isEmpty());
}

// A bad line is answered and the run goes on.
TEST_F(RunnerLiveTest, BadLinesAnswerErrorAndTheRunGoesOn)
{
    const struct {
        QByteArray line;
        QByteArray answer;
    } cases[] = {
        {"jump 3", "error unknown command \"jump\""},
        {"set Nothing 1", "error no tag \"Nothing\""},
        {"set Level ten", "error \"ten\" is not a number"},
        {"move 1 1", "error move while the finger is up"},
        {"run 5", "error \"run\" is not a live command (press, move, release, set, goto, quit)"},
        {"png x.png", "error \"png\" is not a live command (press, move, release, set, goto, quit)"},
        {"quit now", "error unknown command \"quit\""},
        {QByteArray(2000, 'x'), "error the line is longer than 1024 characters"},
    };
    // Every bad line gets one error message; frames and values in between are skipped by waitFor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.left(40).toStdString());
        m_live.send(c.line + "\n");
        const TLiveMessage answer = m_live.waitFor("error");
        EXPECT_EQ(answer.words.join(' ').toStdString(), c.answer.toStdString());
    }
    // Comment, blank and whitespace-only lines bring no error, and the later set still takes
    // effect.
    m_live.send("# a comment\n\n   \nset Level 7\n");
    EXPECT_FALSE(m_live.waitFor("values", m_live.holds("Level", "7")).verb.isEmpty());
    EXPECT_EQ(m_live.process().state(), QProcess::Running);
}

TEST_F(RunnerLiveTest, EndOfInputAndQuitEndTheRun)
{
    m_live.send("set Level 3\n");
    // Closing standard input is the end of input, after which the program must exit with 0.
    m_live.process().closeWriteChannel();
    EXPECT_EQ(m_live.end(), 0);

    TLiveProgram other;
    ASSERT_TRUE(other.start(s_program));
    // "quit" with a trailing comment ends the run with 0 even with another line already sent after
    // it.
    other.send("quit  # at once\nset Level 4\n");
    EXPECT_EQ(other.end(), 0);
    EXPECT_TRUE(other.foreign().isEmpty());
}

// At most 30 frames and 10 value lines a second, however often the screen
// and the values change.
TEST_F(RunnerLiveTest, MessagesAreRateLimited)
{
    QElapsedTimer clock;
    clock.start();
    int frames = 0, values = 0;
    // For one second Level alternates so the screen and values keep changing; each round waits up
    // to 5 ms for a message, then drains the buffer with next(0).
    for (int i = 0; clock.elapsed() < 1000; ++i) {
        m_live.send(i % 2 ? "set Level 10\n" : "set Level 90\n");
        for (TLiveMessage m = m_live.next(5); !m.verb.isEmpty(); m = m_live.next(0)) {
            frames += m.verb == "frame";
            values += m.verb == "values";
        }
    }
    EXPECT_GE(frames, 2);
    // The upper bounds allow one message more than the rate, for a message at the edge of the
    // second.
    EXPECT_LE(frames, 31);
    EXPECT_GE(values, 2);
    EXPECT_LE(values, 11);
}

TEST(RunnerLiveArguments, ScriptAndLiveTogetherAreWrongArguments)
{
    QString program;
    // This test has no fixture, so it builds the program itself; "--live" together with a script
    // name must be rejected with exit code 2 and nothing on standard output.
    const QString failure = BuildKitTestProgram(program);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const TProgramRun result = RunProgram(program, {"--live", "script.txt"});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.contains("wrong arguments")) << result.Text().toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
}

} // namespace
