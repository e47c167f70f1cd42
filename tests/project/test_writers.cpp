// The indented line builder (TFStrings) and the indented file
// writer (THMIWriter): indentation, line ends, encodings, atomic saving.
#include "ReadOnlyFolder.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uQQ.h"
#include "project/uWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest print a QString in a failure message as quoted UTF-8 text instead of as raw
// bytes.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The UTF-8 byte order mark: the default SaveToFile and every THMIWriter output start with it, as
// the expectations below require.
const QByteArray BOM("\xEF\xBB\xBF");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file yields "<missing>" rather than an empty array, so a comparison with the
    // expected bytes fails with a readable value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper only returns from the helper, so the calling test goes on and
    // fails later at its own checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Entries of a folder: a failed or abandoned save must leave no temporary file.
QStringList entries(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

// A path whose folder cannot be created or written, even by root: its
// "folder" is a regular file.
QString unwritablePath(const QTemporaryDir& tmp)
{
    // A regular file is written here, so the returned path names a file below a file, which no
    // permission can make creatable.
    const QString blocker = tmp.filePath("not-a-folder");
    writeBytes(blocker, "x");
    return blocker + "/out.txt";
}

} // namespace

// --- TFStrings -------------------------------------------------------------

TEST(FStrings, WritelnIndentsAddDoesNot)
{
    TFStrings s;
    s.Writeln("a");
    s.tab();
    s.Writeln("b%d", 1);
    s.Add("c");
    s.Add("d%s", "!");
    s.tab(2);
    s.Writeln("e");
    // tab() gave two blanks and tab(2) four more, so e gets six; c and d! came through Add and
    // carry none; every entry ends in CRLF.
    EXPECT_EQ(s.Text(), "a\r\n  b1\r\nc\r\nd!\r\n      e\r\n");
    EXPECT_EQ(s.Count(), 5);
}

TEST(FStrings, WritelnWithoutTextKeepsBlanksNewLineDoesNot)
{
    TFStrings s;
    s.tab();
    // Writeln without text still writes the current indent, giving a line of two blanks, while
    // NewLine adds an empty line whatever the indent.
    s.Writeln();
    s.NewLine();
    EXPECT_EQ(s.StringList(), QStringList({"  ", ""}));
}

TEST(FStrings, UntabClampsAtZero)
{
    TFStrings s;
    s.tab();
    // From 2, untab(3) would give -4, but Space reads 0.
    s.untab(3);
    EXPECT_EQ(s.Space(), 0);
    s.Writeln("x");
    s.setSpace(-3);  // negative: no blanks; untab then stores 0
    s.Writeln("y");
    s.untab();
    EXPECT_EQ(s.Space(), 0);
    s.tab();
    s.Writeln("z");
    // x was written at indent 0 and y at -3, and neither got blanks.
    EXPECT_EQ(s.StringList(), QStringList({"x", "y", "  z"}));
}

TEST(FStrings, TabOverflowRaises)
{
    TFStrings s;
    s.setSpace(INT_MAX - 1);
    // From INT_MAX - 1, adding one tab width of two overflows; the throw leaves Space as it was.
    EXPECT_THROW(s.tab(), EIntOverflow);
    EXPECT_EQ(s.Space(), INT_MAX - 1);
    s.setSpace(0);
    // tab(INT_MAX) from 0 overflows in the count times the width, and Space stays 0.
    EXPECT_THROW(s.tab(INT_MAX), EIntOverflow);
    EXPECT_EQ(s.Space(), 0);
}

TEST(FStrings, QqIndentsOnlyTheFirstPhysicalLine)
{
    // The macro table is global, so it is cleared before and after, which keeps Body from leaking
    // into other tests.
    GlobalQV().Clear();
    GlobalQV().setValue("Body", "a;\r\nb;");
    TFStrings s;
    s.tab();
    // Body holds a CRLF, yet qq adds one entry: only its first physical line gets the two blanks,
    // and b; follows unindented.
    s.qq("{ $Body }");
    TQV own;
    own.setValue("Body", "c;");
    // qqv takes $Body from own instead of the global table.
    s.qqv("$Body", own);
    GlobalQV().Clear();
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Text(), "  { a;\r\nb; }\r\n  c;\r\n");
}

TEST(FStrings, AddStringsAppendsUnchanged)
{
    TFStrings a, b;
    b.tab();
    b.Writeln("x");
    a.tab(2);
    // AddStrings copies lines as stored: b's two blanks stay, and a's own indent of four is not
    // added.
    a.AddStrings(b);
    // Appending a list to itself copies its one line once, not endlessly.
    a.AddStrings(a);  // itself: doubles
    EXPECT_EQ(a.StringList(), QStringList({"  x", "  x"}));
}

TEST(FStrings, JoinFollowsDelimitedTextRules)
{
    struct Case {
        QStringList lines;
        QChar ch;
        QString expected;
    };
    // The blank acts as the quote character: a line holding ch, a blank or a control character is
    // enclosed in blanks and each inner blank doubled; a double quote needs no enclosing, as the
    // last row shows.
    const Case cases[] = {
        {{"a", "b"}, ' ', "a b"},
        {{"a b", "c"}, ' ', " a  b  c"},  // enclosed in blanks, inner blank doubled
        {{""}, ' ', "  "},                 // one empty line: two blanks
        {{}, ' ', ""},
        {{"a", ""}, ',', "a,"},
        {{"", "a"}, ',', ",a"},
        {{"a,b", "c"}, ',', " a,b ,c"},    // contains ch
        {{"a\tb"}, ',', " a\tb "},         // a control character
        {{"a b"}, ',', " a  b "},
        {{"Type=\"1\"", "VarName=\"X\""}, ' ', "Type=\"1\" VarName=\"X\""},
    };
    for (const Case& c : cases) {
        TFStrings s;
        for (const QString& l : c.lines)
            s.Add(l);
        // The lines joined by '|' name the failing row.
        EXPECT_EQ(s.Join(c.ch), c.expected) << c.lines.join('|').toStdString();
    }
}

TEST(FStrings, TextWithOtherLineEnds)
{
    TFStrings s;
    for (const char* l : {"a", "b\r\nc\r\n", "", "lone\rcr and\nlf"})
        s.Add(l);
    // The entry "b\r\nc\r\n" plus its own terminator gives c followed by two line ends, and the
    // empty entry adds a third.
    EXPECT_EQ(s.Text(), "a\r\nb\r\nc\r\n\r\n\r\nlone\rcr and\nlf\r\n");
    // A given line end replaces each CRLF inside entries too, while a lone CR or lone LF is kept.
    EXPECT_EQ(s.Text("\n"), "a\nb\nc\n\n\nlone\rcr and\nlf\n");
    // An empty list gives empty text, not a lone line end.
    EXPECT_EQ(TFStrings().Text("\n"), "");
}

TEST(FStrings, SaveToFileEncodings)
{
    QTemporaryDir tmp;
    TFStrings s;
    // The text has characters outside ASCII and outside Latin-1, and one outside the Basic
    // Multilingual Plane, stored as a surrogate pair.
    s.Add(QString::fromUtf8("a\u00e9\u20ac\U0001F600"));
    s.NewLine();
    const QString f = tmp.filePath("out.txt");
    s.SaveToFile(f);
    EXPECT_EQ(readAll(f), BOM + QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n\r\n"));
    s.SaveToFile(f, TTextEncoding::Utf8);
    EXPECT_EQ(readAll(f), QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n\r\n"));
    s.SaveToFile(f, TTextEncoding::Ascii);
    // Each character ASCII cannot hold becomes one '?', the surrogate pair counting as a single
    // character.
    EXPECT_EQ(readAll(f), QByteArray("a???\r\n\r\n"));
    s.SaveToFile(f, TTextEncoding::Latin1);
    // Latin-1 keeps é as one byte; the other two become '?'.
    EXPECT_EQ(readAll(f), QByteArray("a\xE9??\r\n\r\n"));
    // Four saves leave only the target, with no temporary file.
    EXPECT_EQ(entries(tmp.path()), QStringList({"out.txt"}));
}

TEST(FStrings, SavingTheSameBytesLeavesTheFileUntouched)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath("gen.c");
    TFStrings s;
    s.Add("int a;");
    s.SaveToFile(f);
    // Backdating the file by an hour makes any rewrite visible as a new modification time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    s.SaveToFile(f);
    // The bytes are unchanged, so the file is not written and keeps the old time.
    EXPECT_EQ(QFileInfo(f).lastModified(), old);
    s.Add("int b;");
    s.SaveToFile(f);
    EXPECT_NE(QFileInfo(f).lastModified(), old);
    EXPECT_EQ(readAll(f), BOM + QByteArray("int a;\r\nint b;\r\n"));
}

TEST(FStrings, FailedSaveRaisesAndLeavesNothingBehind)
{
    QTemporaryDir tmp;
    TFStrings s;
    s.Add("x");
    // The folder of the path is a regular file, so the save throws EFileError and leaves only the
    // blocker.
    EXPECT_THROW(s.SaveToFile(unwritablePath(tmp)), EFileError);
    EXPECT_EQ(entries(tmp.path()), QStringList({"not-a-folder"}));
}

// --- THMIWriter ------------------------------------------------------------

namespace {
// Used by both the file and the stream test, so both must produce SampleBytes; the macro V is set
// globally and in own to tell qq's two forms apart.
void writeSample(THMIWriter& w)
{
    GlobalQV().Clear();
    GlobalQV().setValue("V", "1.4");
    TQV own;
    own.setValue("V", "own");
    w.writeln("<?xml version=\"1.0\"?>");
    w.writeln("<xml>");
    w.Tab();
    // Formatting is printf-like: %.2f turns 8.0 into 8.00.
    w.writeln("<Driver Name=\"%s\" Zone=\"%.2f\" />", "ZT-70", 8.0);
    w.writeln();  // an empty line: no blanks
    w.Tab();
    w.writeln(QString::fromUtf8("<IO Name=\"\u00e9\" />"));
    w.untab(5);   // clamps at 0
    // Write adds neither indent nor line end, so the comment line ends only with the explicit CRLF
    // written below.
    w.Write("<!-- %s", "x");
    w.qq(" $V");
    w.qq(" $V", own);
    w.Write(" -->\r\n");
    GlobalQV().Clear();
}

const QByteArray SampleBytes = BOM + QByteArray(
    "<?xml version=\"1.0\"?>\r\n"
    "<xml>\r\n"
    "  <Driver Name=\"ZT-70\" Zone=\"8.00\" />\r\n"
    "\r\n"
    "    <IO Name=\"\xC3\xA9\" />\r\n"
    "<!-- x 1.4 own -->\r\n");
} // namespace

TEST(Writer, FileOutputIsByteExact)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath("p.hxp");
    {
        THMIWriter w(f);
        writeSample(w);
        // Commit happens inside the scope, so the destructor runs on a committed writer.
        w.Commit();
    }
    EXPECT_EQ(readAll(f), SampleBytes);
    // Only the target remains, so nothing temporary is left after Commit.
    EXPECT_EQ(entries(tmp.path()), QStringList({"p.hxp"}));
}

TEST(Writer, StreamOutputIsByteExact)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        THMIWriter w(&buf);
        writeSample(w);
        w.Commit();
        // For a stream, Commit writes out the buffered text at once.
        EXPECT_EQ(buf.data(), SampleBytes);
        // Unlike a committed file writer, a stream writer still accepts text after Commit.
        w.writeln("more");
    }  // the destructor writes out the rest
    EXPECT_EQ(buf.data(), SampleBytes + "more\r\n");
}

TEST(Writer, LongTextAcrossTheBufferStaysIntact)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QString expected;
    {
        THMIWriter w(&buf);
        // The text arrives in 700 small pieces, each holding a surrogate pair, and must come out
        // as if encoded in one piece.
        for (int i = 0; i < 700; ++i) {
            const QString piece = QString::fromUtf8("\u00e9\U0001F600") + QString::number(i);
            w.Write(piece);
            expected += piece;
        }
        w.Commit();
    }
    // Stream output also starts with the byte order mark.
    EXPECT_EQ(buf.data(), BOM + expected.toUtf8());
}

TEST(Writer, DestroyedWithoutCommitKeepsTheOldFile)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath("p.ldx");
    writeBytes(f, "old");
    {
        THMIWriter w(f);
        for (int i = 0; i < 2000; ++i)  // beyond the buffer: bytes reach the temporary file
            w.writeln("<Rung></Rung>");
    }
    // Without Commit the target keeps its old bytes and the temporary file is gone.
    EXPECT_EQ(readAll(f), QByteArray("old"));
    EXPECT_EQ(entries(tmp.path()), QStringList({"p.ldx"}));
}

TEST(Writer, CommitReplacesTheOldFile)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath("p.ldx");
    writeBytes(f, "old");
    THMIWriter w(f);
    w.writeln("new");
    // Until Commit, written lines do not reach the target.
    EXPECT_EQ(readAll(f), QByteArray("old"));
    w.Commit();
    EXPECT_EQ(readAll(f), BOM + "new\r\n");
    w.Commit();  // once is enough; a second Commit does nothing
    // A committed file writer throws EFileError on any further write, and the file keeps its
    // committed bytes.
    EXPECT_THROW(w.writeln("late"), EFileError);
    EXPECT_EQ(readAll(f), BOM + "new\r\n");
}

TEST(Writer, UncreatableFileRaisesEFileError)
{
    QTemporaryDir tmp;
    // THMIWriter fails in its constructor, before any text is written.
    EXPECT_THROW(THMIWriter w(unwritablePath(tmp)), EFileError);
    EXPECT_EQ(entries(tmp.path()), QStringList({"not-a-folder"}));
}

TEST(Writer, ReadOnlyFolderRaisesAndKeepsTheOldFile)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("ro");
    QDir().mkpath(dir);
    const QString f = dir + "/p.hxp";
    writeBytes(f, "old");
    {
        const TReadOnlyFolder readOnly(dir);
        // The test stops here when readOnly reports an error.
        ASSERT_EQ(readOnly.Error(), QString());
        // In a read-only folder the writer fails as it is constructed, and SaveToFile fails when
        // it saves.
        EXPECT_THROW(THMIWriter w(f), EFileError);
        TFStrings s;
        s.Add("new");
        EXPECT_THROW(s.SaveToFile(f), EFileError);
    }
    EXPECT_EQ(readAll(f), QByteArray("old"));
    // Neither failure leaves a temporary file beside p.hxp.
    EXPECT_EQ(entries(dir), QStringList({"p.hxp"}));
}

TEST(Writer, IndentationArithmetic)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    THMIWriter w(&buf);
    w.setSpace(INT_MAX - 1);  // costs nothing until a line is written
    // Tab overflows from INT_MAX - 1 and throws.
    EXPECT_THROW(w.Tab(), EIntOverflow);
    // A negative indent writes a without blanks, and untab then stores 0.
    w.setSpace(-4);
    w.writeln("a");
    w.untab();
    EXPECT_EQ(w.Space(), 0);
    // With a tab width of four, one Tab gives four blanks before b.
    w.setTabWidth(4);
    w.Tab();
    w.writeln("b");
    w.Commit();
    EXPECT_EQ(buf.data(), BOM + "a\r\n    b\r\n");
}
