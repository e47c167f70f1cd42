// The headless runner: the kit's test project built for the host as a program
// that runs scripts of passes, touches and forced tags, and writes the frame
// buffer as PNG and the tag values as text.
#include "KitTestProgram.h"
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests the headless runner by building the kit's test program once for the suite, writing a
// script into a fresh temporary folder for each test, running the program there and reading back
// the PNG and tag files it wrote. Helpers parse tag files into ordered name/value pairs, read the
// dictionary order out of _dict.c, and turn pngtopnm's binary PPM into a QImage so that two
// decoders can be compared. Pixel checks use the colours below at fixed points of the project's
// frames. A parameterised suite puts a faulty second line into a short script and checks the error
// text and that the first line never took effect.
const QRgb kWhite = qRgb(255, 255, 255), kSilver = qRgb(0xC0, 0xC0, 0xC0), kBlack = qRgb(0, 0, 0),
           kRed = qRgb(255, 0, 0), kNavy = qRgb(0, 0, 0x80);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so callers see no tags or no names rather
    // than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "name=value" lines as pairs, in file order.
QList<std::pair<QString, QString>> TagFile(const QString& path)
{
    QList<std::pair<QString, QString>> tags;
    // The final newline leaves an empty last piece, which has no '=' and is dropped; a line
    // starting with '=' is dropped too (equals is 0), and the value keeps everything after the
    // first '=', including any later '='.
    for (const QByteArray& line : ReadFile(path).split('\n'))
        if (const int equals = line.indexOf('='); equals > 0)
            tags.append({QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1))});
    return tags;
}

QString TagValue(const QString& path, const QString& name)
{
    for (const auto& [tag, value] : TagFile(path))
        if (tag == name)
            return value;
    // An absent tag compares as "(missing)", which shows up in the failure message instead of an
    // empty value.
    return QStringLiteral("(missing)");
}

// The names of the dictionary's table in the project's _dict.c, in order.
QStringList DictionaryOrder()
{
    // Matches lines that are exactly two spaces, '&', an identifier and a comma, allowing a '\r'
    // before the end so CRLF files read the same; MultilineOption makes ^ and $ work on each line.
    static const QRegularExpression entry(QStringLiteral("^  &(\\w+),\\r?$"), QRegularExpression::MultilineOption);
    QStringList names;
    // KIT_PROJECT_DIR is joined to the literal by the preprocessor, so the path is fixed when the
    // test is built.
    for (auto it = entry.globalMatch(QString::fromUtf8(ReadFile(QStringLiteral(KIT_PROJECT_DIR "/_dict.c")))); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// A binary PPM (what pngtopnm writes) as an image.
QImage FromPpm(const QByteArray& ppm)
{
    // Only the first 32 bytes are matched, so a longer header, such as one with comment lines,
    // does not match and gives a null image; the single whitespace byte after 255 ends the header.
    static const QRegularExpression header(QStringLiteral("^P6\\s+(\\d+)\\s+(\\d+)\\s+255\\s"));
    const QRegularExpressionMatch m = header.match(QString::fromLatin1(ppm.left(32)));
    if (!m.hasMatch())
        return {};
    const int width = m.captured(1).toInt(), height = m.captured(2).toInt();
    // Latin-1 decoding maps each byte to one character, so the match length in characters is also
    // the header length in bytes and pixels start right after it.
    const QByteArray pixels = ppm.mid(m.capturedLength());
    // A short or long pixel block gives a null image; for example 28x771 needs 28 * 771 * 3 =
    // 64764 bytes exactly.
    if (pixels.size() != qsizetype(width) * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    // Rows are copied one by one because QImage pads each scanline to a multiple of 4 bytes: a 1x1
    // image has 3 bytes of pixels in a 4-byte line, while a 28-pixel row of 84 bytes needs no
    // padding.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 3, size_t(width) * 3);
    return image;
}

class RunnerTest : public ::testing::Test {
protected:
    // The program is built beside the test program once, for every test process.
    static void SetUpTestSuite()
    {
        // An empty string means the build succeeded; the result is kept so every test's SetUp can
        // report the same failure without building again.
        s_buildFailure = BuildKitTestProgram(s_program);
    }
    // Asserting in SetUp ends each test before its body when the build failed.
    void SetUp() override { ASSERT_TRUE(s_buildFailure.isEmpty()) << s_buildFailure.toStdString(); }

    // Runs the program in the work folder with script.txt holding script.
    TProgramRun run(const QByteArray& script, QStringList arguments = {})
    {
        // Each call overwrites the same script.txt, so a test can run several scripts in turn in
        // one folder; files written by earlier runs stay.
        QFile file(path(QStringLiteral("script.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        // The script name goes last, after any --size arguments, and is passed as a relative name
        // alongside the work folder given to RunProgram.
        return RunProgram(s_program, arguments << QStringLiteral("script.txt"), m_work.path());
    }
    QString path(const QString& name) const { return m_work.filePath(name); }
    QImage png(const QString& name) const { return QImage(path(name), "PNG"); }

    static inline QString s_program;
    static inline QString s_buildFailure;
    // Each test gets its own temporary folder, removed when the fixture is destroyed, so files
    // such as early.png cannot leak from one test to another.
    QTemporaryDir m_work;
};

TEST_F(RunnerTest, DrawsTheStartFrameAndTakesTouches)
{
    const TProgramRun result = run("# the start frame, a tap on Start, the Level slider dragged\n"
                                   "run 1\n"
                                   "png start.png\n"
                                   "tags start.txt\n"
                                   "press 50 40\n"
                                   "tags pressed.txt\n"
                                   "release\n"
                                   "tags released.txt\n"
                                   "press 20 90\n"
                                   "move 110 90\n"
                                   "release\n"
                                   "tags slider.txt\n");
    // The first script line is a comment, which must cause no output, as the next check requires.
    ASSERT_TRUE(result.Finished && result.ExitCode == 0) << result.Text().toStdString();
    EXPECT_TRUE(result.Text().isEmpty()) << result.Text().toStdString();

    const QImage start = png(QStringLiteral("start.png"));
    ASSERT_FALSE(start.isNull());
    EXPECT_EQ(start.size(), QSize(800, 480)) << "the model's display, as main.c gives it";
    EXPECT_EQ(start.pixel(300, 100), kWhite) << "frame background";
    EXPECT_EQ(start.pixel(12, 22), kSilver) << "button face";
    EXPECT_EQ(start.pixel(10, 20), kBlack) << "button outline";
    EXPECT_EQ(start.pixel(300, 2), kRed) << "picture";
    // The frame has the model's size (its canvas is the model's display).
    EXPECT_EQ(start.pixel(799, 479), kWhite) << "the frame's far corner";

    EXPECT_EQ(TagValue(path("pressed.txt"), "Motor"), "1");
    EXPECT_EQ(TagValue(path("released.txt"), "Motor"), "0");
    EXPECT_EQ(TagValue(path("start.txt"), "Level"), "0");
    // The drag from x 20 to x 110 along y 90 must leave Level at 50, while at the start it is 0.
    EXPECT_EQ(TagValue(path("slider.txt"), "Level"), "50");

    QStringList names;
    for (const auto& [name, value] : TagFile(path("start.txt")))
        names << name;
    // The tag file must list every tag in the order of the dictionary's table; the non-empty check
    // keeps the comparison from passing when both lists are empty, for example when _dict.c cannot
    // be read.
    EXPECT_EQ(names, DictionaryOrder());
    EXPECT_FALSE(names.isEmpty());
}

// The model's display, and sizes whose rows fill stored deflate blocks of
// 65535 bytes exactly (28 pixels: 85 bytes a row, 771 rows a block), or
// spill one row into another block.
TEST_F(RunnerTest, PngReadsTheSameInNetpbm)
{
    const QStringList sizes = {"", "1x1", "28x771", "28x1542", "28x772"};
    for (const QString& size : sizes) {
        SCOPED_TRACE(size.toStdString());
        // An empty size means no --size argument, so the program draws at the model's 800x480.
        const TProgramRun result = run("run 1\npng frame.png\n", size.isEmpty() ? QStringList() : QStringList{"--size", size});
        ASSERT_EQ(result.ExitCode, 0) << result.Text().toStdString();
        // pngtopnm decodes the PNG independently of Qt; anything it prints on its error stream
        // fails the check below, so warnings count as well as errors.
        const TProgramRun ppm = RunProgram(QStringLiteral("pngtopnm"), {path("frame.png")});
        ASSERT_TRUE(ppm.Finished && ppm.ExitCode == 0) << ppm.Text().toStdString();
        EXPECT_TRUE(ppm.Err.isEmpty()) << ppm.Err.toStdString();
        const QImage netpbm = FromPpm(ppm.Out);
        ASSERT_FALSE(netpbm.isNull()) << "pngtopnm wrote no 8-bit colour image";
        const QImage qt = png(QStringLiteral("frame.png"));
        const QStringList sides = size.split('x');
        EXPECT_EQ(qt.size(), size.isEmpty() ? QSize(800, 480) : QSize(sides[0].toInt(), sides[1].toInt()));
        // Qt's image is converted to RGB888, the format FromPpm builds, before the two are
        // compared.
        EXPECT_EQ(netpbm, qt.convertToFormat(QImage::Format_RGB888));
    }
}

TEST_F(RunnerTest, ForcedTagsAndFrameSwitches)
{
    const TProgramRun result = run("run 1\n"
                                   "set Level 25\n"
                                   "tags set.txt\n"
                                   "run 1\n"
                                   "png level.png\n"
                                   "goto Setup\n"
                                   "png setup.png\n"
                                   "goto 1\n"
                                   "png main.png\n"
                                   "set Level 0x1F\n"
                                   "set Speed -7\n"
                                   "tags hex.txt\n");
    ASSERT_TRUE(result.Finished && result.ExitCode == 0) << result.Text().toStdString();
    EXPECT_EQ(TagValue(path("set.txt"), "Level"), "25") << "a forced value is there at once";
    const QImage level = png(QStringLiteral("level.png"));
    EXPECT_EQ(level.pixel(55, 85), kBlack) << "the slider's value side";
    EXPECT_EQ(level.pixel(70, 85), kWhite) << "and the rest";
    EXPECT_EQ(png(QStringLiteral("setup.png")).pixel(300, 230), kNavy) << "the Setup frame, by name";
    EXPECT_EQ(png(QStringLiteral("main.png")).pixel(300, 100), kWhite) << "the first frame, by number";
    // "0x1F" is read as hexadecimal, so the tag file shows 31 in decimal.
    EXPECT_EQ(TagValue(path("hex.txt"), "Level"), "31");
    EXPECT_EQ(TagValue(path("hex.txt"), "Speed"), "-7");
}

// The ladder (Y1 follows X1) runs on every tenth tick of 10 ms: each pass is
// one tick on the script's clock.
TEST_F(RunnerTest, EachPassIsOneTimerTick)
{
    // Trace: the first pass is tick 1, set X1, eight more passes are ticks 2 to 9, so Y1 is still
    // 0; the next pass is tick 10, on which the ladder runs and Y1 becomes 1.
    const TProgramRun result = run("run 1\nset X1 1\nrun 8\ntags nine.txt\nrun 1\ntags ten.txt\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Text().toStdString();
    EXPECT_EQ(TagValue(path("nine.txt"), "Y1"), "0");
    EXPECT_EQ(TagValue(path("ten.txt"), "Y1"), "1");
}

TEST_F(RunnerTest, SizeArgumentOverridesTheModelsDisplay)
{
    const TProgramRun result = run("run 1\npng small.png\n", {"--size", "320x240"});
    ASSERT_EQ(result.ExitCode, 0) << result.Text().toStdString();
    const QImage small = png(QStringLiteral("small.png"));
    EXPECT_EQ(small.size(), QSize(320, 240));
    EXPECT_EQ(small.pixel(12, 22), kSilver);

    // A display larger than the model's leaves the rest of it undrawn.
    ASSERT_EQ(run("run 1\npng large.png\n", {"--size", "900x500"}).ExitCode, 0);
    const QImage large = png(QStringLiteral("large.png"));
    EXPECT_EQ(large.pixel(799, 479), kWhite) << "the frame";
    // 900x500 is larger than the 800x480 frame, so this point is outside the drawn area and stays
    // black.
    EXPECT_EQ(large.pixel(850, 490), kBlack) << "beyond the frame";
}

TEST_F(RunnerTest, CommentsBlankLinesAndCrLfAreSkipped)
{
    const TProgramRun result = run("# a comment\r\n\r\n   \r\nrun 2   # two passes\r\nset Level 9#not a comment\r\n"
                                   "tags with blank.txt\r\n");
    ASSERT_EQ(result.ExitCode, 1) << "a '#' inside a word is part of it: " << result.Text().toStdString();
    EXPECT_EQ(result.Text(), "script.txt: line 5: \"9#not\" is not a number\n");

    const TProgramRun fixed = run("# a comment\r\n\r\nrun 2   # two passes\r\nset Level 9 # nine\r\ntags with blank.txt\r\n");
    ASSERT_EQ(fixed.ExitCode, 0) << fixed.Text().toStdString();
    // Everything after "tags " is one file name, space included, so the file is "with blank.txt".
    EXPECT_EQ(TagValue(path("with blank.txt"), "Level"), "9");
}

TEST_F(RunnerTest, ScriptFromStandardInput)
{
    // The argument "-" makes the program read the script from standard input, given here as
    // RunProgram's last argument.
    const TProgramRun result = RunProgram(s_program, {"-"}, m_work.path(), {}, "run 1\ntags in.txt\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Text().toStdString();
    EXPECT_EQ(TagValue(path("in.txt"), "Level"), "0");
}

// A faulty script: the message names the line, and nothing runs (the first
// line would write early.png).
struct TScriptFault {
    const char* name;
    const char* line;  // the second line of the script
    const char* message;
};

const TScriptFault ScriptFaults[] = {
    {"UnknownCommand", "jump 3", "line 2: unknown command \"jump\""},
    {"MissingCount", "run", "line 2: usage: run PASSES"},
    {"ExtraArgument", "run 1 2", "line 2: usage: run PASSES"},
    {"NotANumber", "run ten", "line 2: \"ten\" is not a number"},
    {"NegativeCount", "run -1", "line 2: -1 is out of range (0 to 100000000)"},
    {"MissingY", "press 10", "line 2: usage: press X Y"},
    {"HugeCoordinate", "tap 40000 1", "line 2: 40000 is out of range (-32767 to 32767)"},
    {"ReleaseUntouched", "release", "line 2: release while the finger is up"},
    {"MoveUntouched", "move 1 1", "line 2: move while the finger is up"},
    {"UnknownTag", "set Nothing 1", "line 2: no tag \"Nothing\""},
    {"TagNameCase", "set level 1", "line 2: no tag \"level\""},
    {"MissingValue", "set Level", "line 2: usage: set TAG VALUE"},
    {"ValueTooLarge", "set Level 0x100000000", "line 2: 0x100000000 is out of range (-2147483648 to 4294967295)"},
    {"UnknownFrameName", "goto Nowhere", "line 2: no frame \"Nowhere\""},
    {"FrameNumberTooLarge", "goto 3", "line 2: no frame 3 (the project has 2)"},
    {"FrameZero", "goto 0", "line 2: 0 is out of range (1 to 2147483647)"},
    {"PngWithoutFile", "png   # no file", "line 2: usage: png FILE"},
};

class RunnerScriptFault : public RunnerTest, public ::testing::WithParamInterface<TScriptFault> {};

TEST_P(RunnerScriptFault, NamesTheLineAndRunsNothing)
{
    // A missing early.png shows the whole script is checked before its first line runs.
    const TProgramRun result = run(QByteArray("png early.png\n") + GetParam().line + "\nrun 1\n");
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Text(), QStringLiteral("script.txt: %1\n").arg(QString::fromUtf8(GetParam().message)));
    EXPECT_FALSE(QFile::exists(path("early.png")));
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerScriptFault, ::testing::ValuesIn(ScriptFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, SecondPressNamesItsLine)
{
    const TProgramRun result = run("press 1 1\nrun 1\npress 2 2\n");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Text(), "script.txt: line 3: press while the finger is down\n");
}

TEST_F(RunnerTest, FailedWriteStopsTheRunAtItsLine)
{
    const TProgramRun result = run("run 1\npng first.png\npng missing/second.png\npng third.png\n");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Text(), "script.txt: line 3: cannot write missing/second.png: No such file or directory\n");
    EXPECT_TRUE(QFile::exists(path("first.png")));
    EXPECT_FALSE(QFile::exists(path("third.png")));
}

TEST_F(RunnerTest, WrongArgumentsAndMissingScript)
{
    struct TCase {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 2 marks wrong command-line arguments, and 1 a script that cannot be read.
    const TCase cases[] = {
        {{}, 2, "no script"},
        {{"--size", "0x240", "s.txt"}, 2, "the size must be WIDTHxHEIGHT"},
        {{"--size", "320", "s.txt"}, 2, "the size must be WIDTHxHEIGHT"},
        {{"--verbose", "s.txt"}, 2, "wrong arguments"},
        {{"a.txt", "b.txt"}, 2, "wrong arguments"},
        {{"nothing.txt"}, 1, "nothing.txt: No such file or directory"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // No script is written here, so nothing.txt does not exist in the work folder.
        const TProgramRun result = RunProgram(s_program, c.arguments, m_work.path());
        EXPECT_EQ(result.ExitCode, c.exitCode);
        EXPECT_TRUE(result.Text().contains(QString::fromUtf8(c.message))) << result.Text().toStdString();
    }
}

TEST_F(RunnerTest, BinaryScriptIsRefused)
{
    // The explicit length keeps the NUL byte, which would end a plain C string: "run 1\n" is 6
    // bytes, plus \0 and \x01 makes 8, so \x02 is left out.
    const TProgramRun result = run(QByteArray("run 1\n\0\x01\x02", 8));
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Text(), "script.txt: not a text file\n");
}

} // namespace
