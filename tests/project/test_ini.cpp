/*
 * Tests TIniObject against real files in a temporary folder: each test writes raw bytes through
 * the fixture, opens a TIniObject on that path, then checks what it reads or compares the file's
 * bytes after a change. Table-driven tests build a fresh file and a fresh object for every case,
 * so one case's write cannot leak into the next. Together they pin down name matching, parsing
 * with defaults, byte-exact preservation of untouched text, repeated sections and keys, encodings,
 * two objects sharing a file, failed writes and malformed input.
 */
#include "TestInstall.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, which removes itself when the fixture is destroyed, so
// files never outlive a test.
class IniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
    // Returns the path so the result can go straight into a TIniObject constructor; with the
    // default name, repeated calls overwrite the same file.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        WriteTestFile(path(name), bytes);
        return path(name);
    }
};

// Names are trimmed and compared without case, and only the first [Main] section and first Key
// line count, so "Only" in the repeated section is not found. The write replaces that first line
// and keeps its spelling "Key".
TEST_F(IniTest, NamesIgnoreCaseAndFirstOccurrenceWins)
{
    TIniObject ini(write("[Main]\r\nKey=first\r\nKEY=second\r\n[MAIN]\r\nKey=other section\r\nOnly=later\r\n"));
    EXPECT_EQ(ini.ReadString("main", "key", "-"), "first");
    EXPECT_EQ(ini.ReadString("  MAIN ", "kEy", "-"), "first");
    EXPECT_EQ(ini.ReadString("Main", "Only", "-"), "-");
    EXPECT_TRUE(ini.SectionExists("mAiN"));
    EXPECT_TRUE(ini.ValueExists("main", "KEY"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"Main"});
    EXPECT_EQ(ini.ReadSection("MAIN"), QStringList{"Key"});

    ini.WriteString("MAIN", "KEY", "new");
    EXPECT_EQ(ReadTestFile(ini.FileName()),
              "[Main]\r\nKey=new\r\nKEY=second\r\n[MAIN]\r\nKey=other section\r\nOnly=later\r\n");
}

// A section whose name is blank after trimming is unreachable: reads give defaults, and writes,
// erases and section replacement with such a name change nothing and do not even create an absent
// file.
TEST_F(IniTest, EmptySectionNameIsIgnored)
{
    TIniObject ini(write("[ ]\r\nKey=hidden\r\n"));
    EXPECT_EQ(ini.ReadString("", "Key", "def"), "def");
    EXPECT_EQ(ini.ReadString("   ", "Key", "def"), "def");
    EXPECT_EQ(ini.ReadInteger(" ", "Key", 7), 7);
    EXPECT_TRUE(ini.ReadSectionEx("").isEmpty());
    EXPECT_TRUE(ini.ReadSections().isEmpty());

    ini.WriteString(" ", "Key", "x");
    ini.WriteSectionLines("", {"a"});
    ini.EraseSection("");
    EXPECT_EQ(ReadTestFile(ini.FileName()), "[ ]\r\nKey=hidden\r\n");

    TIniObject absent(path("absent.ini"));
    absent.WriteString("", "Key", "x");
    EXPECT_FALSE(QFile::exists(absent.FileName()));
}

TEST_F(IniTest, ValueOrDefault)
{
    // A null text means the file has no K line at all, while an empty text writes "K=" with
    // nothing after it; both must give the defaults.
    struct Case {
        QByteArray text;  // value text; null: key absent
        int integer;      // ReadInteger with default -1
        bool boolean;     // ReadBool with default true
        double real;      // ReadFloat with default 0.5
    };
    // Worked rows: "0x1F" is an integer (31) but not a float, so ReadFloat falls back to 0.5;
    // "99999999999" overflows int and gives -1 but fits a double; "1,25" shows a comma is not a
    // decimal point.
    const std::vector<Case> cases = {
        {QByteArray(), -1, true, 0.5},
        {"", -1, true, 0.5},
        {"  42  ", 42, true, 42},
        {"-7", -7, true, -7},
        {"+3", 3, true, 3},
        {"0", 0, false, 0},
        {"2", 2, true, 2},
        {"0x1F", 31, true, 0.5},
        {"0XfF", 255, true, 0.5},
        {"12abc", -1, true, 0.5},
        {"abc", -1, true, 0.5},
        {"true", -1, true, 0.5},
        {"99999999999", -1, true, 99999999999.0},
        {"\"5\"", 5, true, 5},
        {"1.25", -1, true, 1.25},
        {"1,25", -1, true, 0.5},
        {"nan", -1, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.isNull() ? QByteArray("(absent)").constData() : c.text.constData());
        // The "[S]" header is always written so only the K line differs between cases.
        TIniObject ini(write(c.text.isNull() ? QByteArray("[S]\r\n") : "[S]\r\nK=" + c.text + "\r\n"));
        EXPECT_EQ(ini.ReadInteger("S", "K", -1), c.integer);
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "K", 0.5), c.real);
    }
}

// Unquoted values are trimmed, a fully quoted value keeps its inner spaces, a lone opening quote
// stays as text, and only the first '=' splits key from value.
TEST_F(IniTest, StringValues)
{
    TIniObject ini(write("[S]\r\n  Spaced  =  a b  \r\nQuoted=\"  kept  \"\r\nHalf=\"open\r\nEmpty=\r\nEq=a=b\r\n"));
    EXPECT_EQ(ini.ReadString("S", "Spaced", "-"), "a b");
    EXPECT_EQ(ini.ReadString("S", "Quoted", "-"), "  kept  ");
    EXPECT_EQ(ini.ReadString("S", "Half", "-"), "\"open");
    EXPECT_EQ(ini.ReadString("S", "Empty", "-"), "");
    EXPECT_EQ(ini.ReadString("S", "Eq", "-"), "a=b");
    EXPECT_EQ(ini.ReadString("S", "Missing", "-"), "-");
}

// Comment and blank lines are skipped and the rest trimmed; the prefix is stripped only on an
// exact-case match, so "znt-500" and "ZNV-100" come back unchanged.
TEST_F(IniTest, ReadSectionExReturnsRawLines)
{
    TIniObject ini(write("[Drivers]\r\n; comment\r\nZNT-430\r\n\r\n  ZNT-700 = x \r\nznt-500\r\nZNV-100\r\n[Next]\r\nZNT-1\r\n"));
    EXPECT_EQ(ini.ReadSectionEx("drivers"), (QStringList{"ZNT-430", "ZNT-700 = x", "znt-500", "ZNV-100"}));
    EXPECT_EQ(ini.ReadSectionEx("Drivers", "ZNT-"), (QStringList{"430", "700 = x", "znt-500", "ZNV-100"}));
    EXPECT_TRUE(ini.ReadSectionEx("Missing").isEmpty());
}

// Each line counts 127 characters plus one separator, 128 in all; 128 lines give 128 × 128 =
// 16384, so the 129th line does not fit and the last one returned is the line numbered 127.
TEST_F(IniTest, ReadSectionExStopsAt16384Characters)
{
    // 128 lines of 127 characters, each with its separator, fill the limit exactly.
    QByteArray text = "[Big]\n";
    for (int i = 0; i < 129; ++i)
        text += QByteArray::number(i).rightJustified(127, 'x') + "\n";
    TIniObject ini(write(text));
    const QStringList lines = ini.ReadSectionEx("Big");
    ASSERT_EQ(lines.size(), 128);
    EXPECT_EQ(lines.last(), QString::number(127).rightJustified(127, 'x'));
}

// Every change keeps the rest of the file as it was: comments, bare lines,
// blank lines, order and line ends.
TEST_F(IniTest, ChangesKeepTheRestOfTheFile)
{
    // LF line ends, a leading comment, a bare line and blank lines are all there so each change
    // below can be checked for leaving them intact.
    const QByteArray original = "; settings\n[A]\nx=1\nbare words\n; note\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n";
    struct Case {
        const char* name;
        std::function<void(TIniObject&)> change;
        QByteArray expected;
    };
    // Notable rules here: a new key goes after the section's last non-blank line, a new section is
    // appended at the end, each CR and LF in a value becomes a space, and renaming onto an
    // existing name removes the old block and appends its lines to the target.
    const std::vector<Case> cases = {
        {"replace value", [](TIniObject& i) { i.WriteString("a", "X", "9"); },
         "; settings\n[A]\nx=9\nbare words\n; note\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n"},
        {"add key before blank line", [](TIniObject& i) { i.WriteInteger("A", "z", 3); },
         "; settings\n[A]\nx=1\nbare words\n; note\nz=3\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n"},
        {"add section", [](TIniObject& i) { i.WriteBool("New", "on", true); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n[New]\non=1\n"},
        {"value stays on its line", [](TIniObject& i) { i.WriteString("B", "y", "a\r\n[Evil]\nz=1"); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=a  [Evil] z=1\n"},
        {"delete key", [](TIniObject& i) { i.DeleteKey("CFG", "ip"); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[Cfg]\nMAC=00\n\n[B]\ny=2\n"},
        {"erase section", [](TIniObject& i) { i.EraseSection("cfg"); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[B]\ny=2\n"},
        {"rename section", [](TIniObject& i) { i.RenameSection("Cfg", "EthernetController"); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[EthernetController]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n"},
        {"rename onto an existing section moves the values", [](TIniObject& i) { i.RenameSection("cfg", "b"); },
         "; settings\n[A]\nx=1\nbare words\n; note\n\n[B]\ny=2\nIP=1.2.3.4\nMAC=00\n"},
        {"rename of a missing section", [](TIniObject& i) { i.RenameSection("None", "B"); }, original},
        {"replace section lines", [](TIniObject& i) { i.WriteSectionLines("A", {"one", "k=v"}); },
         "; settings\n[A]\none\nk=v\n\n[Cfg]\nIP=1.2.3.4\nMAC=00\n\n[B]\ny=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same original bytes and a new object.
        TIniObject ini(write(original));
        c.change(ini);
        EXPECT_EQ(ReadTestFile(ini.FileName()), c.expected);
    }
}

// Sections and keys that occur more than once: the first occurrence of a key
// is the one a moved value replaces; erasing and deleting take every one.
TEST_F(IniTest, RepeatedSectionsAndKeys)
{
    struct Case {
        const char* name;
        QByteArray original;
        std::function<void(TIniObject&)> change;
        QByteArray expected;
    };
    // In the first merge, K=new replaces only the first k, Y=3 overwrites y under the target's
    // lower-case name, the comment is dropped, the bare line is kept and the later z=2 replaces
    // z=1.
    const std::vector<Case> cases = {
        {"merge: repeated keys, bare words, comments, other letter case",
         "[B]\ny=2\nk=old\nk=second\n\n[Cfg]\nK = new\nbare\n; c\nz=1\nz=2\nY=3\n",
         [](TIniObject& i) { i.RenameSection("Cfg", "B"); }, "[B]\ny=3\nk=new\nk=second\nbare\nz=2\n\n"},
        {"merge into a section after the moved one", "[Cfg]\nIP=1\n[B]\nip=0\nq\n",
         [](TIniObject& i) { i.RenameSection("cfg", "b"); }, "[B]\nip=1\nq\n"},
        {"erase every section of the name", "[A]\nx=1\n[b]\ny=1\n[A]\nx=2\n[B]\n",
         [](TIniObject& i) { i.EraseSection("a"); }, "[b]\ny=1\n[B]\n"},
        {"delete every line of the key in the first section", "[A]\nx=1\ny=1\nX=2\n[A]\nx=3\n",
         [](TIniObject& i) { i.DeleteKey("a", "x"); }, "[A]\ny=1\n[A]\nx=3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniObject ini(write(c.original));
        c.change(ini);
        EXPECT_EQ(ReadTestFile(ini.FileName()), c.expected);
    }
}

// Reading an absent file gives the default and creates nothing; the first write creates it as
// UTF-8 with CRLF line ends.
TEST_F(IniTest, NewFileIsUtf8WithCrLf)
{
    TIniObject ini(path("new.ini"));
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    ini.WriteString("S", "Name", QString::fromUtf8("M\xC3\xBCller"));
    EXPECT_EQ(ReadTestFile(ini.FileName()), "[S]\r\nName=M\xC3\xBCller\r\n");
}

TEST_F(IniTest, LegacyEncodingsAreRead)
{
    // Bytes that are not valid UTF-8 are read as Latin-1, and a UTF-8 byte order mark is skipped
    // before the first section header.
    EXPECT_EQ(TIniObject(write("[S]\r\nName=M\xFCller\r\n", "latin1.ini")).ReadString("S", "Name", ""), QString::fromUtf8("M\xC3\xBCller"));
    EXPECT_EQ(TIniObject(write("\xEF\xBB\xBF[S]\r\nName=x\r\n", "bom.ini")).ReadString("s", "name", ""), "x");
}

TEST_F(IniTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    // Both objects point at one path, so each must reread the file before a read and before a
    // write; otherwise b's key B would be lost when a writes C.
    TIniObject a(path()), b(path());
    for (int round = 0; round < 20; ++round) {
        a.WriteInteger("S", "A", round);
        EXPECT_EQ(b.ReadInteger("S", "A", -1), round);
        b.WriteInteger("S", "B", round);
        EXPECT_EQ(a.ReadInteger("S", "B", -1), round);
    }
    a.WriteString("S", "C", "c");  // must not drop b's key
    EXPECT_EQ(TIniObject(path()).ReadSection("S"), (QStringList{"A", "B", "C"}));

    // Edits in place, of the same size and within one tick of the file
    // system's clock, leave the time stamps as they were.
    for (const char* value : {"1", "2", "3"}) {
        // Same-length rewrites in quick succession must still be noticed, so size and modification
        // time alone cannot be how the object detects a changed file.
        WriteTestFile(path(), QByteArray("[S]\r\nA=") + value + "\r\n");
        EXPECT_EQ(a.ReadString("S", "A", "-"), value);
    }
}

TEST_F(IniTest, FailedWriteThrowsAndKeepsTheOldFile)
{
    // No temporary file can be made beside a file whose name is already as long as allowed.
    const QString longName = QString(255, QLatin1Char('n'));
    // The 255-character name leaves no room for a temporary file name beside it, so the write must
    // fail before the original file is replaced.
    TIniObject ini(write("[S]\r\nK=old\r\n", longName));
    EXPECT_THROW(ini.WriteString("S", "K", "new"), EFileError);
    EXPECT_EQ(ReadTestFile(ini.FileName()), "[S]\r\nK=old\r\n");
    // The object's view after the failure still matches the file on disk.
    EXPECT_EQ(ini.ReadString("S", "K", "-"), "old");

    // A write into a folder that does not exist throws too, and nothing is cached, so the read
    // gives the default.
    TIniObject noFolder(path("missing/folder/x.ini"));
    EXPECT_THROW(noFolder.WriteString("S", "K", "v"), EFileError);
    EXPECT_EQ(noFolder.ReadString("S", "K", "-"), "-");
}

TEST_F(IniTest, MalformedInputIsReadSafely)
{
    // Two megabytes is far beyond the 16384-character limit of ReadSectionEx, so the single value
    // must be read whole while the section listing is capped.
    const QByteArray longValue(2 * 1024 * 1024, 'v');
    struct Case {
        const char* name;
        QByteArray text;
        QString section, key, expected;
    };
    // The binary case gives an explicit length of 15 so the NUL byte is kept; FF and FE come back
    // as Latin-1 characters beside that NUL.
    const std::vector<Case> cases = {
        {"no closing bracket", "[Open\r\nk=v\r\n", "Open", "k", "v"},
        {"text after bracket", "[Sec] trailing\r\nk=v\r\n", "Sec", "k", "v"},
        {"key before any section", "k=v\r\n[S]\r\n", "S", "k", "-"},
        {"empty key", "[S]\r\n=v\r\nk=w\r\n", "S", "k", "w"},
        {"binary bytes", QByteArray("[S]\r\nk=\x01\x02\xFF\xFE\x00x\r\n", 15) + "\0\0[\0]\n", "S", "k",
         QString::fromLatin1("\x01\x02\xFF\xFE", 4) + QChar(0) + "x"},
        {"lone CR line ends", "[S]\rk=v\r", "S", "k", "v"},
        {"very long line", "[S]\r\nk=" + longValue + "\r\n", "S", "k", QString::fromLatin1(longValue)},
        {"only brackets", "[\r\n]\r\n[[[\r\n", "[[", "k", "-"},
    };
    // After each read, adding a key must keep the old value readable and leave the list of
    // sections exactly as before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniObject ini(write(c.text));
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected);
        const QStringList sections = ini.ReadSections();
        EXPECT_TRUE(sections.contains(c.section)) << sections.join('|').toStdString();
        EXPECT_LE(ini.ReadSectionEx(c.section).join(QString()).size(), 16384);
        ini.WriteString(c.section, "added", "1");
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected);
        EXPECT_EQ(ini.ReadString(c.section, "added", "-"), "1");
        EXPECT_EQ(ini.ReadSections(), sections);
    }
}

} // namespace
