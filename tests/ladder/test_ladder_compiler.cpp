// The ladder compiler: the generated C of a program byte for byte, rung
// numbers and the rung table around comments, jumps and their targets, edge
// contacts turning the next output coil into a pulse, both coil styles,
// series and parallel nesting, programs refused before any C is written, and
// the files of a project's programs with ladder.c.
#include "test_ladder_compiler_fixture.h"

#include "project/uErrors.h"

#include <QRegularExpression>
#include <sys/stat.h>

namespace {

// Ends every line, the last one too, with CRLF as the generated C does, so an empty list gives
// empty bytes and the expected text can be written one line per string.
QByteArray crlfLines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// The contact reads its tag as 0 or 1: ANDed into the power flow as it is, a
// value of 2 would not conduct.
const QByteArray WorkedExample = crlfLines({
    "#include \"velmaris.h\"",
    "",
    "",
    "static BYTE r0_s1_c0(BYTE en)",
    "{",
    "  if (!en) return 0;",
    "  return (VAR_VALUE(X1)?1:0);",
    "}",
    "",
    "static BYTE r0_s1(BYTE en)",
    "{",
    "  en &= r0_s1_c0(en);",
    "  return en;",
    "}",
    "",
    "static BYTE r0_s2_coil0(BYTE en)",
    "{",
    "  return (en);",
    "}",
    "",
    "static BYTE r0_s2(BYTE en)",
    "{",
    "      VAR_WRITE_DEVICE(Y1, r0_s2_coil0(en));",
    "  return en;",
    "}",
    "",
    "//@rung0",
    "static BYTE r0(BYTE en)",
    "{",
    "  en &= r0_s1(en);",
    "  return r0_s2(en);",
    "}",
    "//====================================",
    "",
    "static rung_func __rung_table[] =",
    "{",
    "  r0,",
    "};",
    "",
    "",
    "",
    "BYTE ladder_main_ldx(BYTE en)",
    "{",
    "  g_NextRung = 0;",
    "  while (g_NextRung < 1) {",
    "    __rung_table[g_NextRung++](en);",
    "\tif (g_NextRung < 0) break;",
    "  }",
    "  return 0;",
    "}",
    "",
});

// One rung: a kind 0 contact on X1 in the contact series and a kind 0 coil on Y1 in the coil
// series; the worked example, the refusal cases and the sources test all build from it.
const TLdxEntry WorkedRung = LdxRung({LdxContact(0, "X1")}, {LdxCoil(0, "Y1")});

// The body lines of a function (between "{" and "}").
QStringList body(const QStringList& lines, const QString& header)
{
    // FunctionLines gives the header, "{", the body lines and "}".
    const QStringList f = FunctionLines(lines, header);
    // Dropping the first two lines and the last leaves the body; a missing header yields
    // FunctionLines' single "<no …>" line, which is returned unchanged so a failed comparison
    // shows which function was absent.
    return f.size() >= 3 ? f.mid(2, f.size() - 3) : f;
}

// The inode number of the file at path, or 0 when stat fails, so a missing file compares as 0.
quint64 inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

} // namespace

TEST_F(LadderCompilerTest, WorkedExampleIsWrittenByteForByte)
{
    TLadderList list;
    load(list, LdxText({WorkedRung}));
    GenerateLadderFile(list, ldxPath(), ladderContext());
    // The file is the UTF-8 BOM, the include line and two empty lines, then the built text: rung
    // r0 has contact series s1 with contact c0 and coil series s2 with coil0, and the one-entry
    // table makes the scan loop stop at 1.
    EXPECT_EQ(ReadTestFile(workPath("P/ladder_main_ldx.c")), "\xEF\xBB\xBF" + WorkedExample);
}

TEST_F(LadderCompilerTest, ProgramsWithoutRungs)
{
    // With no entries there is neither a rung table nor a scan loop: the program function only
    // returns 0, and no include line appears because that is added only when the file is written.
    EXPECT_EQ(build({}), "\r\n\r\n\r\nBYTE ladder_main_ldx(BYTE en)\r\n{\r\n  return 0;\r\n}\r\n\r\n");
    // A comment-only program gets an empty table but still no loop; its C name is lowercased with
    // "." and "-" turned into "_", so Notes.v2-final.ldx gives ladder_notes_v2_final_ldx.
    EXPECT_EQ(build({LdxComment("only words")}, "Notes.v2-final.ldx"),
              "static rung_func __rung_table[] =\r\n{\r\n};\r\n\r\n\r\n\r\n"
              "BYTE ladder_notes_v2_final_ldx(BYTE en)\r\n{\r\n  return 0;\r\n}\r\n\r\n");
}

// Rungs are named by their index among all entries, the table holds rungs
// only, and a jump goes to the table index of the labelled rung.
TEST_F(LadderCompilerTest, CommentsShiftRungNamesButNotJumpTargets)
{
    // Entries 0 and 2 are comments, so the rungs are r1, r3 and r4 at table indexes 0, 1 and 2;
    // "LATER" finds the label "later" and " top " finds "Top", so labels match across case and
    // surrounding blanks.
    const QStringList lines = buildLines({
        LdxComment("start"),
        LdxRung({LdxContact(0, "X1")}, LdxBlock("Parallel", {LdxCoil(0, "Y1"), LdxJump("LATER")}), "Top"),
        LdxComment("middle"),
        LdxRung({LdxContact(0, "X2")}, {LdxCoil(0, "Y2")}, "later"),
        LdxRung({LdxContact(0, "X1")}, LdxBlock("Parallel", {LdxJump(" top "), LdxJump("nowhere")})),
    });
    const qsizetype table = lines.indexOf("static rung_func __rung_table[] =");
    // The table lists the rung functions in entry order and nothing for comments.
    EXPECT_EQ(lines.mid(table, 6), (QStringList{"static rung_func __rung_table[] =", "{", "  r1,", "  r3,", "  r4,", "};"}));
    // The loop bound is the count of rungs in the table, 3, not the 5 entries.
    EXPECT_TRUE(lines.contains("  while (g_NextRung < 3) {"));
    EXPECT_EQ(FunctionLines(lines, "static BYTE r3(BYTE en)"),
              (QStringList{"static BYTE r3(BYTE en)", "{", "  en &= r3_s1(en);", "  return r3_s2(en);", "}"}));
    EXPECT_EQ(lines[lines.indexOf("static BYTE r3(BYTE en)") - 1], "//@rung3");

    // A jump is named by its place in the parallel block (jump1 is the second element), and it
    // sets g_NextRung only when power reaches it; r3 is table index 1.
    EXPECT_EQ(body(lines, "static BYTE r1_s2_p0_jump1(BYTE en)"), (QStringList{"  if (en) g_NextRung = 1;", "  return en;"}));
    EXPECT_EQ(body(lines, "static BYTE r4_s2_p0_jump0(BYTE en)")[0], "  if (en) g_NextRung = 0;");
    // A label found on no rung gives -1, which the scan loop's "g_NextRung < 0" check turns into
    // leaving the loop.
    EXPECT_EQ(body(lines, "static BYTE r4_s2_p0_jump1(BYTE en)")[0], "  if (en) g_NextRung = -1;");
    // The coil's branch passes the power flow on; the jump's result is its own.
    EXPECT_EQ(body(lines, "static BYTE r1_s2_p0(BYTE en)"),
              (QStringList{"  BYTE result = 0;", "      VAR_WRITE_DEVICE(Y1, r1_s2_p0_coil0(en));", "    result |= en;",
                           "    result |= r1_s2_p0_jump1(en);", "  return result;"}));
    // When the parallel block holds a coil, the series calls it, ignores its result and passes en
    // on unchanged; in r4, whose block holds only jumps, the block's result is ANDed into en.
    EXPECT_EQ(body(lines, "static BYTE r1_s2(BYTE en)"), (QStringList{"  r1_s2_p0(en);", "  return en;"}));
    EXPECT_EQ(body(lines, "static BYTE r4_s2(BYTE en)"), (QStringList{"  en &= r4_s2_p0(en);", "  return en;"}));
}

TEST_F(LadderCompilerTest, ContactKinds)
{
    struct Case {
        int kind;
        const char* var;
        const char* read;
    };
    // Kinds 0 to 3 read the tag as it is, inverted, on its rising flag and on its falling flag; a
    // contact without a variable never conducts.
    const Case cases[] = {
        {0, "X1", "  return (VAR_VALUE(X1)?1:0);"},
        {1, "X1", "  return (!VAR_VALUE(X1));"},
        {2, "X1", "  return (VAR_FLAG_IS_RISING(X1)?1:0);"},
        {3, "X1", "  return (VAR_FLAG_IS_FALLING(X1)?1:0);"},
        {2, "", "  return 0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        // Each case compiles one rung whose only coil is a plain kind 0 coil on Y1, so only the
        // contact decides how it is written.
        const QStringList lines = buildLines({LdxRung({LdxContact(c.kind, c.var)}, {LdxCoil(0, "Y1")})});
        EXPECT_EQ(body(lines, "static BYTE r0_s1_c0(BYTE en)"), (QStringList{"  if (!en) return 0;", c.read}));
        // A contact without a variable is no edge: the coil writes plainly.
        EXPECT_EQ(body(lines, "static BYTE r0_s2(BYTE en)")[0],
                  c.kind >= 2 && *c.var ? (c.kind == 2 ? "      VAR_P_PULSE(Y1, r0_s2_coil0(en), false);"
                                                        : "      VAR_N_PULSE(Y1, r0_s2_coil0(en), false);")
                                        : "      VAR_WRITE_DEVICE(Y1, r0_s2_coil0(en));");
    }
}

TEST_F(LadderCompilerTest, ConstantContactDeclaresItsOwnRecord)
{
    // "=5" makes the fixture write a Const contact with Default 5.
    const QStringList lines = buildLines({LdxRung({LdxContact(0, "=5")}, {LdxCoil(0, "Y1")})});
    const QStringList c = body(lines, "static BYTE r0_s1_c0(BYTE en)");
    ASSERT_EQ(c.size(), 3) << c.join('\n').toStdString();
    // The record's name is C_ followed by hex digits the test does not fix, so it is captured and
    // then looked for in the read.
    const QRegularExpressionMatch m = QRegularExpression("^  const HVAR (C_[0-9a-f]+)=\\{5\\};$").match(c[0]);
    ASSERT_TRUE(m.hasMatch()) << c[0].toStdString();
    EXPECT_EQ(c[1], "  if (!en) return 0;");
    // The constant is read like a tag, through VAR_VALUE on that local record, after the enable
    // check.
    EXPECT_EQ(c[2], "  return (VAR_VALUE(" + m.captured(1) + ")?1:0);");
}

// Only the first output coil after an edge contact pulses; each rung starts
// without an edge.
TEST_F(LadderCompilerTest, EdgeContactTurnsTheNextOutputCoilIntoAPulse)
{
    // Rung 0 has a rising contact before two coils in parallel, rung 1 a falling contact before a
    // coil without a variable, rung 2 a plain contact before a kind 1 coil.
    const QStringList lines = buildLines({
        LdxRung({LdxContact(2, "X1")}, LdxBlock("Parallel", {LdxCoil(0, "Y1"), LdxCoil(1, "Y2")})),
        LdxRung({LdxContact(3, "X1")}, {LdxCoil(0, "")}),
        LdxRung({LdxContact(0, "X2")}, {LdxCoil(1, "Y2")}),
    });
    // Y1 pulses on the rising edge; Y2, the second coil, writes plainly.
    EXPECT_EQ(body(lines, "static BYTE r0_s2_p0(BYTE en)"),
              (QStringList{"  BYTE result = 0;", "      VAR_P_PULSE(Y1, r0_s2_p0_coil0(en), false);", "    result |= en;",
                           "      VAR_WRITE_DEVICE(Y2, r0_s2_p0_coil1(en));", "    result |= en;", "  return result;"}));
    // A kind 1 coil writes the inverse of the power flow.
    EXPECT_EQ(body(lines, "static BYTE r0_s2_p0_coil1(BYTE en)"), QStringList{"  return (!en);"});
    // A coil without a variable is still called but writes no tag.
    EXPECT_EQ(body(lines, "static BYTE r1_s2(BYTE en)"), (QStringList{"    r1_s2_coil0(en);", "  return en;"}));
    // Rung 2 starts without the edge of the rungs before it, so its coil writes plainly.
    EXPECT_EQ(body(lines, "static BYTE r2_s2(BYTE en)")[0], "      VAR_WRITE_DEVICE(Y2, r2_s2_coil0(en));");
}

TEST_F(LadderCompilerTest, SetResetAndPulseCoilsInBothStyles)
{
    struct Case {
        int kind;
        int ladderVersion;
        QStringList lines;
    };
    // Kinds 2 to 5 are set, reset, pulse and negative pulse; the cases show HMI_LD_VER 0 and -1
    // giving the plain style and 1 and 2 the flagged one, with the flag keeping a set or reset in
    // force after en drops.
    const Case cases[] = {
        {2, 0, {"    if (en) {", "         VAR_WRITE_DEVICE(Y1, 1);", "    }"}},
        {2, 1,
         {"    if (en || VAR_FLAG_IS_SET(Y1)) {", "         VAR_SET_FLAG(Y1, VAR_FLAG_SET);", "         VAR_WRITE_DEVICE(Y1, 1);",
          "    }"}},
        {3, 0, {"    if (en) {", "         VAR_WRITE_DEVICE(Y1, 0);", "    }"}},
        {3, 2,
         {"    if (en || VAR_FLAG_IS_RESET(Y1)) {", "         VAR_SET_FLAG(Y1, VAR_FLAG_RESET);",
          "         VAR_WRITE_DEVICE(Y1, 0);", "    }"}},
        {4, 0, {"    if (en) { VAR_SET_PULSE(Y1); }"}},
        {4, 1, {"    VAR_P_PULSE(Y1, en, true);"}},
        {5, -1, {"    if (en) { VAR_SET_NOT_PULSE(Y1); }"}},
        {5, 1, {"    VAR_N_PULSE(Y1, en, true);"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", HMI_LD_VER " << c.ladderVersion);
        // The version is read from the project when building, so it must be set before buildLines.
        project().HMI_LD_VER = c.ladderVersion;
        // The edge contact changes nothing: these coils write their tag directly.
        const QStringList lines = buildLines({LdxRung({LdxContact(2, "X1")}, {LdxCoil(c.kind, "Y1")})});
        EXPECT_EQ(body(lines, "static BYTE r0_s2(BYTE en)"), c.lines + QStringList{"  return en;"});
        // These coils write inside the series function itself, so no coil0 helper is emitted.
        EXPECT_FALSE(lines.contains("static BYTE r0_s2_coil0(BYTE en)"));
    }
}

TEST_F(LadderCompilerTest, SeriesAndParallelNesting)
{
    // A series of a kind 0 contact on X1 and a kind 1 contact on X2, nested as the first branch of
    // a parallel block.
    const QStringList branch = LdxBlock("Series", {LdxContact(0, "X1"), LdxContact(1, "X2")});
    const QStringList lines = buildLines({
        LdxRung(LdxBlock("Parallel", branch + QStringList{LdxContact(0, "Y1")}),
                LdxBlock("Parallel", {LdxCoil(0, "Y1"), LdxContact(0, "X2")})),
        LdxRung({}, {LdxCoil(0, "Y2")}),
    });
    // A series nested in a parallel is named by its index in the block (s0) and ANDs each of its
    // contacts in order.
    EXPECT_EQ(body(lines, "static BYTE r0_s1_p0_s0(BYTE en)"),
              (QStringList{"  en &= r0_s1_p0_s0_c0(en);", "  en &= r0_s1_p0_s0_c1(en);", "  return en;"}));
    // A parallel block ORs its branches from a zero result: the nested series is the first branch
    // and the contact on Y1 is c1.
    EXPECT_EQ(body(lines, "static BYTE r0_s1_p0(BYTE en)"),
              (QStringList{"  BYTE result = 0;", "    result |= r0_s1_p0_s0(en);", "  result |= r0_s1_p0_c1(en);",
                           "  return result;"}));
    EXPECT_EQ(body(lines, "static BYTE r0_s1(BYTE en)"), (QStringList{"  en &= r0_s1_p0(en);", "  return en;"}));
    // A contact may stand in parallel with a coil in the coil series; its reading is ORed in like
    // the coil's power flow.
    EXPECT_EQ(body(lines, "static BYTE r0_s2_p0(BYTE en)"),
              (QStringList{"  BYTE result = 0;", "      VAR_WRITE_DEVICE(Y1, r0_s2_p0_coil0(en));", "    result |= en;",
                           "  result |= r0_s2_p0_c1(en);", "  return result;"}));
    EXPECT_EQ(body(lines, "static BYTE r0_s2(BYTE en)"), (QStringList{"  r0_s2_p0(en);", "  return en;"}));
    // An empty contact series passes the power flow.
    EXPECT_EQ(body(lines, "static BYTE r1_s1(BYTE en)"), QStringList{"  return en;"});
}

// Programs whose C could not compile are refused, naming the rung as the
// designer numbers it; nothing is written.
TEST_F(LadderCompilerTest, ProgramsWhoseCCouldNotCompileAreRefused)
{
    struct Case {
        QList<TLdxEntry> entries;
        const char* message;
    };
    // The rung number counts every entry from 1, comments included: in the second case the comment
    // is entry 1, so the rung labelled Pulse is Rung 3 and its label follows in parentheses.
    const Case cases[] = {
        {{LdxRung({LdxContact(0, "X1")}, {LdxCoil(2, "")})}, "Rung 1: a set coil has no variable."},
        {{LdxComment("c"), WorkedRung, LdxRung({LdxContact(0, "X1")}, {LdxCoil(5, "")}, "Pulse")},
         "Rung 3 (Pulse): a negative pulse coil has no variable."},
        // The other branch of the jump's parallel block was deleted: the jump
        // is left directly in the coil series.
        {{LdxRung({LdxContact(0, "X1")}, LdxBlock("Parallel", {LdxJump("x")}))},
         "Rung 1: a jump stands in series; it must stand in parallel with an output."},
        {{LdxRung({LdxContact(0, "Limit")}, {LdxCoil(0, "Y1")})},
         "Rung 1: a contact cannot read it: its variable Limit is a constant definition, not a tag."},
        {{LdxRung({LdxContact(0, "&RS485conn")}, {LdxCoil(0, "Y1")})},
         "Rung 1: a contact cannot read it: its variable RS485conn is a handle, not a tag."},
        {{LdxRung({LdxContact(0, "X1")}, {LdxCoil(0, "Limit")})}, "Rung 1: a coil cannot write the constant 950."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TLadderList list;
        load(list, LdxText(c.entries));
        try {
            // The refusal must come before the file is opened, which the check after the catch
            // proves.
            GenerateLadderFile(list, ldxPath(), ladderContext());
            ADD_FAILURE() << "not refused";
        } catch (const ELadderCompile& e) {
            EXPECT_EQ(e.Message(), QString("The ladder program Main.ldx cannot be compiled.\n\n") + c.message);
        }
        // A refusal leaves no output file at all, not a partial one.
        EXPECT_FALSE(QFile::exists(workPath("P/ladder_main_ldx.c")));
    }
}

// A constant given in the designer's variable dialog (never read from a file).
TEST_F(LadderCompilerTest, CoilOnAConstantIsRefused)
{
    TLadderList list;
    load(list, LdxText({WorkedRung}));
    // The file form of a coil carries no constant, so the constant is put on the loaded coil
    // directly; it is the coil series' first item of the first entry.
    static_cast<TLadderRung*>(list.Items(0))->CoilSeries()->Items(0)->LadderVar = TLadderVar::CreateConst(3);
    TFStrings ss;
    EXPECT_THROW(BuildLadder(ss, "Main.ldx", list, ladderContext()), ELadderCompile);
    // Throwing leaves the in-memory output empty: no lines are added before the check fails.
    EXPECT_EQ(ss.Count(), 0);
}

// A variable's name (a project tag's, or a handle's from the file) that is
// no C identifier refuses the program: it would break the C or add to it.
TEST_F(LadderCompilerTest, VariablesWhoseNamesAreNoCIdentifiersAreRefused)
{
    // The tag's name is set to hold a newline, so the file's name, decoded from &#10;, still
    // resolves to a project tag and the check must be on the name itself.
    tag("Counter")->IOName = "Count\nint pwned;";
    // A function block whose pin IN takes a handle named "a b", standing in series after the
    // contact.
    const QString pinOnHandle = "<Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">"
                                "<Pin NO=\"0\" Name=\"IN\" VarType=\"Handle\" VarName=\"a b\" /></Function>";
    struct Case {
        TLdxEntry rung;
        const char* message;
    };
    // Control characters in a tag name and blanks in a handle name are each refused; the message
    // quotes the name as it is.
    const Case cases[] = {
        {LdxRung({LdxContact(0, "Count&#10;int pwned;")}, {LdxCoil(0, "Y1")}),
         "Rung 1: a contact cannot read it: the name of its variable \"Count\nint pwned;\" holds a control character."},
        {LdxRung({LdxContact(0, "X1")}, {LdxCoil(0, "Count&#10;int pwned;")}),
         "Rung 1: a coil cannot write it: the name of its variable \"Count\nint pwned;\" holds a control character."},
        {LdxRung({LdxContact(0, "X1"), pinOnHandle}, {LdxCoil(0, "Y1")}),
         "Rung 1: the pin IN of a function block cannot take its variable: the name \"a b\" holds a blank."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TLadderList list;
        load(list, LdxText({c.rung}));
        TFStrings ss;
        try {
            BuildLadder(ss, "Main.ldx", list, ladderContext());
            ADD_FAILURE() << "not refused";
        } catch (const ELadderCompile& e) {
            EXPECT_EQ(e.Message(), QString("The ladder program Main.ldx cannot be compiled.\n\n") + c.message);
        }
        // As with the other refusals, nothing reaches the output before the throw.
        EXPECT_EQ(ss.Count(), 0);
    }
}

// A function block's name stands in a comment line of the C: it cannot end
// the line or the comment.
TEST_F(LadderCompilerTest, AFunctionBlocksNameStaysInsideItsCommentLine)
{
    const QStringList lines = buildLines({LdxRung(
        {"<Function Name=\"TON&#10;int pwned; /* x */\\\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\" />"},
        {LdxCoil(0, "Y1")})});
    EXPECT_FALSE(lines.contains("int pwned; /* x */\\")) << lines.join('\n').toStdString();
    // The newline becomes a blank, "/" and "*" are split apart so no block comment can open or
    // close, and the trailing backslash is dropped so the line comment cannot run on into the next
    // line.
    EXPECT_TRUE(lines.contains("//@TON int pwned; / * x * /")) << lines.join('\n').toStdString();
}

class LadderSourcesTest : public LadderCompilerTest {
protected:
    // Replaces the project with one whose Program section lists one Ladder logic per name, in
    // order.
    void openPrograms(const QStringList& names)
    {
        QString programs = "\r\n  <Program>\r\n";
        for (const QString& name : names)
            programs += "    <Logic Type=\"Ladder\" Name=\"" + name + "\" />\r\n";
        // The open project is closed before the tree is initialised again, so each case starts
        // from a fresh project.
        Tdm().CloseProject();
        Tdm().InitProject(&tree);
        openText(ProjectXml(LadderProjectTags() + programs + "  </Program>"));
    }
};

TEST_F(LadderSourcesTest, EveryProgramAndLadderMainAreWrittenOnceUnchanged)
{
    // Main.ldx is given a file; Conveyor-2.LDX gets none.
    openPrograms({"Main.ldx", "Conveyor-2.LDX"});
    WriteTestFile(ldxPath(), LdxText({WorkedRung}));
    GenerateLadderSources(ladderContext());

    EXPECT_EQ(ReadTestFile(workPath("P/ladder_main_ldx.c")), "\xEF\xBB\xBF" + WorkedExample);
    // A program without a file compiles as an empty program.
    EXPECT_EQ(ReadTestFile(workPath("P/ladder_conveyor_2_ldx.c")),
              "\xEF\xBB\xBF#include \"velmaris.h\"\r\n\r\n\r\n\r\n\r\n\r\nBYTE ladder_conveyor_2_ldx(BYTE en)\r\n{\r\n"
              "  return 0;\r\n}\r\n\r\n");
    // ladder.c declares each program and calls them all in the order the project lists them,
    // returning 1.
    EXPECT_EQ(ReadTestFile(workPath("P/ladder.c")), "\xEF\xBB\xBF" + crlfLines({
                                                        "#include \"velmaris.h\"",
                                                        "",
                                                        "extern int ladder_main_ldx(int);",
                                                        "extern int ladder_conveyor_2_ldx(int);",
                                                        "",
                                                        "",
                                                        "BYTE ladder_main(BYTE en)",
                                                        "{",
                                                        "  ladder_main_ldx(en);",
                                                        "  ladder_conveyor_2_ldx(en);",
                                                        "  return 1;",
                                                        "}",
                                                        "",
                                                    }));

    const QStringList files = {"ladder.c", "ladder_main_ldx.c", "ladder_conveyor_2_ldx.c"};
    std::vector<quint64> before;
    for (const QString& f : files)
        before.push_back(inode(workPath("P/" + f)));
    // A second run over unchanged programs must leave every file in place: each inode number is
    // compared with the one taken before.
    GenerateLadderSources(ladderContext());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(inode(workPath("P/" + files[int(i)])), before[i]) << files[int(i)].toStdString() << " was rewritten";
}

TEST_F(LadderSourcesTest, ProgramNamesThatMakeNoOrTheSameCNameAreRefused)
{
    struct Case {
        QStringList programs;
        const char* message;
    };
    const Case cases[] = {
        {{"a-b.ldx", "A.B.ldx"}, "Two ladder programs have the C name a_b_ldx: rename one of them (A.B.ldx)."},
        {{"my program.ldx"},
         "The ladder program my program.ldx cannot be compiled: its file name does not make a C name (use letters, "
         "digits, \"_\", \".\" and \"-\")."},
        {{"x.ldx", "Main"},
         "The ladder program Main cannot be compiled: its C name ladder_main is the scan of all programs (give the file "
         "an extension)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        openPrograms(c.programs);
        try {
            GenerateLadderSources(ladderContext());
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The names are checked before any file is written, so not even ladder.c exists after a
        // refusal.
        EXPECT_TRUE(QDir(workPath("P")).entryList({"*.c"}).isEmpty());
    }
}
