// Ladder files and the rung text of the clipboard: the writer's exact form,
// reading back to the same tree and the same bytes, variables resolving to
// project tags before constants and handles, damaged files.
#include "LadderTestFixture.h"

#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uPlatform.h"

#include <QRegularExpression>

namespace {

using Lines = std::vector<const char*>;

// A default rung whose contact series holds the given lines.
Lines rungWith(const Lines& contacts)
{
    Lines lines{"<Rung>", "  <Head Label=\"\"/>", "  <ContactSeries>"};
    lines.insert(lines.end(), contacts.begin(), contacts.end());
    lines.insert(lines.end(), {"  </ContactSeries>", "  <CoilSeries>", "    <Coil Type=\"0\" />", "  </CoilSeries>",
                               "  <Tail />", "</Rung>"});
    return lines;
}

// The bytes a new contact rung saves to, as SavingReplacesTheFileOrFailsLoudly checks.
const Lines DefaultRung = rungWith({"    <Contact Type=\"0\" />"});

// Markup characters are written as entities, and the spaces at both ends are kept. CR, LF and tab
// are character references, read back as the characters themselves. Each comment spans two lines,
// with the closing " />" on the second.
const Lines TwoComments = {
    "<Comment Comments=\"  a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;    \"",
    " />",
    "<Comment Comments=\"first&#13;&#10;second&#9;end\"",
    " />",
};

// A jump in the coil series to the rung's own label, beside a coil, and contacts nested as a
// parallel inside a series inside a parallel.
const Lines NestedRung = {
    "<Rung>",
    "  <Head Label=\"Loop\"/>",
    "  <ContactSeries>",
    "    <Parallel>",
    "      <Series>",
    "        <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />",
    "        <Parallel>",
    "          <Contact Type=\"0\" VarType=\"DI\" VarName=\"X2\" />",
    "          <Contact Type=\"1\" VarType=\"DO\" VarName=\"Y1\" />",
    "        </Parallel>",
    "      </Series>",
    "      <Contact Type=\"0\" VarType=\"DO\" VarName=\"Y2\" />",
    "    </Parallel>",
    "  </ContactSeries>",
    "  <CoilSeries>",
    "    <Parallel>",
    "      <Coil Type=\"0\" VarName=\"Y1\"/>",
    "      <Jump Label=\"Loop\" />",
    "    </Parallel>",
    "  </CoilSeries>",
    "  <Tail />",
    "</Rung>",
};

// Joins line lists in order, for files that hold several entries.
Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// dump is the expected Dump text of the tree read from lines, both on the first read and after
// saving and reading again.
struct RoundTripCase {
    const char* what;
    Lines lines;
    const char* dump;
};

// In the dump, @ marks a project tag, = a constant, & a handle and - no variable; an empty file is
// an empty program. A Const whose VarName names a project tag is kept as that tag, as @Limit
// shows.
const RoundTripCase RoundTripCases[] = {
    {"empty program", {}, ""},
    {"default rung", DefaultRung, "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)"},
    {"every contact and coil kind, a label",
     {
         "<Rung>",
         "  <Head Label=\"Start\"/>",
         "  <ContactSeries>",
         "    <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />",
         "    <Contact Type=\"1\" VarType=\"DI\" VarName=\"X2\" />",
         "    <Contact Type=\"2\" VarType=\"Virtual\" VarName=\"Counter\" />",
         "    <Contact Type=\"3\" VarType=\"DO\" VarName=\"Y1\" />",
         "  </ContactSeries>",
         "  <CoilSeries>",
         "    <Parallel>",
         "      <Coil Type=\"0\" VarName=\"Y1\"/>",
         "      <Coil Type=\"1\" VarName=\"Y2\"/>",
         "      <Coil Type=\"2\" VarName=\"Counter\"/>",
         "      <Coil Type=\"3\" VarName=\"Y1\"/>",
         "      <Coil Type=\"4\" VarName=\"Y2\"/>",
         "      <Coil Type=\"5\" VarName=\"Counter\"/>",
         "    </Parallel>",
         "  </CoilSeries>",
         "  <Tail />",
         "</Rung>",
     },
     "Rung(Head[Start] ContactSeries(Contact0@X1 Contact1@X2 Contact2@Counter Contact3@Y1) "
     "CoilSeries(Parallel(Coil0@Y1 Coil1@Y2 Coil2@Counter Coil3@Y1 Coil4@Y2 Coil5@Counter)) Tail)"},
    {"series and parallel nested, a jump", NestedRung,
     "Rung(Head[Loop] ContactSeries(Parallel(Series(Contact0@X1 Parallel(Contact0@X2 Contact1@Y1)) Contact0@Y2)) "
     "CoilSeries(Parallel(Coil0@Y1 Jump[Loop])) Tail)"},
    {"comments with markup characters, tabs and line breaks", TwoComments,
     "Comment[  a <b> & \"c\" 'd'    ]\nComment[first\r\nsecond\tend]"},
    {"constants, handles, a project constant",
     rungWith({
         "    <Contact Type=\"1\" VarType=\"Const\" Default=\"10\" />",
         "    <Contact Type=\"0\" VarType=\"Const\" Default=\"-2147483648\" />",
         "    <Contact Type=\"0\" VarType=\"Handle\" VarName=\"QGX_1_handle\" />",
         "    <Contact Type=\"0\" VarType=\"Const\" Default=\"950\" VarName=\"Limit\" />",
     }),
     "Rung(Head[] ContactSeries(Contact1=10 Contact0=-2147483648 Contact0&QGX_1_handle Contact0@Limit) "
     "CoilSeries(Coil0-) Tail)"},
    {"function blocks with gaps between pins, scan-I/O",
     rungWith({
         "    <Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON &amp; Co\" Rows=\"2\">",
         "      <Pin NO=\"0\" Name=\"IN\" VarType=\"DI\" VarName=\"X1\" />",
         "      <Pin NO=\"1\" Name=\"PT\" VarType=\"Const\" Default=\"100\" />",
         "      <Pin NO=\"3\" Name=\"ET\" VarType=\"Virtual\" VarName=\"Counter\" />",
         "    </Function>",
         "    <Function Name=\"SCAN\" Category=\"IO\" Type=\"ScanIO\" DisplayName=\"Scan\" Rows=\"1\">",
         "      <Pin NO=\"0\" Name=\"EN\" />",
         "      <Pin NO=\"1\" Name=\"H\" VarType=\"Handle\" VarName=\"RS232\" />",
         "    </Function>",
     }),
     "Rung(Head[] ContactSeries(Function[TON/Timer/TON & Co 3x2]{0:IN@X1 1:PT=100 3:ET@Counter} "
     "Function[SCAN/IO/Scan 3x1 ScanIO]{0:EN- 1:H&RS232}) CoilSeries(Coil0-) Tail)"},
    {"empty contact series, a coil added on the tail",
     {
         "<Rung>",
         "  <Head Label=\"\"/>",
         "  <ContactSeries>",
         "  </ContactSeries>",
         "  <CoilSeries>",
         "    <Coil Type=\"0\" VarName=\"Y1\"/>",
         "  </CoilSeries>",
         "  <Coil Type=\"4\" VarName=\"Y2\"/>",
         "  <Tail />",
         "</Rung>",
     },
     "Rung(Head[] ContactSeries() CoilSeries(Coil0@Y1) Coil4@Y2 Tail)"},
    {"rungs and comments in turn", concat({TwoComments, DefaultRung, NestedRung, TwoComments}),
     "Comment[  a <b> & \"c\" 'd'    ]\nComment[first\r\nsecond\tend]\n"
     "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)\n"
     "Rung(Head[Loop] ContactSeries(Parallel(Series(Contact0@X1 Parallel(Contact0@X2 Contact1@Y1)) Contact0@Y2)) "
     "CoilSeries(Parallel(Coil0@Y1 Jump[Loop])) Tail)\n"
     "Comment[  a <b> & \"c\" 'd'    ]\nComment[first\r\nsecond\tend]"},
};

} // namespace

// Each case must read without skipping anything, save to identical bytes and read back to the same
// tree, so reader and writer agree on every form listed.
TEST_F(LadderFileTest, EveryProgramReadsBackToTheSameTreeAndBytes)
{
    for (const RoundTripCase& c : RoundTripCases) {
        const QByteArray bytes = LdxBytes(c.lines);
        TLadderList list;
        load(list, bytes);
        EXPECT_EQ(Dump(&list), c.dump) << c.what;
        // Every case here is content the reader keeps whole, so nothing may be noted.
        EXPECT_FALSE(list.HasSkippedContent()) << c.what << ": " << list.SkippedContent.join('\n').toStdString();
        const QByteArray saved = SaveBytes(list);
        EXPECT_EQ(saved, bytes) << c.what;
        TLadderList back;
        // The saved bytes, read again, must give the same tree.
        load(back, saved, "Back.ldx");
        EXPECT_EQ(Dump(&back), c.dump) << c.what;
    }
}

// The program is built through editing calls. A function block and a third rung are added and then
// deleted again, so the expected text holds only what survives.
TEST_F(LadderFileTest, ProgramBuiltByEditingIsWrittenExactly)
{
    TLadderList list;
    // A rung created with text and no class becomes a comment; its markup characters are escaped
    // on save.
    list.NewRung(-1, "Motor <1> & \"pump\"");
    TLadderRung* rung = list.NewRung(LadderClass<TLadderContact>, -1);
    rung->Head()->RungLabel = "Go";
    rung->ContactSeries()->Items(0)->LadderVar = TLadderVar::CreateRef(tag("X1"));
    auto* coil = static_cast<TLadderCoil*>(rung->CoilSeries()->Items(0));
    coil->CoilType = 2;
    coil->LadderVar = TLadderVar::CreateRef(tag("Y1"));
    list.Calc();
    // A constant contact of 10, in parallel with the X1 contact.
    list.AddAt({1, 1}, LadderClass<TLadderContact>, ctParallel, itAfter)->LadderVar = TLadderVar::CreateConst(10);
    // A jump back to the rung's own label, in parallel with the coil.
    static_cast<TLadderJump*>(list.AddAt({2, 1}, LadderClass<TLadderJump>, ctParallel, itAfter))->JumpLabel = "Go";
    list.AddAt({1, 2}, LadderClass<TLadderContact>, ctParallel, itAfter);
    // A function block in series, removed again by the first DeleteAt.
    list.AddAt({1, 3}, LadderClass<TLadderFunctionBlock>, ctSerial, itAfter);
    list.NewRung(LadderClass<TLadderContact>, -1);
    ASSERT_TRUE(list.DeleteAt({2, 3}));  // the function block: its series unwraps
    ASSERT_TRUE(list.DeleteAt({0, 4}));  // the last rung, one row up now

    // Only the comment and one rung remain. The three contacts are wrapped in one Parallel
    // element, and the coil and jump in another.
    EXPECT_EQ(SaveBytes(list), LdxBytes({
                                   "<Comment Comments=\"Motor &lt;1&gt; &amp; &quot;pump&quot;\"",
                                   " />",
                                   "<Rung>",
                                   "  <Head Label=\"Go\"/>",
                                   "  <ContactSeries>",
                                   "    <Parallel>",
                                   "      <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />",
                                   "      <Contact Type=\"0\" VarType=\"Const\" Default=\"10\" />",
                                   "      <Contact Type=\"0\" />",
                                   "    </Parallel>",
                                   "  </ContactSeries>",
                                   "  <CoilSeries>",
                                   "    <Parallel>",
                                   "      <Coil Type=\"2\" VarName=\"Y1\"/>",
                                   "      <Jump Label=\"Go\" />",
                                   "    </Parallel>",
                                   "  </CoilSeries>",
                                   "  <Tail />",
                                   "</Rung>",
                               }));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is gone before the buffer is read.
        TLadderWriter w(&buffer);
        // An empty parallel block adds no element at all, so the committed buffer holds only the
        // UTF-8 byte order mark.
        TLadderParallelBlock().WriteData(w);  // an empty parallel block writes nothing
        w.Commit();
    }
    EXPECT_EQ(buffer.data(), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(LadderFileTest, VariablesResolveToProjectTagsBeforeConstantsAndHandles)
{
    TLadderList list;
    // Names resolve to project tags whatever VarType says, in any letter case and with spaces
    // trimmed, and the tag wins over a constant. Otherwise they read as constants, including a
    // VarType of "const", and a Default that is no number reads as 0. An unknown tag with no
    // constant leaves the contact with no variable, and a Const whose VarName names no tag falls
    // back to its Default.
    load(list, LdxBytes(rungWith({
                   "    <Contact Type=\"0\" VarType=\"Virtual\" VarName=\"x2\" />",
                   "    <Contact Type=\"0\" VarType=\"Handle\" VarName=\"RS485\" />",
                   "    <Contact Type=\"0\" VarType=\"Const\" Default=\"5\" VarName=\" Counter \" />",
                   "    <Contact Type=\"0\" VarType=\"Virtual\" VarName=\"X1\" />",
                   "    <Contact Type=\"0\" VarType=\"DI\" VarName=\"Gone\" />",
                   "    <Contact Type=\"0\" VarType=\"const\" Default=\"7\" />",
                   "    <Contact Type=\"0\" VarType=\"Const\" Default=\"seven\" />",
                   "    <Contact Type=\"0\" VarType=\"Const\" VarName=\"Gone\" Default=\"950\" />",
               })));
    EXPECT_EQ(Dump(&list), "Rung(Head[] ContactSeries(Contact0@X2 Contact0@RS485 Contact0@Counter Contact0@X1 "
                           "Contact0- Contact0=7 Contact0=0 Contact0=950) CoilSeries(Coil0-) Tail)");
    const auto* contacts = static_cast<TLadderRung*>(list.Items(0))->ContactSeries();
    EXPECT_EQ(contacts->Items(0)->LadderVar->IOItem(), tag("X2"));
    EXPECT_EQ(contacts->Items(3)->LadderVar->IOItem(), tag("X1"));  // the first of X1 and x1
    const PLadderVar constant = contacts->Items(5)->LadderVar;
    EXPECT_EQ(constant->IOName(), constant->UniqIOName());

    // Coils take project tags only.
    TLadderList coils;
    // Beyond dropping the constant, the handle and the unknown name, the coil resolves y2 to the
    // tag Y2 regardless of case.
    load(coils, LdxBytes({"<Rung>", "  <Head Label=\"\"/>", "  <ContactSeries>", "  </ContactSeries>",
                          "  <CoilSeries>", "    <Coil Type=\"0\" VarName=\"gone\"/>",
                          "    <Coil Type=\"1\" VarType=\"Const\" Default=\"3\" />",
                          "    <Coil Type=\"2\" VarType=\"Handle\" VarName=\"RS232\"/>",
                          "    <Coil Type=\"3\" VarName=\"y2\"/>", "  </CoilSeries>", "  <Tail />", "</Rung>"}));
    EXPECT_EQ(Dump(&coils), "Rung(Head[] ContactSeries() CoilSeries(Coil0- Coil1- Coil2- Coil3@Y2) Tail)");
}

TEST_F(LadderFileTest, DeletedTagsAreDroppedAndConstantsGetFreshNames)
{
    // The deleted tag is dropped on read; the contact keeps its kind 2 and has no variable.
    const QByteArray bytes = LdxBytes(rungWith({
        "    <Contact Type=\"2\" VarType=\"DI\" VarName=\"Gone\" />",
        "    <Contact Type=\"0\" VarType=\"Const\" Default=\"10\" />",
    }));
    TLadderList first, second;
    load(first, bytes);
    load(second, bytes);
    EXPECT_EQ(SaveBytes(first), LdxBytes(rungWith({
                                    "    <Contact Type=\"2\" />",
                                    "    <Contact Type=\"0\" VarType=\"Const\" Default=\"10\" />",
                                })));
    const auto constantOf = [](const TLadderList& l) {
        return static_cast<TLadderRung*>(l.Items(0))->ContactSeries()->Items(1)->LadderVar->IOName();
    };
    // Each read gives the constant a new name, so two reads of one file differ in it.
    EXPECT_NE(constantOf(first), constantOf(second));
}

TEST_F(LadderFileTest, ElementNamesInAnyCaseAndRepeatedPins)
{
    TLadderList list;
    // Element names match in any case, and a label's spaces are trimmed in the head and the jump
    // alike. Of the two pins in slot 0, the later one, B, is kept.
    load(list, LdxBytes({
                   "<rung>",
                   "  <HEAD Label=\" Top \"/>",
                   "  <contactseries>",
                   "    <PARALLEL>",
                   "      <contact Type=\"1\" VarType=\"DI\" VarName=\"X1\" />",
                   "      <SERIES><CONTACT Type=\"0\" /><Contact Type=\"0\" /></SERIES>",
                   "    </PARALLEL>",
                   "    <function Name=\"F\" Category=\"C\" DisplayName=\"D\" Rows=\"1\">",
                   "      <pin NO=\"0\" Name=\"A\" VarType=\"DI\" VarName=\"X1\" />",
                   "      <PIN NO=\"0\" Name=\"B\" />",
                   "    </function>",
                   "  </contactseries>",
                   "  <COILSERIES><coil Type=\"5\" VarName=\"Y1\"/><JUMP Label=\" Top \" /></COILSERIES>",
                   "  <tail />",
                   "</rung>",
                   "<COMMENT Comments=\"c\" />",
               }));
    EXPECT_EQ(Dump(&list), "Rung(Head[Top] ContactSeries(Parallel(Contact1@X1 Series(Contact0- Contact0-)) "
                           "Function[F/C/D 3x1]{0:B-}) CoilSeries(Coil5@Y1 Jump[Top]) Tail)\nComment[c]");
}

// A project tag of type Const is written with its name as well as its value,
// so that the link to the tag survives saving.
TEST_F(LadderFileTest, ProjectConstantsStayLinkedToTheirTag)
{
    TLadderList list;
    list.NewRung(LadderClass<TLadderFunctionBlock>, -1);
    // A block placed by NewRung, given one row and a pin in slot 0 bound to Limit, a project tag
    // of type Const with the value 950.
    auto* block = static_cast<TLadderFunctionBlock*>(static_cast<TLadderRung*>(list.Items(0))->ContactSeries()->Items(0));
    block->Rows = 1;
    block->PinList.Put(0, std::make_unique<TLadderPin>("PV", TLadderVar::CreateRef(tag("Limit"))));
    const QByteArray saved = SaveBytes(list);
    // Written with both Default and VarName, so reading it back finds the tag again; the block's
    // empty names dump as //.
    EXPECT_TRUE(saved.contains("<Pin NO=\"0\" Name=\"PV\" VarType=\"Const\" Default=\"950\" VarName=\"Limit\" />"));
    TLadderList back;
    load(back, saved);
    EXPECT_EQ(Dump(&back), "Rung(Head[] ContactSeries(Function[// 3x1]{0:PV@Limit}) CoilSeries(Coil0-) Tail)");
}

// ---- damaged files -----------------------------------------------------------------

namespace {

// levels empty Series blocks nested inside one another in one contact series; at 300 levels the
// reader refuses the file.
QByteArray deeplyNested(int levels)
{
    QByteArray open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<Series>";
        close += "</Series>";
    }
    return LdxBytes(rungWith({(open + close).constData()}));
}

struct DamagedCase {
    const char* what;
    QByteArray bytes;
    const char* reason;  // a part of the message
};

} // namespace

TEST_F(LadderFileTest, DamagedFilesRaiseAClearErrorAndChangeNothing)
{
    const QByteArray good = LdxBytes(DefaultRung);
    // reason is a part the message must contain, and an empty reason accepts any message. Numbers
    // too large for their type, kinds out of range, more than 64 rows and a document type with
    // entity declarations are each refused with an error.
    const DamagedCase cases[] = {
        {"truncated", good.left(good.size() / 2), "line"},
        {"empty file", QByteArray(), ""},
        {"not XML", "just some text", ""},
        {"another document", "<?xml version=\"1.0\"?>\r\n<Project Version=\"1.4\" />\r\n", "not <xml>"},
        {"rung without its parts", LdxBytes({"<Rung>", "  <ContactSeries />", "</Rung>"}), "A <Rung> must hold"},
        {"rung parts out of order",
         LdxBytes({"<Rung>", "<Head/>", "<CoilSeries/>", "<ContactSeries/>", "<Tail/>", "</Rung>"}), "A <Rung> must hold"},
        {"two heads", LdxBytes({"<Rung>", "<Head/>", "<ContactSeries/>", "<CoilSeries/>", "<Head/>", "<Tail/>", "</Rung>"}),
         "A <Rung> must hold"},
        {"huge contact kind", LdxBytes(rungWith({"    <Contact Type=\"99999999999999999999999\" />"})),
         "Type in <Contact> is out of range (0 to 3)"},
        {"contact kind out of range", LdxBytes(rungWith({"    <Contact Type=\"4\" />"})), "out of range (0 to 3)"},
        {"negative coil kind", LdxBytes({"<Rung>", "<Head/>", "<ContactSeries/>", "<CoilSeries><Coil Type=\"-1\" /></CoilSeries>",
                                         "<Tail/>", "</Rung>"}),
         "Type in <Coil> is out of range (0 to 5)"},
        {"huge rows", LdxBytes(rungWith({"    <Function Rows=\"2147483648\" />"})), "Rows in <Function>"},
        {"too many rows", LdxBytes(rungWith({"    <Function Rows=\"1000000\" />"})), "out of range (0 to 64)"},
        {"huge constant", LdxBytes(rungWith({"    <Contact Type=\"0\" VarType=\"Const\" Default=\"2147483648\" />"})),
         "Default in <Contact>"},
        {"entity declarations",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\r\n"
         "<xml><Comment Comments=\"&b;&b;&b;\" /></xml>\r\n",
         "internal subset"},
        {"nested too deep", deeplyNested(300), "deeper"},
    };
    for (const DamagedCase& c : cases) {
        TLadderList list;
        // The list holds a comment before the load, so a load that fails part way must leave it
        // exactly as it was.
        list.NewRung(-1, "kept");
        WriteTestFile(ldxPath(), c.bytes);
        try {
            list.LoadFromFile(ldxPath(), &project());
            // Reached only when LoadFromFile returns instead of throwing.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& e) {
            // Every message starts with the same heading and the file path, before the reason.
            EXPECT_TRUE(e.Message().startsWith("open ladder error!\n\n[" + ldxPath() + "]\n\n")) << c.what;
            EXPECT_TRUE(e.Message().contains(c.reason)) << c.what << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(Dump(&list), "Comment[kept]") << c.what;
    }
}

// ---- content the reader skips ---------------------------------------------------------

namespace {

struct SkippedCase {
    const char* what;
    Lines lines;       // of the file; its first line is line 3
    const char* dump;  // what was kept
    // The expected SkippedContent, in file order, each entry with its line number.
    QStringList notes;
};

// What a rungWith or rungHolding rung dumps to once the skipped line is gone.
const char* const DefaultDump = "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)";

// A rung whose own list holds the given line between its head and its series.
Lines rungHolding(const char* line)
{
    return {"<Rung>", "  <Head Label=\"\"/>", line, "  <ContactSeries>", "    <Contact Type=\"0\" />", "  </ContactSeries>",
            "  <CoilSeries>", "    <Coil Type=\"0\" />", "  </CoilSeries>", "  <Tail />", "</Rung>"};
}

// A rung with a block of two rows (four slots), or of none, holding the
// given pin lines.
Lines blockWith(const Lines& pins, bool withoutRows = false)
{
    Lines lines{withoutRows ? "    <Function Name=\"F\" Category=\"C\" DisplayName=\"D\" Rows=\"0\">"
                            : "    <Function Name=\"F\" Category=\"C\" DisplayName=\"D\" Rows=\"2\">"};
    for (const char* pin : pins)
        lines.push_back(pin);
    lines.push_back("    </Function>");
    return rungWith(lines);
}

const SkippedCase SkippedCases[] = {
    {"an unknown element at the top", concat({{"<Lamp Colour=\"red\" />"}, DefaultRung}), DefaultDump,
     {"Line 3: the unknown element <Lamp> in <xml>"}},
    {"an unknown element in a rung's own list", rungHolding("  <Lamp />"), DefaultDump,
     {"Line 5: the unknown element <Lamp> in <Rung>"}},
    {"an unknown element with children in a contact series",
     rungWith({"    <Lamp><Contact Type=\"1\" /></Lamp>", "    <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />"}),
     "Rung(Head[] ContactSeries(Contact0@X1) CoilSeries(Coil0-) Tail)",
     {"Line 6: the unknown element <Lamp> in <ContactSeries>"}},
    {"an unknown element in a parallel block",
     rungWith({"    <Parallel>", "      <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />", "      <Lamp />",
               "      <Contact Type=\"0\" VarType=\"DI\" VarName=\"X2\" />", "    </Parallel>"}),
     "Rung(Head[] ContactSeries(Parallel(Contact0@X1 Contact0@X2)) CoilSeries(Coil0-) Tail)",
     {"Line 8: the unknown element <Lamp> in <Parallel>"}},
    {"an unknown element in a function block",
     blockWith({"      <Pin NO=\"0\" Name=\"A\" VarType=\"DI\" VarName=\"X1\" />", "      <Lamp NO=\"1\" />"}),
     "Rung(Head[] ContactSeries(Function[F/C/D 3x2]{0:A@X1}) CoilSeries(Coil0-) Tail)",
     {"Line 8: <Lamp>, which cannot stand in <Function>"}},
    {"unknown elements inside a contact, a pin and a comment",
     concat({rungWith({"    <Contact Type=\"2\" VarType=\"DI\" VarName=\"X1\"><Lamp /></Contact>"}),
             {"<Comment Comments=\"c\"><Lamp /><Note /></Comment>"},
             blockWith({"      <Pin NO=\"1\" Name=\"B\"><Lamp /></Pin>"})}),
     "Rung(Head[] ContactSeries(Contact2@X1) CoilSeries(Coil0-) Tail)\nComment[c]\n"
     "Rung(Head[] ContactSeries(Function[F/C/D 3x2]{1:B-}) CoilSeries(Coil0-) Tail)",
     {"Line 6: <Lamp>, which <Contact> cannot hold", "Line 13: <Lamp>, which <Comment> cannot hold",
      "Line 13: <Note>, which <Comment> cannot hold", "Line 18: <Lamp>, which <Pin> cannot hold"}},
    {"elements that cannot stand where they are",
     concat({{"<Contact Type=\"0\" />"},
             rungWith({"    <Head Label=\"X\"/>", "    <Rung />", "    <Pin NO=\"0\" Name=\"IN\" />", "    <Comment Comments=\"c\" />",
                       "    <Contact Type=\"0\" />"}),
             blockWith({"      <Contact Type=\"0\" />"})}),
     "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)\n"
     "Rung(Head[] ContactSeries(Function[F/C/D 3x2]{}) CoilSeries(Coil0-) Tail)",
     {"Line 3: <Contact>, which cannot stand in <xml>", "Line 7: <Head>, which cannot stand in <ContactSeries>",
      "Line 8: <Rung>, which cannot stand in <ContactSeries>", "Line 9: the unknown element <Pin> in <ContactSeries>",
      "Line 10: <Comment>, which cannot stand in <ContactSeries>", "Line 22: <Contact>, which cannot stand in <Function>"}},
    // The pin list grows: a pin past the block's slots is kept for the
    // block's code, though a save writes only the slots.
    {"pins past the block's slots",
     blockWith({"      <Pin NO=\"0\" Name=\"A\" VarType=\"DI\" VarName=\"X1\" />",
                "      <Pin NO=\"6\" Name=\"G\" VarType=\"Const\" Default=\"5\" />",
                "      <Pin NO=\"4\" Name=\"E\" VarType=\"DO\" VarName=\"Y1\" />"}),
     "Rung(Head[] ContactSeries(Function[F/C/D 3x2]{0:A@X1 4:E@Y1 6:G=5}) CoilSeries(Coil0-) Tail)",
     {"Line 8: the pin G in slot 6, past the block's 4 slots (a save drops it)",
      "Line 9: the pin E in slot 4, past the block's 4 slots (a save drops it)"}},
    {"pins of a block without rows", blockWith({"      <Pin NO=\"0\" Name=\"A\" />", "      <Pin Name=\"B\" />"}, true),
     "Rung(Head[] ContactSeries(Function[F/C/D 3x0]{0:B-}) CoilSeries(Coil0-) Tail)",
     {"Line 7: the pin A in slot 0, past the block's 0 slots (a save drops it)",
      "Line 8: the pin B in slot 0, past the block's 0 slots (a save drops it)"}},
    // Slots no block can have would only grow the list: those pins are skipped.
    {"pins numbered past any block or below 0",
     blockWith({"      <Pin NO=\"128\" Name=\"A\" />", "      <Pin NO=\"2000000000\" Name=\"B\" />",
                "      <Pin NO=\"99999999999999999999\" Name=\"C\" />", "      <Pin NO=\"-1\" Name=\"D\" />",
                "      <Pin NO=\"127\" Name=\"E\" />"}),
     "Rung(Head[] ContactSeries(Function[F/C/D 3x2]{127:E-}) CoilSeries(Coil0-) Tail)",
     {"Line 7: <Pin> with NO=\"128\", outside 0 to 127", "Line 8: <Pin> with NO=\"2000000000\", outside 0 to 127",
      "Line 9: <Pin> with NO=\"99999999999999999999\", outside 0 to 127", "Line 10: <Pin> with NO=\"-1\", outside 0 to 127",
      "Line 11: the pin E in slot 127, past the block's 4 slots (a save drops it)"}},
};

} // namespace

// A well-formed file whose content the reader cannot keep whole is read
// without what it skips, the skipped content is noted on the program, and
// the program compiles to C: a build is not blocked by it.
TEST_F(LadderFileTest, ContentTheReaderCannotKeepIsSkippedNotedAndTheRestCompiles)
{
    // Each case reads without throwing, notes exactly the expected lines, and still compiles to C
    // with the function ladder_main_ldx, named from Main.ldx.
    for (const SkippedCase& c : SkippedCases) {
        SCOPED_TRACE(c.what);
        TLadderList list;
        ASSERT_NO_THROW(load(list, LdxBytes(c.lines)));
        EXPECT_EQ(Dump(&list), c.dump);
        EXPECT_EQ(list.SkippedContent, c.notes);
        EXPECT_TRUE(list.HasSkippedContent());
        TFStrings ss;
        ASSERT_NO_THROW(BuildLadder(ss, "Main.ldx", list, ladderContext()));
        EXPECT_TRUE(ss.Text().contains("\r\nBYTE ladder_main_ldx(BYTE en)\r\n"));
    }
}

// What was noted is what a save leaves out; clearing the program forgets it.
TEST_F(LadderFileTest, ASaveDropsWhatWasNoted)
{
    TLadderList list;
    // Two notes: the unknown <Lamp> at the top, and pin F in slot 5, past the block's four slots.
    load(list, LdxBytes(concat({{"<Lamp />"}, blockWith({"      <Pin NO=\"0\" Name=\"A\" />", "      <Pin NO=\"5\" Name=\"F\" />"})})));
    EXPECT_EQ(list.SkippedContent.size(), 2);
    // The save holds neither of them; the block keeps only its pin A.
    EXPECT_EQ(SaveBytes(list), LdxBytes(blockWith({"      <Pin NO=\"0\" Name=\"A\" />"})));
    list.Clear();
    EXPECT_FALSE(list.HasSkippedContent());
}

TEST_F(LadderFileTest, MissingFileIsAFileError)
{
    TLadderList list;
    // A file that is not there is reported as EFileError.
    EXPECT_THROW(list.LoadFromFile(ldxPath("Missing.ldx")), EFileError);
}

TEST_F(LadderFileTest, SavingReplacesTheFileOrFailsLoudly)
{
    // The old file is 5000 bytes, longer than the new text, so an exact match shows it was
    // replaced and not overwritten in part.
    WriteTestFile(ldxPath(), QByteArray(5000, 'x'));
    TLadderList list;
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.SaveToFile(ldxPath());
    EXPECT_EQ(ReadTestFile(ldxPath()), LdxBytes(DefaultRung));

    const QString blocker = ldxPath("not-a-folder");
    WriteTestFile(blocker, "x");
    // A path through a plain file cannot be created. The save throws EFileError and leaves that
    // file as it was.
    EXPECT_THROW(list.SaveToFile(blocker + "/Main.ldx"), EFileError);
    EXPECT_EQ(ReadTestFile(blocker), "x");
}

// ---- clipboard text ------------------------------------------------------------------

TEST_F(LadderFileTest, RungTextRoundTrip)
{
    TLadderList list;
    load(list, LdxBytes(concat({NestedRung, {TwoComments[0], TwoComments[1]}})));
    const std::vector<Lines> texts = {NestedRung, {TwoComments[0], TwoComments[1]}};
    // Each entry's clipboard bytes equal a file holding only that entry. Read back, as decoded
    // text or as UTF-8, they give a node with the same dump and no Owner.
    for (int i = 0; i < list.Count(); ++i) {
        const QByteArray bytes = TLadderList::SaveRungToStream(list.Items(i));
        EXPECT_EQ(bytes, LdxBytes(texts[size_t(i)]));
        for (const QString& text : {Platform::DecodeText(bytes), QString::fromUtf8(bytes)}) {
            const std::unique_ptr<TLadderNode> back = TLadderList::LoadRungFromStr(text, &project());
            EXPECT_EQ(Dump(back.get()), Dump(list.Items(i)));
            EXPECT_EQ(back ? back->Owner : nullptr, nullptr);
        }
    }
    // The entry is optimized before it is written.
    TLadderRung* rung = list.NewRung(LadderClass<TLadderContact>, -1);
    // The empty parallel block is dropped before writing, so the rung's text equals the default
    // rung.
    rung->ContactSeries()->AddChild(std::make_unique<TLadderParallelBlock>());
    EXPECT_EQ(TLadderList::SaveRungToStream(rung), LdxBytes(DefaultRung));
}

TEST_F(LadderFileTest, RungTextFromOtherSources)
{
    // Text that is not XML, or that holds no rung or comment, gives no node.
    EXPECT_FALSE(TLadderList::LoadRungFromStr("just text"));
    EXPECT_FALSE(TLadderList::LoadRungFromStr("<xml><Other /></xml>"));
    // The first entry the reader knows is taken, here the comment; the rung after it is not read.
    EXPECT_EQ(Dump(TLadderList::LoadRungFromStr("<xml><Other /><comment Comments=\"c\" /><Rung /></xml>").get()),
              "Comment[c]");
    // With the project given, the name x1 resolves to the tag X1.
    EXPECT_EQ(Dump(TLadderList::LoadRungFromStr(QString::fromUtf8(LdxBytes(rungWith(
                                                    {"    <Contact Type=\"3\" VarType=\"DI\" VarName=\"x1\" />"}))),
                                                &project())
                       .get()),
              "Rung(Head[] ContactSeries(Contact3@X1) CoilSeries(Coil0-) Tail)");
    try {
        // A rung missing its series is damaged: it raises an error rather than giving an empty
        // result.
        TLadderList::LoadRungFromStr("<xml><Rung><Head /></Rung></xml>");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("The ladder text is damaged.")) << e.Message().toStdString();
    }
}

// ---- the example program -------------------------------------------------------------

TEST_F(ProjectTest, DemoProgramReadsWithEveryVariableOnAProjectTag)
{
    // The shipped demo is copied so the test can open it, and it must hold exactly one program.
    TTestInstall::copyFromSource("examples/Demo", workPath("Demo"));
    openFile(workPath("Demo/Demo.hxp"));
    ASSERT_EQ(project().ProgramItems()->Count(), 1);
    const QString file = workPath("Demo/" + project().ProgramItems()->Program(0)->LadderName);
    TLadderList list;
    list.LoadFromFile(file, &project());
    ASSERT_GT(list.Count(), 0);
    QStringList loose;
    int pins = 0;
    // Collects any variable that is neither a constant nor dumped as a project tag (@).
    const auto check = [&](const PLadderVar& v) {
        if (v && !v->VarIsConst() && DumpVar(v)[0] != '@')
            loose << DumpVar(v);
    };
    list.Foreach([&](TLadderNode* n) {
        // Every contact and coil of the demo must have a variable.
        if (dynamic_cast<TLadderContact*>(n) || dynamic_cast<TLadderCoil*>(n)) {
            EXPECT_TRUE(n->LadderVar) << Dump(n).toStdString();
            check(n->LadderVar);
        }
        if (auto* f = dynamic_cast<TLadderFunctionBlock*>(n))
            for (int slot = 0; slot < f->PinList.Count(); ++slot)
                if (const TLadderPin* p = f->PinList.Items(slot); p && p->PinVar()) {
                    check(p->PinVar());
                    ++pins;
                }
    });
    EXPECT_TRUE(loose.isEmpty()) << loose.join(' ').toStdString();
    EXPECT_EQ(pins, 4);  // the counter's VarCount (6) is its bound pins plus 2
    // Saving reproduces the demo's file byte for byte.
    EXPECT_EQ(SaveBytes(list), ReadTestFile(file));
}
