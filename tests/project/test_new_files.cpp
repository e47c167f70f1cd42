// The new-project wizard's names and checks, and what the dialogs that add
// programs and files do to the project and its folder.
#include "ProjectTestFixture.h"

#include "project/ULang.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uNewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The byte-order mark that each empty file created by the dialogs holds as its whole content.
const QByteArray Bom("\xEF\xBB\xBF");
}

TEST(NewProjectNames, ProjectFileLiesInAFolderNamedLikeTheProject)
{
    EXPECT_EQ(NewProjectFileName("/p/Projects", "Pump"), "/p/Projects/Pump/Pump.hxp");
    // A trailing separator on the location does not double it.
    EXPECT_EQ(NewProjectFileName("/p/Projects/", "Pump"), "/p/Projects/Pump/Pump.hxp");
}

TEST(NewProjectNames, TypedNameBecomesAnIdentifier)
{
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {
        {"my pump", "my_pump"}, {"2pump", "_pump"}, {"  Pump  ", "Pump"},
        {"a-b.c", "a_b_c"},     {"   ", ""},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewProjectName(c.typed), c.name) << c.typed;
}

TEST(NewProjectNames, ModelFamilyFromTheModelName)
{
    // Model names of the family tested first give 0 in any letter case; any other name, even the
    // empty one, gives 1.
    EXPECT_EQ(ModelSeries("ZNT-7000"), 0);
    EXPECT_EQ(ModelSeries("znt-2800"), 0);
    EXPECT_EQ(ModelSeries("ZNV-4300"), 1);
    EXPECT_EQ(ModelSeries(""), 1);
}

TEST(NewProjectNames, OrientationMovesToTheFirstOneTheModelAllows)
{
    // When the checked orientation is not allowed, the first allowed one in the order portrait,
    // portrait flip, landscape, landscape flip is taken; an empty allowed set gives hoNone.
    const QSet<THMIOrient> all{hoPortrait, hoPortraitFlip, hoLandscape, hoLandscapeFlip};
    const struct {
        THMIOrient checked;
        QSet<THMIOrient> allowed;
        THMIOrient kept;
    } cases[] = {
        {hoLandscape, {hoPortrait, hoPortraitFlip}, hoPortrait},
        {hoLandscapeFlip, {hoPortraitFlip, hoLandscape}, hoPortraitFlip},
        {hoPortrait, {hoLandscape}, hoLandscape},
        {hoLandscapeFlip, all, hoLandscapeFlip},
        {hoNone, {hoLandscape, hoLandscapeFlip}, hoLandscape},
        {hoLandscape, {}, hoNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllowedOrient(c.checked, c.allowed), c.kept) << OrientName(c.checked).toStdString();
}

TEST(NewProgramNames, ExtensionIsForcedIgnoringCase)
{
    // Only the last extension is replaced, and it keeps its own letter case when it already
    // matches, so Main.C stays and a.b.c becomes a.b.h.
    const struct {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"main", ".c", "main.c"},   {"main.txt", ".c", "main.c"}, {"Main.C", ".c", "Main.C"},
        {"x.c", ".ldx", "x.ldx"},   {"a.b.h", ".h", "a.b.h"},     {"a.b.c", ".h", "a.b.h"},
        {"prog.LDX", ".ldx", "prog.LDX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ForceExtension(c.name, c.ext), c.result) << c.name;
}

class NewFilesTest : public ProjectTest {
protected:
    // Each test starts with a new empty project marked open; dir is the project folder ending in a
    // separator, so file names are joined to it directly.
    void SetUp() override
    {
        ProjectTest::SetUp();
        projectFile = workPath("P/P.hxp");
        Tdm().NewProject(projectFile);
        project().Refresh();
        project().setIsOpen(true);
        dir = Tdm().ProjectDir();
    }
    QStringList fileItems() const { return ProjectFileNames(project()); }
    QStringList programs() const
    {
        QStringList names;
        for (int i = 0; i < project().ProgramItems()->Count(); ++i)
            names << project().ProgramItems()->Program(i)->LadderName;
        return names;
    }

    QString projectFile;
    QString dir;
};

TEST_F(NewFilesTest, NewCFileIsCreatedEmptyWithByteOrderMarkAndListedInOrder)
{
    // Blanks are trimmed and only the last part of a typed path is used, so sub/util becomes
    // util.c in the project folder.
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npCFile, " sub/util "));
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npCFile, "alpha.txt"));
    // The chosen kind forces its extension, so a header typed as defs.c becomes defs.h.
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npHeader, "defs.c"));
    EXPECT_EQ(ReadTestFile(dir + "util.c"), Bom);
    EXPECT_EQ(ReadTestFile(dir + "alpha.c"), Bom);
    EXPECT_EQ(ReadTestFile(dir + "defs.h"), Bom);
    EXPECT_FALSE(QFileInfo::exists(dir + "alpha.txt"));
    // The project lists files in the order they were added, while the tree sorts them.
    EXPECT_EQ(fileItems(), QStringList({"util.c", "alpha.c", "defs.h"}));
    // the workspace shows the files sorted, the node expanded
    const QString outline = tree.dump();
    EXPECT_LT(outline.indexOf("alpha.c"), outline.indexOf("defs.h"));
    EXPECT_LT(outline.indexOf("defs.h"), outline.indexOf("util.c"));
    // None of these adds asked the user anything.
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(NewFilesTest, ExistingSourceFileIsNotOverwritten)
{
    WriteTestFile(dir + "keep.c", "int x;\n");
    // An existing file keeps its content and still joins the project.
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npCFile, "keep"));
    EXPECT_EQ(ReadTestFile(dir + "keep.c"), "int x;\n");
    WriteTestFile(dir + "Other.C", "int y;\n");  // another letter case is the same file
    // The letter-case check finds Other.C, so no second file is made.
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npCFile, "other.c"));
    EXPECT_EQ(ReadTestFile(dir + "Other.C"), "int y;\n");
    EXPECT_FALSE(QFileInfo::exists(dir + "other.c"));
}

TEST_F(NewFilesTest, LadderProgramGetsTheLadderExtensionAndNoFile)
{
    // The name is forced to .ldx and listed as a program only; no file is written and the file
    // list stays empty.
    EXPECT_TRUE(AddNewProgram(project(), dialogs, npLadder, "x.c"));
    EXPECT_EQ(programs(), QStringList{"x.ldx"});
    EXPECT_FALSE(QFileInfo::exists(dir + "x.ldx"));
    EXPECT_FALSE(QFileInfo::exists(dir + "x.c"));
    EXPECT_TRUE(fileItems().isEmpty());
}

TEST_F(NewFilesTest, ListedNameIsRefusedWithAWarning)
{
    ASSERT_TRUE(AddNewProgram(project(), dialogs, npLadder, "Main"));
    // Names compare ignoring case after the extension is forced, so MAIN.ldx matches Main.ldx and
    // is refused.
    EXPECT_FALSE(AddNewProgram(project(), dialogs, npLadder, "MAIN.ldx"));
    ASSERT_TRUE(AddNewProgram(project(), dialogs, npCFile, "util.c"));
    // Deleting util.c from disk shows that the refusal comes from the project's list, not from the
    // file.
    QFile::remove(dir + "util.c");
    EXPECT_FALSE(AddNewProgram(project(), dialogs, npCFile, "UTIL"));
    EXPECT_EQ(programs(), QStringList{"Main.ldx"});
    EXPECT_EQ(fileItems(), QStringList{"util.c"});
    EXPECT_EQ(dialogs.texts("warning"), QStringList(2, LangStr("NewProgram.ProgramExists")));
    // the empty file is created even when the name is refused
    EXPECT_TRUE(QFileInfo::exists(dir + "UTIL.c"));
}

TEST_F(NewFilesTest, EmptyNameAddsNothing)
{
    // A blank name and a path ending in a separator both leave no file name, so nothing is
    // created, listed or asked.
    for (const char* typed : {"", "   ", "folder/"})
        EXPECT_FALSE(AddNewProgram(project(), dialogs, npCFile, typed)) << typed;
    EXPECT_TRUE(fileItems().isEmpty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(QDir(dir).entryList({"*.c"}, QDir::Files), QStringList());
}

TEST_F(NewFilesTest, FileOutsideTheProjectIsCopiedIn)
{
    const QString outside = workPath("elsewhere/lib.c");
    WriteTestFile(outside, "int lib;\n");
    // The copy is made into the project folder under the same name, and the source stays.
    EXPECT_EQ(BringFileIntoProject(dir, dialogs, outside), "lib.c");
    EXPECT_EQ(ReadTestFile(dir + "lib.c"), "int lib;\n");
    EXPECT_EQ(ReadTestFile(outside), "int lib;\n");
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(NewFilesTest, CopyReplacesAnExistingFileOnlyWhenTheUserAgrees)
{
    const QString outside = workPath("elsewhere/lib.c");
    WriteTestFile(outside, "new\n");
    WriteTestFile(dir + "lib.c", "old\n");
    // Answers are used in order: No keeps the old file, Yes replaces it; the file name comes back
    // either way.
    dialogs.answers = {TDialogAnswer::No, TDialogAnswer::Yes};
    EXPECT_EQ(BringFileIntoProject(dir, dialogs, outside), "lib.c");
    EXPECT_EQ(ReadTestFile(dir + "lib.c"), "old\n");
    EXPECT_EQ(BringFileIntoProject(dir, dialogs, outside), "lib.c");
    EXPECT_EQ(ReadTestFile(dir + "lib.c"), "new\n");
    EXPECT_EQ(dialogs.texts("question"), QStringList(2, "Do you want to override exists file?"));
}

TEST_F(NewFilesTest, MissingOrInPlaceFileIsCreatedEmptyWhenAbsent)
{
    WriteTestFile(dir + "here.c", "int here;\n");
    const struct {
        QString typed;
        const char* name;
        QByteArray contents;
    } cases[] = {
        {dir + "here.c", "here.c", "int here;\n"},      // in the project folder: untouched
        {"here.c", "here.c", "int here;\n"},            // relative to the project folder
        {workPath("nowhere/gone.h"), "gone.h", Bom},    // missing: created in the project folder
        {"new.c", "new.c", Bom},
    };
    // A path inside the project folder, or relative to it, is used as it is; a missing file
    // elsewhere is created empty in the project folder, without creating its own folder.
    for (const auto& c : cases) {
        EXPECT_EQ(BringFileIntoProject(dir, dialogs, c.typed), c.name) << c.typed.toStdString();
        EXPECT_EQ(ReadTestFile(dir + c.name), c.contents) << c.typed.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(workPath("nowhere")));
    // A blank entry returns an empty name.
    EXPECT_EQ(BringFileIntoProject(dir, dialogs, "  "), "");
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(NewFilesTest, RemovedFileLeavesTheSavedProjectButStaysOnDisk)
{
    ASSERT_TRUE(AddNewProgram(project(), dialogs, npCFile, "a.c"));
    ASSERT_TRUE(AddNewProgram(project(), dialogs, npCFile, "b.c"));
    // P.hwd is listed only in the project's file items; a.c is also listed in the data module's
    // project files, and both lists are saved before any removal.
    project().FileItems()->Add<TFileItem>()->setFileName("P.hwd");
    Tdm().AddProjectFile("a.c");
    Tdm().SaveProjectFiles();

    EXPECT_FALSE(RemoveFileFromProject(Tdm(), "P.hwd"));  // frame documents stay
    // An unlisted name is refused as well.
    EXPECT_FALSE(RemoveFileFromProject(Tdm(), "missing.c"));
    // Removal takes the file out of both lists, saves the project and drops its tree node, but
    // leaves it on disk; reopening shows the saved list.
    EXPECT_TRUE(RemoveFileFromProject(Tdm(), "a.c"));
    EXPECT_EQ(fileItems(), QStringList({"b.c", "P.hwd"}));
    EXPECT_FALSE(ContainsName(Tdm().FProjectFiles, u"a.c"));
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_TRUE(QFileInfo::exists(dir + "a.c"));
    EXPECT_FALSE(tree.dump().contains("a.c"));

    reopen(projectFile);
    EXPECT_EQ(fileItems(), QStringList({"b.c", "P.hwd"}));
}

TEST_F(NewFilesTest, WizardRefusesALocationWithOtherCharacters)
{
    const QString before = Tdm().Location();
    // A location holding # is refused with a single error, and the location already stored is left
    // as it was.
    TNewProjectChoice choice{"Pump", workPath("a#b"), "ZNT-7000", hoPortrait, 1};
    EXPECT_FALSE(ConfirmNewProject(Tdm(), choice));
    EXPECT_EQ(Tdm().Location(), before);
    ASSERT_EQ(dialogs.texts("error").size(), 1);
    // The error text spans lines joined by CR-LF and has its placeholder filled in.
    EXPECT_TRUE(dialogs.texts("error")[0].contains("\r\n"));
    EXPECT_FALSE(dialogs.texts("error")[0].contains("%s"));

    // A non-ASCII letter in the location is refused as well.
    choice.location = QStringLiteral("/tmp/Caf\u00e9");
    EXPECT_FALSE(ConfirmNewProject(Tdm(), choice));
}

TEST_F(NewFilesTest, WizardStoresItsChoicesAsTheNextDefaults)
{
    const TNewProjectChoice choice{"Pump", workPath("Projects"), "ZNV-4300", hoPortraitFlip, 0};
    // On success the location, programming type, driver name and orientation name are stored as
    // defaults for the next wizard, with no dialog shown.
    ASSERT_TRUE(ConfirmNewProject(Tdm(), choice));
    EXPECT_EQ(Tdm().Location(), workPath("Projects"));
    EXPECT_EQ(Tdm().ProgrammingType(), 0);
    TIniObject& user = *Tdm().UserConfigIni();
    EXPECT_EQ(user.ReadString("NewProject", "Driver", ""), "ZNV-4300");
    EXPECT_EQ(user.ReadString("NewProject", "Orientation", ""), "PortraitFlip");
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(NewFilesTest, WizardAsksBeforeReplacingAnExistingProject)
{
    const TNewProjectChoice choice{"Pump", workPath("Projects"), "ZNV-3500", hoLandscape, 1};
    WriteTestFile(NewProjectFileName(choice.location, choice.name), "x");
    // The first confirm gets No, returns false and stores nothing; the second gets Yes and stores
    // the choice.
    dialogs.answers = {TDialogAnswer::No, TDialogAnswer::Yes};
    EXPECT_FALSE(ConfirmNewProject(Tdm(), choice));
    EXPECT_NE(Tdm().UserConfigIni()->ReadString("NewProject", "Driver", ""), "ZNV-3500");
    EXPECT_TRUE(ConfirmNewProject(Tdm(), choice));
    EXPECT_EQ(Tdm().UserConfigIni()->ReadString("NewProject", "Driver", ""), "ZNV-3500");
    const QStringList questions = dialogs.texts("question");
    ASSERT_EQ(questions.size(), 2);
    // The question names the full path of the project file that would be replaced.
    EXPECT_TRUE(questions[0].contains(NewProjectFileName(choice.location, choice.name)));
}
