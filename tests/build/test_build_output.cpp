// The output judge, line by line: every line of make's output that gives a
// row of the results list or decides success, with the rows it gives. Most
// lines are what the installation's make, gcc and ld printed for a project
// with a fault (kept in data/make_output, run again by
// test_build_output_tools.cpp); the rest are the forms of other make and
// compiler versions that the judge also knows.
#include "BuildOutputTesting.h"

#include "CaseName.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Project = CapturedRoot + QStringLiteral("Projects/Faults/");
const char* const MakeOverviewFailed = "make: *** [/home/user/Velmaris/bin/Profiles/Shared/panel.mk:50: _Overview.o] Error 1";
const char* const MakePumpsFailed = "make: *** [/home/user/Velmaris/bin/Profiles/Shared/panel.mk:50: pumps.o] Error 1";
const char* const MakeLinkFailed = "make: *** [makefile:12: Faults.axf] Error 1";
const char* const LinkerFailed = "collect2: error: ld returned 1 exit status";
const char* const Success = "Congratulation! Velmaris of Tolvek builds successfully.";

const TBuildResult LinkError1 = {"", "error", "link", "link error 1"};

struct TLineCase {
    const char* Capture;  // the kept output that holds the line; null: not printed by this installation
    const char* Line;     // trimmed
    bool Success;         // the line alone makes a successful build
    std::vector<TBuildResult> Rows;
};

const TLineCase LineCases[] = {
    // A complete build.
    {"clean", Success, true, {}},
    // gcc: "file:line:column: type: message"; the message keeps its leading blank.
    {"syntax_error", "__overview.h:6:35: error: expected ';' before '}' token", false,
     {{"6", "error", "__overview.h", " expected ';' before '}' token"}}},
    {"syntax_error", MakeOverviewFailed, false, {LinkError1}},
    {"conflicting_types", "pumps.c:6:6: error: conflicting types for 'StartPumps'; have 'void(long int)'", false,
     {{"6", "error", "pumps.c", " conflicting types for 'StartPumps'; have 'void(long int)'"}}},
    {"conflicting_types", "pumps.h:6:6: note: previous declaration of 'StartPumps' with type 'void(int)'", false,
     {{"6", "note", "pumps.h", " previous declaration of 'StartPumps' with type 'void(int)'"}}},
    {"conflicting_types", MakePumpsFailed, false, {LinkError1}},
    {"warning_and_note",
     "__overview.h:6:14: warning: passing argument 1 of 'StartPumps' makes integer from pointer without a cast "
     "[-Wint-conversion]",
     false,
     {{"6", "warning", "__overview.h",
       " passing argument 1 of 'StartPumps' makes integer from pointer without a cast [-Wint-conversion]"}}},
    {"warning_and_note", "./pumps.h:6:21: note: expected 'int' but argument is of type 'char *'", false,
     {{"6", "note", "./pumps.h", " expected 'int' but argument is of type 'char *'"}}},
    // A header that is not found stops the compiler: "fatal error" is two words.
    {"missing_header", "pumps.c:3:10: fatal error: curves.h: No such file or directory", false,
     {{"3", "fatal error", "pumps.c", " curves.h: No such file or directory"}}},
    // ld names the source line of the reference.
    {"undefined_reference", "/home/user/Velmaris/Projects/Faults/__overview.h:6: undefined reference to `StopPumps'", false,
     {{"6", "undefined reference", Project + "__overview.h", "StopPumps"}}},
    {"undefined_reference", LinkerFailed, false, {{"", "error", "collect2", " ld returned 1 exit status"}}},
    {"undefined_reference", MakeLinkFailed, false, {LinkError1}},
    // From data ld puts its own name and the object in front of the source.
    {"undefined_reference_from_data",
     "/usr/lib/gcc/arm-none-eabi/12.2.1/../../../arm-none-eabi/bin/ld: "
     "_Overview.o:/home/user/Velmaris/Projects/Faults/__overview.h:4: undefined reference to `StopPumps'",
     false,
     {{"4", "undefined reference", Project + "__overview.h", "StopPumps"}}},
    // The second definition, then where the first one is.
    {"multiple_definition",
     "/home/user/Velmaris/Projects/Faults/pumps.c:9: multiple definition of `StartPumps'; "
     "_Overview.o:/home/user/Velmaris/Projects/Faults/__overview.h:11: first defined here",
     false,
     {{"9", "multiple definition", Project + "pumps.c", "StartPumps"},
      {"11", "note", Project + "__overview.h", " first defined here"}}},
    {"region_overflow",
     "/usr/lib/gcc/arm-none-eabi/12.2.1/../../../arm-none-eabi/bin/ld: region `EXTFLASH' overflowed by 319936 bytes",
     false,
     {{"", "error", "link", "region EXTFLASH overflowed by 319936 bytes"}}},
    // make stops before it builds anything.
    {"missing_source", "make: *** No rule to make target 'pumps.c', needed by 'pumps.o'.  Stop.", false,
     {{"", "error", "make", "No rule to make target 'pumps.c', needed by 'pumps.o'."}}},
    {"no_makefile", "make: *** No targets specified and no makefile found.  Stop.", false,
     {{"", "error", "make", "No targets specified and no makefile found."}}},
    {"makefile_error", "makefile:12: *** missing separator (did you mean TAB instead of 8 spaces?).  Stop.", false,
     {{"12", "error", "makefile", "missing separator (did you mean TAB instead of 8 spaces?)."}}},
    // gcc quotes a source line that holds the success text: alone it reads
    // as success, but make's failure in the same output decides.
    {"success_text_quoted", "6 |   LabelTextSet(&Status, \"Congratulation! Velmaris of Tolvek builds successfully.\");",
     true, {}},
    {"success_text_quoted", "__overview.h:6:17: error: 'Status' undeclared (first use in this function)", false,
     {{"6", "error", "__overview.h", " 'Status' undeclared (first use in this function)"}}},
    {"success_text_quoted", "/home/user/Velmaris/include/hmi_widgets.h:80:74: note: in definition of macro 'LabelTextSet'",
     false,
     {{"80", "note", CapturedRoot + "include/hmi_widgets.h", " in definition of macro 'LabelTextSet'"}}},
    {"success_text_quoted",
     "__overview.h:6:17: note: each undeclared identifier is reported only once for each function it appears in", false,
     {{"6", "note", "__overview.h", " each undeclared identifier is reported only once for each function it appears in"}}},

    // Other forms.
    {nullptr, "main.c:12:5: error: expected ';' before 'return'", false,
     {{"12", "error", "main.c", " expected ';' before 'return'"}}},
    {nullptr, "main.c:7: warning: unused variable 'i'", false, {{"7", "warning", "main.c", " unused variable 'i'"}}},
    // An older ld names the object file, and no line.
    {nullptr, "main.o:main.c:(.text.main+0x12): undefined reference to `hmi_Start'", false,
     {{"1", "undefined reference", "main.o", "hmi_Start"}}},
    {nullptr, "make.exe: *** [all] Error 2", false, {{"", "error", "link", "link error 2"}}},
    {nullptr, "make[1]: *** [frames.mk:3: _Overview.o] Error 2", false, {{"", "error", "link", "link error 2"}}},
    // Parallel make waits for the other jobs after a failure: the failure has its own line.
    {nullptr, "make: *** Waiting for unfinished jobs....", false, {}},
    {nullptr, "Program Image Built!", true, {}},
    // The success text decides the line, whatever else it holds.
    {nullptr, "main.c:3:1: warning: Congratulation! Velmaris of Tolvek builds successfully.", true, {}},
};

// The kept outputs and whether the build they come from succeeded.
const std::pair<const char*, bool> Captures[] = {
    {"clean", true},
    {"syntax_error", false},
    {"missing_header", false},
    {"warning_and_note", true},
    {"conflicting_types", false},
    {"undefined_reference", false},
    {"undefined_reference_from_data", false},
    {"multiple_definition", false},
    {"region_overflow", false},
    {"missing_source", false},
    {"makefile_error", false},
    {"no_makefile", false},
    {"success_text_quoted", false},
};

void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.Line; }

QStringList trimmedLines(const QString& AOutput)
{
    QStringList lines;
    for (const QString& line : AOutput.split(QLatin1Char('\n')))
        lines << line.trimmed();
    return lines;
}

const TLineCase* lineCase(const QString& ALine)
{
    for (const TLineCase& c : LineCases)
        if (ALine == QLatin1String(c.Line))
            return &c;
    return nullptr;
}

class OutputLine : public ::testing::TestWithParam<TLineCase> {};

} // namespace

TEST_P(OutputLine, GivesItsRows)
{
    const TLineCase& c = GetParam();
    const TBuildResults results = Judged(QString::fromUtf8(c.Line));
    EXPECT_EQ(results.Success, c.Success);
    EXPECT_EQ(results.Rows, c.Rows);
    if (c.Capture) {
        EXPECT_TRUE(trimmedLines(ReadCapture(QLatin1String(c.Capture))).contains(QString::fromUtf8(c.Line)))
            << "not in make_output/" << c.Capture;
    }
}

INSTANTIATE_TEST_SUITE_P(Judge, OutputLine, ::testing::ValuesIn(LineCases), [](const auto& info) {
    return std::to_string(info.index) + "_" + TestCaseName(info.param.Capture ? info.param.Capture : "other");
});

// A whole output gives the rows of its lines in order; its other lines
// (progress, quoted source, include chains) give none.
TEST(JudgeBuildOutput, GivesTheRowsOfEveryLineOfAKeptOutput)
{
    for (const auto& [capture, success] : Captures) {
        SCOPED_TRACE(capture);
        const QString output = ReadCapture(QLatin1String(capture));
        ASSERT_FALSE(output.isEmpty());
        std::vector<TBuildResult> rows;
        for (const QString& line : trimmedLines(output))
            if (const TLineCase* c = lineCase(line))
                rows.insert(rows.end(), c->Rows.begin(), c->Rows.end());
            else
                EXPECT_TRUE(Judged(line).Rows.empty() && !Judged(line).Success) << line.toStdString();
        const TBuildResults results = Judged(output);
        EXPECT_EQ(results.Success, success);
        EXPECT_EQ(results.Rows, rows);
    }
}

TEST(JudgeBuildOutput, KnowsEveryKeptOutput)
{
    QStringList listed;
    for (const auto& [capture, success] : Captures)
        listed << QLatin1String(capture) + QStringLiteral(".txt");
    listed.sort();
    EXPECT_EQ(QDir(QFileInfo(CapturePath(QStringLiteral("clean"))).path()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name),
              listed);
}

// Without warnings shown, warnings and the notes that explain them give no
// row; errors, their notes and success are judged as ever.
TEST(JudgeBuildOutput, LeavesOutWarningsAndTheirNotesWhenWarningsAreNotShown)
{
    const TBuildResults warning = Judged(ReadCapture(QStringLiteral("warning_and_note")), false);
    EXPECT_TRUE(warning.Success);
    EXPECT_TRUE(warning.Rows.empty());
    EXPECT_EQ(warning.Warnings, 0);

    const QString errorAndNote = ReadCapture(QStringLiteral("conflicting_types"));
    EXPECT_EQ(Judged(errorAndNote, false).Rows, Judged(errorAndNote).Rows);
    EXPECT_FALSE(Judged(errorAndNote, false).Success);

    // A note after a hidden warning is hidden, one after the next error is not.
    const TBuildResults mixed = Judged(
        "a.c:1:1: warning: w\na.c:2:1: note: n1\na.c:3:1: error: e\na.c:4:1: note: n2\n" + QString::fromUtf8(Success), false);
    EXPECT_EQ(mixed.Rows, (std::vector<TBuildResult>{{"3", "error", "a.c", " e"}, {"4", "note", "a.c", " n2"}}));
    EXPECT_TRUE(mixed.Success);
}

// Notes explain another row: they count neither as warnings nor as errors.
TEST(JudgeBuildOutput, CountsWarningsAndErrors)
{
    const TBuildResults shown = Judged(ReadCapture(QStringLiteral("warning_and_note")));
    EXPECT_EQ(shown.Warnings, 1);
    EXPECT_EQ(shown.Errors, 0);
    const TBuildResults failed = Judged(ReadCapture(QStringLiteral("multiple_definition")));
    EXPECT_EQ(failed.Warnings, 0);
    EXPECT_EQ(failed.Errors, 3);  // the definition, collect2, make
}

// A new judgement starts empty; output without the success text (nothing,
// or a tool that could not start) is a failed build.
TEST(JudgeBuildOutput, StartsAfreshAndFailsWithoutTheSuccessLine)
{
    TBuildResults results;
    JudgeBuildOutput(ReadCapture(QStringLiteral("syntax_error")), results);
    ASSERT_FALSE(results.Rows.empty());
    JudgeBuildOutput(QString(), results);
    EXPECT_FALSE(results.Success);
    EXPECT_TRUE(results.Rows.empty());
    EXPECT_EQ(results.Errors, 0);
    // CR LF line ends (the console's) and blanks around the lines.
    JudgeBuildOutput(QStringLiteral("  main.c:2:1: error: x \r\n\r\n\t") + QString::fromUtf8(Success) + QStringLiteral("\r\n"),
                     results);
    EXPECT_TRUE(results.Success);
    EXPECT_EQ(results.Rows, (std::vector<TBuildResult>{{"2", "error", "main.c", " x"}}));
}

// Damaged output: an endless line is judged by its beginning, in about the
// time of a short one (every expression searches every position of a line).
TEST(JudgeBuildOutput, JudgesAnEndlessLineByItsBeginning)
{
    const QString junk = QStringLiteral("make: *** [").repeated(200000);
    const QString diagnostic = QStringLiteral("main.c:3:1: error: ") + QString(100000, QLatin1Char('x'));
    const TBuildResults results = Judged(junk + QLatin1Char('\n') + diagnostic + QLatin1Char('\n') + QString::fromUtf8(Success));
    ASSERT_EQ(results.Rows.size(), 1u);
    EXPECT_EQ(results.Rows[0].Line, "3");
    EXPECT_EQ(results.Rows[0].File, "main.c");
    EXPECT_EQ(results.Rows[0].Message, QLatin1Char(' ') + QString(2048 - 19, QLatin1Char('x')));
    EXPECT_TRUE(results.Success);
}
