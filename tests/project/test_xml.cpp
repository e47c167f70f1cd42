// The XML element reader (TXML, TXMLNode) and the escapers.
#include "HostileXml.h"
#include "project/uErrors.h"
#include "project/uXML.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest print a QString in a failure message as quoted UTF-8 text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class XmlFileTest : public ::testing::Test {
protected:
    // Writes bytes into the test's own folder and returns the path; EXPECT_TRUE lets the test go
    // on, so a failed open surfaces as a load error.
    QString write(const QByteArray& bytes, const QString& name = "f.xml")
    {
        const QString path = FDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // QTemporaryDir removes the folder with its files when the fixture is destroyed.
    QTemporaryDir FDir;
};

// The project file in small: the information comment at the end
// holds "--" (a folder name), which a parser rejects inside a comment.
const QByteArray ProjectFile =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
    "<xml>\r\n"
    "<Project Version =\"1.3\">\r\n"
    "  <Driver Name=\"ZT-70\" Orientation=\"Landscape\" />\r\n"
    "\r\n"
    "  <Files>\r\n"
    "    <File Name=\"Main.hwd\" />\r\n"
    "    <File Name=\"user.c\" />\r\n"
    "  </Files>\r\n"
    "</Project>\r\n"
    "</xml>\r\n"
    "\r\n"
    "<!-- Information>\r\n"
    "  Tool Name=\"Velmaris STD\" \r\n"
    "  Project Path=\"/home/u/my--project/\" \r\n"
    "-->\r\n";

} // namespace

TEST_F(XmlFileTest, ProjectFileWithDoubleHyphenInItsCommentLoads)
{
    TXML xml;
    // load must succeed although the trailing comment holds "--", which the parser would refuse.
    const TXMLNode root = xml.load(write(ProjectFile));
    ASSERT_TRUE(root.Ok()) << xml.errorMessage().toStdString();
    EXPECT_EQ(root.tagName(), "xml");
    // Count counts element children only: Project is the one child of xml.
    ASSERT_EQ(root.Count(), 1);
    const TXMLNode project = root[0];
    // is compares tag names without regard to case, so "PROJECT" matches Project.
    EXPECT_TRUE(project.is("PROJECT"));
    // "Version =" with a blank before the equals sign still reads as Version.
    EXPECT_EQ(project["Version"], "1.3");
    ASSERT_EQ(project.Count(), 2);
    // The blank line between Driver and Files is no child, so project[0] is Driver.
    EXPECT_EQ(project[0]["Orientation"], "Landscape");
    const TXMLNode files = project[1];
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files[1]["Name"], "user.c");
}

TEST_F(XmlFileTest, OnlyTheFirstCommentIsRemoved)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // loadText removes the text from the first "<!--" to the first "-->" only when that "-->"
    // follows it; any later comment reaches the parser, which refuses "--" inside it.
    const Case cases[] = {
        {"<!-- a -- b --><r/>", true},                         // first comment: removed before parsing
        {"<r><!-- a --><!-- b -- c --></r>", false},           // the second one reaches the parser
        {"<r><!-- a --><c/><!-- fine --><d/></r>", true},
        {"<r a=\"-->\"><!-- x -- y --></r>", false},           // "-->" before "<!--": nothing removed
        {"<r a=\"-->\"><!-- x --></r>", true},
        {"<!-- unclosed <r/>", false},
        {"<r/><!-- trailing -- comment -->", true},
    };
    for (const Case& c : cases) {
        TXML xml;
        // loadText returns a node whose Ok tells whether parsing succeeded.
        EXPECT_EQ(xml.loadText(QString::fromUtf8(c.text)).Ok(), c.ok) << c.text;
    }
}

TEST(Xml, LoadRungRemovesNoComment)
{
    // XMLLoadRung removes no comment, so the "--" inside reaches the parser and the load fails.
    EXPECT_FALSE(XMLLoadRung("<!-- a -- b --><r/>").Ok());
    const TXMLNode rung = XMLLoadRung("<xml><Rung><Head Label=\"L1\"/><Tail /></Rung></xml>");
    ASSERT_TRUE(rung.Ok());
    // rung is the xml element; [0] is Rung and its [0] is Head.
    EXPECT_EQ(rung[0][0]["Label"], "L1");
}

TEST(Xml, AbsentAttributeReadsEmptyAndZero)
{
    const TXMLNode n = XMLLoadRung("<Device Name=\"D1\" NetID=\"\" Timeout=\"abc\"/>");
    ASSERT_TRUE(n.Ok());
    // An absent attribute reads as empty, and hasAttr tells it apart from a present empty one.
    EXPECT_EQ(n["Missing"], "");
    EXPECT_FALSE(n.hasAttr("Missing"));
    EXPECT_TRUE(n.hasAttr("NetID"));
    EXPECT_EQ(AttrInt(n, "Missing"), 0);
    EXPECT_EQ(AttrInt(n, "NetID"), 0);
    // A value that is no number gives the default.
    EXPECT_EQ(AttrInt(n, "Timeout", 200), 200);
    EXPECT_EQ(AttrInt(n, "Missing", 100), 100);
    EXPECT_EQ(n.AttrCount(), 3);
    // A default-constructed node answers every attribute with an empty value, and AttrInt with the
    // default.
    EXPECT_EQ(TXMLNode()["x"], "");
    EXPECT_EQ(AttrInt(TXMLNode(), "x", 7), 7);
}

TEST(Xml, AttrIntFollowsValueOrDefault)
{
    struct Case {
        const char* text;
        int expected;  // with default -1
    };
    // A sign, leading blanks, leading zeros and the hex prefixes $, 0x and x are accepted; a
    // trailing blank, a fraction, an exponent, a bare sign or prefix, and a value beyond int range
    // such as 2147483648 give the default.
    const Case cases[] = {
        {"12", 12}, {"-3", -3}, {"+4", 4}, {"  7", 7}, {"007", 7},
        {"$1F", 31}, {"0x10", 16}, {"x10", 16}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", -1}, {"1.5", -1}, {"7 ", -1}, {"abc", -1}, {"", -1}, {"-", -1}, {"$", -1}, {"1e3", -1},
    };
    for (const Case& c : cases) {
        // Each text is placed as the value of attribute v.
        const TXMLNode n = XMLLoadRung(QStringLiteral("<a v=\"%1\"/>").arg(QString::fromUtf8(c.text)));
        EXPECT_EQ(AttrInt(n, "v", -1), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(XmlFileTest, EncodingsByByteOrderMark)
{
    // The declaration names UTF-16 for the UTF-16 files and is changed to UTF-8 for the others, so
    // it always matches the bytes.
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r n=\"\u00e9\u20ac\"/>\n");
    QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const QByteArray files[] = {
        le.encode(text),
        be.encode(text),
        QByteArray("\xEF\xBB\xBF") + QString(text).replace("UTF-16", "UTF-8").toUtf8(),
        QString(text).replace("UTF-16", "UTF-8").toUtf8(),  // no mark: UTF-8
    };
    // UTF-16 in either byte order with its mark, UTF-8 with a mark and UTF-8 without one must all
    // decode é€.
    for (const QByteArray& bytes : files) {
        TXML xml;
        const TXMLNode r = xml.load(write(bytes));
        ASSERT_TRUE(r.Ok()) << xml.errorMessage().toStdString();
        EXPECT_EQ(r["n"], QString::fromUtf8("\u00e9\u20ac"));
    }
    // Bytes that are not UTF-8 and carry no mark: Latin-1.
    EXPECT_EQ(XMLLoad(write("<r n=\"\xE9\"/>"))["n"], QString::fromUtf8("\u00e9"));
}

TEST_F(XmlFileTest, UnparsableFilesGiveAnEmptyNode)
{
    // Each must fail: no file content, a mark alone, mismatched tags, no markup, control bytes,
    // only a declaration, and only a comment.
    const QByteArray files[] = {
        "",
        "\xEF\xBB\xBF",
        "<r><a></r>",
        "not xml at all",
        QByteArray("\x00\x01\xFF\xFE\x80<", 6),
        "<?xml version=\"1.0\"?>",
        "<!-- only a comment -->",
    };
    for (const QByteArray& bytes : files) {
        TXML xml;
        const TXMLNode r = xml.load(write(bytes));
        // Hex makes the binary rows printable.
        EXPECT_FALSE(r.Ok()) << bytes.toHex().toStdString();
        EXPECT_FALSE(xml.errorMessage().isEmpty());
        EXPECT_EQ(r.Count(), 0);
        EXPECT_EQ(r.AttrCount(), 0);
        // Indexing an empty node gives another empty node instead of failing.
        EXPECT_FALSE(r[0].Ok());
        EXPECT_EQ(r.XML(), "");
    }
}

TEST_F(XmlFileTest, MissingFileRaisesEFileError)
{
    // Unlike unparsable content, which gives an empty node, a missing file throws.
    EXPECT_THROW(XMLLoad(FDir.filePath("none.hxp")), EFileError);
}

TEST(Xml, ChildrenAreElementsOnly)
{
    // Text, a comment, a processing instruction and CDATA are no children; only a and B count.
    const TXMLNode r = XMLLoadRung("<r> text <!--c--> <a/>\n  <?pi x?> <B k='1'>t</B><![CDATA[<z/>]]></r>");
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r[0].tagName(), "a");
    // B matches "b", since the tag comparison ignores case.
    EXPECT_TRUE(r[1].is("b"));
    EXPECT_FALSE(r[1].is("a"));
    EXPECT_FALSE(r[2].Ok());
    // Indexes past either end give a node that is not Ok.
    EXPECT_FALSE(r[-1].Ok());
    // XML() writes the single-quoted attribute with double quotes.
    EXPECT_EQ(r[1].XML(), "<B k=\"1\">t</B>");
}

TEST(Xml, NodesOutliveTheirReader)
{
    TXMLNode first;
    {
        TXML xml;
        // first must stay readable after the reader is destroyed and after it loads a second tree.
        first = xml.loadRung("<r><c a=\"1\"/><c a=\"2\"/></r>");
        const TXMLNode second = xml.loadRung("<s/>");  // a new tree; the first stays
        EXPECT_EQ(second.tagName(), "s");
    }
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first[1]["a"], "2");
    EXPECT_EQ(first.XML(), "<r><c a=\"1\"/><c a=\"2\"/></r>");
}

TEST(Xml, EscapersRoundTrip)
{
    const QString raw = QString::fromUtf8("a&<>\"'b\t\r\nc\x01\u00e9");
    // XMLEscape replaces the five special characters and keeps tab, CR and LF as they are.
    EXPECT_EQ(XMLEscape(raw), QString::fromUtf8("a&amp;&lt;&gt;&quot;&apos;b\t\r\nc\u00e9"));
    // XMLEscapeAttr keeps the apostrophe but writes tab, CR and LF as character references, since
    // a parser turns literal ones in an attribute into blanks.
    EXPECT_EQ(XMLEscapeAttr(raw), QString::fromUtf8("a&amp;&lt;&gt;&quot;'b&#9;&#13;&#10;c\u00e9"));
    QString expected = raw;
    expected.remove(QChar(1));  // XML cannot carry it
    // w is single-quoted, which is safe only because XMLEscape writes the apostrophe as &apos;.
    const TXMLNode n = XMLLoadRung("<r v=\"" + XMLEscapeAttr(raw) + "\" w='" + XMLEscape(raw) + "'>" + XMLEscape(raw) + "</r>");
    ASSERT_TRUE(n.Ok());
    // The character references bring tab, CR and LF back exactly in the attribute value.
    EXPECT_EQ(n["v"], expected);
    // Parsers turn each CRLF in element text into LF, so the text matches only after that
    // replacement.
    EXPECT_EQ(n.text(), QString(expected).replace("\r\n", "\n"));
}

// One special character between plain letters, so that nothing else in the
// text makes the escapers look at it: each row fails when the quick "needs
// escaping" check or the escape itself forgets its character.
TEST(Xml, EachSpecialCharacterIsEscapedOnItsOwn)
{
    struct Case {
        QString special;
        const char* text;   // XMLEscape
        const char* attr;   // XMLEscapeAttr
        const char* value;  // XMLEscapeValue
    };
    const Case cases[] = {
        {"&", "&amp;", "&amp;", "&amp;"},
        {"<", "&lt;", "&lt;", "&lt;"},
        {">", "&gt;", "&gt;", "&gt;"},
        {"\"", "&quot;", "&quot;", "&quot;"},
        {"'", "&apos;", "'", "&apos;"},
        {"\t", "\t", "&#9;", "&#9;"},
        {"\n", "\n", "&#10;", "&#10;"},
        {"\r", "\r", "&#13;", "&#13;"},
        // characters that XML cannot carry are dropped
        {QString(QChar(0)), "", "", ""},
        {"\x01", "", "", ""},
        {"\x1F", "", "", ""},
        {QString(QChar(0xFFFE)), "", "", ""},
        {QString(QChar(0xFFFF)), "", "", ""},
        // next to the special ones, and kept as they are
        {" ", " ", " ", " "},
        {"?", "?", "?", "?"},
        {"@", "@", "@", "@"},
        {"=", "=", "=", "="},
        {QString(QChar(0xFFFD)), "\uFFFD", "\uFFFD", "\uFFFD"},
    };
    for (const Case& c : cases) {
        // The special character stands between two plain letters.
        const QString text = "a" + c.special + "b";
        // Some characters cannot be printed, so the trace shows the failing row's code unit in
        // hex.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.special[0].unicode()));
        EXPECT_EQ(XMLEscape(text), "a" + QString::fromUtf8(c.text) + "b");
        EXPECT_EQ(XMLEscapeAttr(text), "a" + QString::fromUtf8(c.attr) + "b");
        // XMLEscapeValue escapes everything that either of the other two escapes.
        EXPECT_EQ(XMLEscapeValue(text), "a" + QString::fromUtf8(c.value) + "b");
    }
}

// --- hostile input -----------------------------------------------------------

// How fast the limits refuse such texts is measured in bench/bench_xml_limits.
TEST(XmlHostile, LimitsAreExact)
{
    struct Case {
        const char* what;
        QString text;
        const char* error;  // nullptr: loads
    };
    // These are the substrings the error message must contain when the load is refused.
    const char* const deep = "nested deeper";
    const char* const many = "attributes";
    const char* const subset = "internal subset";
    // Each limit holds exactly: MaxDepth levels and MaxAttributes attributes load, one more fails;
    // any internal subset is refused whatever it declares.
    const Case cases[] = {
        {"depth at the limit", NestedElements(TXML::MaxDepth), nullptr},
        {"one level deeper", NestedElements(TXML::MaxDepth + 1), deep},
        {"100000 levels", NestedElements(100000), deep},
        {"attributes at the limit", ElementWithAttributes(TXML::MaxAttributes), nullptr},
        {"one attribute more", ElementWithAttributes(TXML::MaxAttributes + 1), many},
        {"100000 attributes", ElementWithAttributes(100000), many},
        // a comment, CDATA or PI with an open quote must not hide the next tag from the count
        {"quote in a comment", "<x><!-- ' -->" + ElementWithAttributes(100000) + "</x>", many},
        {"quote in CDATA", "<x><![CDATA[ \" ]]>" + ElementWithAttributes(100000) + "</x>", many},
        {"quote in a PI", "<?pi ' ?><x>" + ElementWithAttributes(100000) + "</x>", many},
        {"billion laughs", BillionLaughs(), subset},
        {"quadratic entity blow-up", EntityDocument(QString(4000, 'x'), 100000), subset},
        {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>", subset},
        // XML is case-sensitive: a lower-case doctype is no declaration, the parser refuses it
        {"lower-case doctype", "<!doctype r [<!ENTITY e \"x\">]><r>&e;</r>", ""},
        {"doctype without internal subset", "<!DOCTYPE r SYSTEM \"r[1].dtd\"><r a=\"[x]\"/>", nullptr},
        {"predefined and character entities", "<r a=\"&lt;&#65;&#x42;\"/>", nullptr},
        {"unbalanced end tags", "</a></a></a>" + NestedElements(TXML::MaxDepth), "End tag"},
    };
    for (const Case& c : cases) {
        TXML xml;
        const TXMLNode r = xml.loadRung(c.text);
        // A row with nullptr for error must load; every other row must fail.
        EXPECT_EQ(r.Ok(), c.error == nullptr) << c.what << ": " << xml.errorMessage().toStdString();
        if (c.error) {
            // The lower-case doctype row has an empty error, which every message contains, so for
            // it only the failure itself is checked.
            EXPECT_TRUE(xml.errorMessage().contains(QLatin1String(c.error))) << c.what << ": " << xml.errorMessage().toStdString();
        }
    }
}

TEST(XmlHostile, HugeAttributeLoads)
{
    const QString value(5 * 1000 * 1000, 'v');
    // A single attribute of five million characters stays within the limits and is read whole.
    const TXMLNode r = XMLLoadRung("<r a=\"" + value + "\"/>");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r["a"].size(), value.size());
}
