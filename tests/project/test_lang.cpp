/*
 * Checks TLang, which reads a language file once when it is built. The [Info] section fills Name,
 * Version, Author, Email and Website, and any part it lacks reads "ERROR". LangStr takes
 * "Section.Key" and splits it at the first full stop, so "A.b.c" is key "b.c" in section A.
 * Section and key names ignore case, the first duplicate section or key wins, and a miss gives
 * ERROR: followed by the quoted key. The English file is checked against a list of identifiers and
 * their printf-style placeholders, and the shared instance keeps its text until DropSharedLang.
 */
#include "TestInstall.h"
#include "project/uDM.h"
#include "project/ULang.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The Info fields in a fixed order, so that one comparison covers all five.
QStringList info(const TLang& lang) { return {lang.Name, lang.Version, lang.Author, lang.Email, lang.Website}; }

class LangTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Returns the written path; writing the same name again replaces the file, as Lookup does
    // after reading.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("Test.lng")) const
    {
        WriteTestFile(dir.filePath(name), bytes);
        return dir.filePath(name);
    }
};

TEST_F(LangTest, Lookup)
{
    const QString file = write(
        "[Info]\r\nLanguage=Test\r\nVersion=2.1\r\nAuthor=Someone\r\n"
        "[EditTag]\r\nComment=Comment :\r\nComment=second\r\n"
        "[Main]\r\nLines=one%ntwo%tthree\r\nBlanks=\"  kept  \"\r\nPercent=100%% %d\r\n"
        "[A]\r\nb.c=dotted key\r\n"
        "[main]\r\nLater=hidden by the first [Main]\r\n");
    TLang lang(file);
    // The file has no Email or Website line, so those two read "ERROR".
    EXPECT_EQ(info(lang), (QStringList{"Test", "2.1", "Someone", "ERROR", "ERROR"}));

    // Lookup rules: %n becomes CR LF, %t a tab, surrounding quotes go but the blanks inside stay,
    // "%%" is left alone, and a leading full stop or no full stop gives an error text.
    const std::map<QString, QString> cases = {
        {"EditTag.Comment", "Comment :"},
        {"edittag.COMMENT", "Comment :"},
        {"EditTag.Name", "ERROR: \"Name\""},
        {"Missing.Key", "ERROR: \"Key\""},
        {"NoFullStop", "ERROR: \"NoFullStop\""},
        {".Comment", "ERROR: \"Comment\""},
        {"Main.Lines", "one\r\ntwo\tthree"},
        {"Main.Blanks", "  kept  "},
        {"Main.Percent", "100%% %d"},
        {"A.b.c", "dotted key"},
        {"Main.Later", "ERROR: \"Later\""},
    };
    for (const auto& [ident, expected] : cases)
        EXPECT_EQ(lang.LangStr(ident), expected) << ident.toStdString();

    // The file is read once: later changes on disk do not show.
    write("[EditTag]\r\nComment=changed\r\n");
    // TLang keeps what it read at construction, so the rewritten file has no effect.
    EXPECT_EQ(lang.LangStr("EditTag.Comment"), "Comment :");
}

TEST_F(LangTest, MissingOrUnreadableFileGivesErrorTexts)
{
    // A missing file, a folder and a short binary file all leave every field as "ERROR".
    for (const QString& file : {dir.filePath("absent.lng"), dir.path(), write(QByteArray("\xFF\xFE\x00[\x00", 5), "junk.lng")}) {
        TLang lang(file);
        EXPECT_EQ(info(lang), QStringList(5, "ERROR"));
        EXPECT_EQ(lang.LangStr("EditTag.Name"), "ERROR: \"Name\"");
    }
}

// The English file holds every identifier the program looks up, and the
// placeholders that the callers fill in.
class EnglishLanguageFile : public ::testing::Test {
protected:
    const QString english = TTestInstall::sourceDir() + "/data/language/English.lng";
    TLang lang{english};

    static QStringList identifiers()
    {
        QFile f(TTestInstall::sourceDir() + "/tests/project/data/language_keys.txt");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // One identifier per line, with blank lines dropped; a file that cannot be opened gives an
        // empty list.
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static int conversions(const QString& text)
    {
        // Counts printf conversions with optional flags, width and precision, such as "%d" or
        // "%-5.2f"; "%%" is not counted.
        static const QRegularExpression conversion(QStringLiteral("%[-+ 0]*\\d*(\\.\\d+)?[sdiuxXcfeg]"));
        return int(text.count(conversion));
    }
};

TEST_F(EnglishLanguageFile, EveryIdentifierResolves)
{
    EXPECT_EQ(lang.Name, "English");
    EXPECT_FALSE(info(lang).contains("ERROR"));
    const QStringList idents = identifiers();
    // The lower bound catches a missing or truncated identifier list.
    ASSERT_GT(idents.size(), 300);
    for (const QString& ident : idents)
        EXPECT_FALSE(lang.LangStr(ident).startsWith("ERROR: ")) << ident.toStdString();
}

TEST_F(EnglishLanguageFile, PlaceholdersMatchTheirCallers)
{
    // Texts used as format strings, with the number of values their callers pass.
    const std::map<QString, int> formatted = {
        {"Connection.ErrMsgConnUsed", 1},
        {"Connection.ErrMsgInterfaceInvalid", 1},
        {"Connection.ErrMsgNameInvalid", 3},
        {"Connection.MsgOneConnectionOnly", 2},
        {"Devices.ErrMsgAlreadyActAsMaster", 3},
        {"Devices.ErrMsgDeviceShouldChangeName", 2},
        {"Devices.ErrMsgIOTagNotDefined", 1},
        {"DownloadProgress.MsgResendMagicPacket", 1},
        {"DownloadProgress.MsgResendTFTPPacket", 1},
        {"Frame.MsgSaveChange", 1},
        {"GeneralProgrammingWindow.MsgSaveChange", 1},
        {"Main.MsgProjectNotFound", 2},
        {"Main.MsgUSBNeedNoConfig", 1},
        {"NewProject.ErrMsgInvalidChar", 3},
        {"NewProject.MsgProjectExistOverwrite", 1},
        {"ProgrammingWindow.MsgReplaceEventLink", 5},
    };
    for (const QString& ident : identifiers()) {
        const auto f = formatted.find(ident);
        // Any identifier missing from the table must have no conversions at all.
        EXPECT_EQ(conversions(lang.LangStr(ident)), f == formatted.end() ? 0 : f->second) << ident.toStdString();
    }
}

TEST_F(EnglishLanguageFile, PristineCopyIsIdentical)
{
    const QByteArray text = ReadTestFile(english);
    ASSERT_FALSE(text.isEmpty());
    // The copy under default/ must match the installed English file byte for byte.
    EXPECT_EQ(ReadTestFile(TTestInstall::sourceDir() + "/data/language/default/English.lng"), text);
}

// Built on the data-module fixture, so SharedLang reads the language file of the private
// installation.
class SharedLangTest : public DataModuleTest {};

TEST_F(SharedLangTest, ReadsTheCurrentFileUntilDropped)
{
    EXPECT_EQ(SharedLang().Name, "English");
    const QString original = LangStr("Misc.MsgNotFound");
    EXPECT_FALSE(original.startsWith("ERROR"));

    WriteTestFile(install->bin() + "language/English.lng", "[Misc]\r\nMsgNotFound=Nothing here.\r\n");
    // The shared instance keeps the text it loaded, so rewriting the file changes nothing yet.
    EXPECT_EQ(LangStr("Misc.MsgNotFound"), original);
    DropSharedLang();
    // After DropSharedLang the next lookup reads the new file, which has no [Info], so Name turns
    // to "ERROR".
    EXPECT_EQ(LangStr("Misc.MsgNotFound"), "Nothing here.");
    EXPECT_EQ(SharedLang().Name, "ERROR");
}

} // namespace
