// The output judge against what the installation's tools really print: a
// small project (a ZNT-7000, pictures in the external flash) built with make
// and the cross tools, as it is and with each fault that users make. The
// output of each build is kept in data/make_output, where
// test_build_output.cpp checks the rows the judge makes of it line by line;
// here the builds run again and must still print the lines that give rows.
#include "../render/PanelBuildFixture.h"
#include "BuildOutputTesting.h"

#include <QProcessEnvironment>

namespace {

// A change of one file of the rendered project: From replaced by To; From
// empty: To appended; To null: the file deleted.
struct TEdit {
    const char* File;
    const char* From;
    const char* To;
};

struct TFault {
    const char* Name;  // of the kept output
    std::vector<TEdit> Edits;
};

const char* const Handler = "StartPumps(VAR_VALUE(PumpSpeed));";
const TEdit DeclareStopPumps = {"pumps.h", "void StartPumps(int speed);", "void StartPumps(int speed);\nvoid StopPumps(void);"};

const TFault Faults[] = {
    {"clean", {}},
    // A handler's statement without its semicolon.
    {"syntax_error", {{"__overview.h", Handler, "StartPumps(VAR_VALUE(PumpSpeed))"}}},
    // A header that is not there.
    {"missing_header", {{"pumps.c", "#include \"pumps.h\"", "#include \"pumps.h\"\n#include \"curves.h\""}}},
    // Text passed for a number: a warning and the note that shows the declaration.
    {"warning_and_note", {{"__overview.h", Handler, "StartPumps(\"fast\");"}}},
    // A definition that does not match its declaration: an error and a note.
    {"conflicting_types", {{"pumps.c", "void StartPumps(int speed)", "void StartPumps(long speed)"}}},
    // A function that is declared and called but defined nowhere.
    {"undefined_reference", {DeclareStopPumps, {"__overview.h", Handler, "StopPumps();"}}},
    // The same function in a table of functions: a reference from data.
    {"undefined_reference_from_data",
     {DeclareStopPumps,
      {"__overview.h", "void Overview3OnShow()", "void (*g_pfnPumpActions[])(void) = {StopPumps, 0};\n\nvoid Overview3OnShow()"},
      {"__overview.h", Handler, "g_pfnPumpActions[VAR_VALUE(PumpSpeed)]();"}}},
    // A function that two files define.
    {"multiple_definition", {{"__overview.h", "", "\nvoid StartPumps(int speed)\n{\n}\n"}}},
    // A picture too large for the external flash (imagedata.c holds the pictures).
    {"region_overflow", {{"imagedata.c", "", "const unsigned char pucImage_Photo[15000000] = {1};\n"}}},
    // A source file of the project that is gone.
    {"missing_source", {{"pumps.c", "", nullptr}}},
    // A makefile that make cannot read (a recipe indented with blanks).
    {"makefile_error", {{"makefile", "\t$(call link_image", "        $(call link_image"}}},
    // A folder that was never rendered.
    {"no_makefile", {{"makefile", "", nullptr}}},
    // A handler that shows the success text, with an error in that line:
    // gcc quotes the line.
    {"success_text_quoted",
     {{"__overview.h", Handler, "LabelTextSet(&Status, \"Congratulation! Velmaris of Tolvek builds successfully.\");"}}},
};

class BuildOutputOfTools : public PanelBuildTest {
protected:
    void SetUp() override
    {
        PanelBuildTest::SetUp();
        if (IsSkipped())
            return;
        GlobalQV().Clear();
        ASSERT_NO_FATAL_FAILURE(renderCopy(QStringLiteral("tests/build/data/Faults"), QStringLiteral("Faults")));
        writeMissingSources(projectDir());
    }

    // make's output after the fault's edits, with the installation root as
    // the kept output names it; the files are put back afterwards.
    QString makeWith(const TFault& AFault)
    {
        std::map<QString, QByteArray> original;
        for (const TEdit& edit : AFault.Edits) {
            const QString path = projectDir() + edit.File;
            const QByteArray text = ReadTestFile(path);
            original.try_emplace(path, text);
            if (!edit.To)
                QFile::remove(path);
            else if (!*edit.From)
                WriteTestFile(path, text + edit.To);
            else {
                EXPECT_TRUE(text.contains(edit.From)) << edit.File << ": " << edit.From;
                WriteTestFile(path, QByteArray(text).replace(edit.From, edit.To));
            }
        }
        const QString output = make().lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        for (const auto& [path, text] : original)
            WriteTestFile(path, text);
        return QString(output).replace(rootPath(QString()), CapturedRoot);
    }
};

// The lines of the kept output that give a row or decide success.
QStringList judgedLines(const QString& AOutput)
{
    QStringList lines;
    for (const QString& line : AOutput.split(QLatin1Char('\n')))
        if (const TBuildResults r = Judged(line); r.Success || !r.Rows.empty())
            lines << line;
    return lines;
}

} // namespace

// Set VELMARIS_CAPTURE_DIR to a folder to have the outputs written there
// (to keep them anew after a change of the tools or of the project).
TEST_F(BuildOutputOfTools, PrintTheKeptLinesForEveryFault)
{
    const QString captureDir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMARIS_CAPTURE_DIR"));
    for (const TFault& fault : Faults) {
        SCOPED_TRACE(fault.Name);
        const QString live = makeWith(fault);
        if (!captureDir.isEmpty())
            WriteTestFile(captureDir + QLatin1Char('/') + fault.Name + QStringLiteral(".txt"), live.toUtf8());
        const QString kept = ReadCapture(QLatin1String(fault.Name));
        const QStringList liveLines = live.split(QLatin1Char('\n'));
        for (const QString& line : judgedLines(kept))
            EXPECT_TRUE(liveLines.contains(line)) << "no longer printed: " << line.toStdString() << "\nmake printed:\n"
                                                  << live.toStdString();
        const TBuildResults expected = Judged(kept);
        const TBuildResults actual = Judged(live);
        EXPECT_EQ(actual.Success, expected.Success);
        EXPECT_EQ(actual.Rows, expected.Rows);
    }
}
