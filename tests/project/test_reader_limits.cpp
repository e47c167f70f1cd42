// Limits and fidelity of the project and ladder readers: documents nested
// beyond the reader's depth limit are refused with a message that names the
// file, parse errors say where, and attribute values come back as they were
// written, line breaks and tabs included.
#include "ProjectTestFixture.h"

#include "ladder/uLadderNode.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uXML.h"

#include <functional>

namespace {

// Each helper runs one open through the project reader or the ladder reader and returns the
// message of the Exception it throws, or an empty string when the open succeeds. The tests then
// look for the file name and the reason inside that text.
class ReaderLimitsTest : public ProjectTest {
protected:
    // The message of the exception that open throws, or "" when it throws none.
    static QString failure(const std::function<void()>& open)
    {
        // Only Exception is caught here. Any other exception passes through and fails the test
        // instead of being turned into a message.
        try {
            open();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    QString openProjectFailure(const QString& path)
    {
        return failure([&] {
            // The fixture is first reopened on none.hxp. OpenProject then replaces that project,
            // not whatever an earlier case left open.
            reopen(workPath("none.hxp"));
            Tdm().OpenProject(path);
        });
    }

    static QString openLadderFailure(const QString& path)
    {
        // The ladder list is local to the lambda, so a load that throws part-way leaves nothing
        // behind for the next case.
        return failure([&] {
            TLadderList list;
            list.LoadFromFile(path);
        });
    }
};

// Writes all openings first, then all closings. For example, ("<a>", "</a>", 3) gives
// "<a><a><a></a></a></a>", a single chain nested three deep.
QByteArray nestedElements(const char* open, const char* close, int depth)
{
    return QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth);
}

} // namespace

TEST_F(ReaderLimitsTest, DeepDocumentsAreRefusedWithTheFileNamed)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool ladder;
    };
    // The limit as decimal text, so it can be matched against the number printed in the refusal
    // message.
    const QByteArray deep = QByteArray::number(TXML::MaxDepth);
    // The second case puts MaxDepth elements inside <xml>, one level past the limit. The ladder
    // case nests 50000 Parallel/Series pairs, which makes 100000 elements.
    const Case cases[] = {
        {"project, folders 100000 deep",
         "<xml><Project><Virtual>" + nestedElements("<Folder Name=\"f\">", "</Folder>", 100000) + "</Virtual></Project></xml>",
         false},
        {"project, one level over the limit", "<xml>" + nestedElements("<a>", "</a>", TXML::MaxDepth) + "</xml>", false},
        {"ladder, parallels 100000 deep",
         "<xml><Rung><Head/><ContactSeries>" + nestedElements("<Parallel><Series>", "</Series></Parallel>", 50000)
             + "</ContactSeries></Rung></xml>",
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Yields Deep/D0.hxp, Deep/D1.hxp and Deep/D2.ldx, so each case gets its own file with the
        // extension of its reader.
        const QString path = workPath(QStringLiteral("Deep/D%1.%2").arg(n++).arg(c.ladder ? "ldx" : "hxp"));
        WriteTestFile(path, c.bytes);
        const QString message = c.ladder ? openLadderFailure(path) : openProjectFailure(path);
        // The path has to appear in square brackets, as the reader writes it into its message.
        EXPECT_TRUE(message.contains("[" + path + "]")) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains("nested deeper than " + deep + " levels")) << c.what << ": " << message.toStdString();
        // A refused read must leave the file's bytes as they were.
        EXPECT_EQ(ReadTestFile(path), c.bytes) << c.what;
    }
}

TEST_F(ReaderLimitsTest, ParseErrorsGiveLineAndColumn)
{
    // The stray "<" is the 23rd character of line 4.
    const QByteArray broken = "<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n"
                              "  <Files><File Name=\"a<b\" /></Files>\r\n</Project>\r\n</xml>\r\n";
    const QString project = workPath("Broken/B.hxp");
    const QString ladder = workPath("Broken/B.ldx");
    WriteTestFile(project, broken);
    WriteTestFile(ladder, broken);
    // The same broken bytes go through both readers, and both must report the position.
    // "Broken/B." matches the path of either file.
    for (const QString& message : {openProjectFailure(project), openLadderFailure(ladder)}) {
        EXPECT_TRUE(message.contains("line 4, column 23")) << message.toStdString();
        EXPECT_TRUE(message.contains("Broken/B.")) << message.toStdString();
    }
}

// XML readers turn literal line breaks and tabs in attribute values into spaces. These values
// therefore come back intact only if the writer escapes them and the reader keeps them.
TEST_F(ReaderLimitsTest, AttributeValuesComeBackAsWritten)
{
    const QString values[] = {
        "line one\nline two", "tab\there", "carriage\rreturn", "both\r\nends", "\n\tleading and trailing \t\n",
        "  two  blanks  ", "quote \" apostrophe ' amp & lt < gt >", QString::fromUtf8("umlaut \u00e4 and \u20ac"),
    };
    const QString path = workPath("Fidelity/F.hxp");
    // Starts from a project whose Virtual section is empty, so the only tags are the ones added
    // below.
    openText(ProjectXml("  <Virtual>\r\n  </Virtual>"), "Fidelity/F.hxp");
    TVirtualCollection* tags = project().VirtualItems();
    for (const QString& value : values) {
        // Names run T0, T1, … from the current count, so each tag gets a distinct name. The value
        // under test goes into three attributes of every tag.
        TIOItem* tag = tags->AddIO(0, ioVirtual, QString(), QStringLiteral("T%1").arg(tags->Count()), QString(), 0, 0, 0, 0);
        tag->IOComment = value;
        tag->IOBinding = value;
        tag->ShortName = value;
    }
    // Saving and then reopening makes the values below come from the file on disk, not from the
    // tags still in memory.
    project().SaveFile();
    reopen(path);
    tags = project().VirtualItems();
    // ASSERT stops the test here on a count mismatch, so the loop below never indexes past values.
    // The loop also relies on tags being read back in the order they were written.
    ASSERT_EQ(tags->Count(), int(std::size(values)));
    for (int i = 0; i < tags->Count(); ++i) {
        const TIOItem* tag = tags->IO(i);
        EXPECT_EQ(tag->IOComment, values[i]) << "comment " << i;
        EXPECT_EQ(tag->IOBinding, values[i]) << "binding " << i;
        EXPECT_EQ(tag->ShortName, values[i]) << "raw name " << i;
    }
}
