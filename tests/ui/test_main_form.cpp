// The main window's commands on a copy of the Bottling example: what the
// menus offer with and without a project, frames, saving under a new name,
// backups, a build through the results panel, and the window's language.
#include "BuildTools.h"
#include "TestInstall.h"

#include "build/uBuildResultsModel.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uBuildProgressBar.h"
#include "ui/uMainActions.h"
#include "MainWindowFixture.h"
#include "ui/uMainForm.h"
#include "ui/uResultsPanel.h"
#include "ui/uChildWindows.h"
#include "ui/uMostRecentFiles.h"
#include "ui/uNewProjectForm.h"
#include "ui/uScriptChildForm.h"
#include "ui/uSimulatorForm.h"
#include "ui/uToolbox.h"
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

namespace {

// One detached program start caught by the fixture: the program, its argument list and the working
// folder, in the order `startDetached` received them. Tests read `started` to check a command line
// without running the program.
struct TStarted {
    QString Program;
    QStringList Arguments;
    QString Folder;
};

// Builds on MainWindowTest's `form`. Every modal dialog is accepted and every detached start is
// recorded. A test that needs a different answer replaces `execDialog` again, as the wizard test
// does.
class MainFormTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates `form`. The two hooks below replace members
        // of that window.
        MainWindowTest::SetUp();
        // Modal dialogs are answered with OK as they come.
        form->execDialog = [](QDialog& ADialog) {
            ADialog.accept();
            return int(QDialog::Accepted);
        };
        // Captures `this` so each start is appended to `started`. Returning true reports success
        // to the window while nothing is launched.
        form->startDetached = [this](const QString& p, const QStringList& a, const QString& d) {
            started.push_back({p, a, d});
            return true;
        };
    }
    // Copies the example tree into the work folder under `name` and returns the project file
    // inside it. The file keeps its own name, so copyBottling("Other") gives Other/Bottling.hxp. A
    // failed copy is reported by EXPECT_TRUE, but the path is still returned and the test goes on.
    QString copyBottling(const QString& name = QStringLiteral("Bottling"))
    {
        EXPECT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath(name)));
        return workPath(name + "/Bottling.hxp");
    }
    // Visibility is read from the menu's own QAction, which is what shows or hides the menu in the
    // bar. A name with no menu gives a null pointer here.
    bool menuVisible(const char* name) const { return form->Actions().menu(QLatin1String(name))->menuAction()->isVisible(); }
    // Names of the active document's frames in their stored order. The list is empty when no panel
    // is active, because a null `doc` stops the loop before it starts.
    QStringList frameNames() const
    {
        QStringList names;
        TFlexPanel* doc = form->ActiveFlex();
        for (int i = 0; doc && i < doc->Schemes()->Count(); ++i)
            names << doc->Schemes()->Control(i)->Name();
        return names;
    }

    std::vector<TStarted> started;
};

} // namespace

// Before a project opens, only File, View and Help are in the bar. Opening the copy shows the
// project menus and puts the model name in status field 0.
TEST_F(MainFormTest, MenusFollowTheOpenProject)
{
    for (const char* menu : {"Edit", "Layout", "Arrange", "HMI", "Project", "Run", "Window"})
        EXPECT_FALSE(menuVisible(menu)) << menu;
    for (const char* menu : {"File", "View", "Help"})
        EXPECT_TRUE(menuVisible(menu)) << menu;
    // Tools and Curve are checked only before opening. They stay hidden with no project.
    EXPECT_FALSE(menuVisible("Tools"));
    EXPECT_FALSE(menuVisible("Curve"));

    ASSERT_TRUE(form->OpenProject(copyBottling()));
    for (const char* menu : {"Edit", "Layout", "Arrange", "HMI", "Project", "Run", "Window"})
        EXPECT_TRUE(menuVisible(menu)) << menu;
    EXPECT_EQ(form->StatusText(0), "ZNT-7000");
    EXPECT_TRUE(form->Actions().action("DeleteFrame")->isEnabled());
    EXPECT_TRUE(form->Actions().action("BuildRender")->isEnabled());

    // Entries whose windows come later say so instead of pretending.
    QAction* curve = form->Actions().action("CurveTool");
    // The Curves entry exists but is disabled. Its tooltip names the Curves window instead of
    // running a command.
    EXPECT_FALSE(curve->isEnabled());
    EXPECT_TRUE(curve->toolTip().contains("Curves")) << curve->toolTip().toStdString();
    EXPECT_TRUE(form->Actions().action("RegisterDevices")->isEnabled());
    EXPECT_TRUE(form->Actions().action("NewVirtualTag")->isEnabled());
}

TEST_F(MainFormTest, MissingProjectIsReportedAndNothingOpens)
{
    // A path that does not exist makes OpenProject return false and raises exactly one error,
    // which quotes the full path. Run staying hidden shows that no project state was taken on.
    EXPECT_FALSE(form->OpenProject(workPath("Gone/Gone.hxp")));
    ASSERT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(dialogs.texts("error")[0].contains(workPath("Gone/Gone.hxp")));
    EXPECT_FALSE(menuVisible("Run"));
}

TEST_F(MainFormTest, FrameCommandsChangeTheDocumentAndItsFiles)
{
    const QString project = copyBottling();
    ASSERT_TRUE(form->OpenProject(project));
    EXPECT_EQ(frameNames(), QStringList({"Overview", "Filler", "Settings"}));

    // NewFrame appends "Frame1" after the three example frames and clears `isSaved`.
    form->NewFrame();
    EXPECT_EQ(frameNames(), QStringList({"Overview", "Filler", "Settings", "Frame1"}));
    EXPECT_FALSE(Tdm().isSaved);

    // A generated source named "_" plus the frame name stands in the project folder. Renaming the
    // frame must rename this file to _Dosing.c as well.
    WriteTestFile(workPath("Bottling/_Frame1.c"), "generated");
    // The queued input answers the rename prompt, so no dialog waits for a user.
    dialogs.inputs.push_back("Dosing");
    form->RenameFrame();
    EXPECT_EQ(frameNames().last(), "Dosing");
    EXPECT_TRUE(QFileInfo::exists(workPath("Bottling/_Dosing.c")));

    // The first delete is answered No and changes nothing. The second is answered from the
    // fixture's defaults and removes Dosing. Its generated file is kept with a "_deleted" suffix
    // rather than removed.
    dialogs.answers.push_back(TDialogAnswer::No);
    form->DeleteFrame();
    EXPECT_EQ(frameNames().size(), 4) << "No keeps the frame";
    form->DeleteFrame();
    EXPECT_EQ(frameNames(), QStringList({"Overview", "Filler", "Settings"}));
    EXPECT_TRUE(QFileInfo::exists(workPath("Bottling/_Dosing_deleted.c")));

    // With the three example frames left, NextFrame lands on "Filler".
    form->NextFrame();
    EXPECT_EQ(form->ActiveFlex()->ActiveScheme()->Name(), "Filler");

    // The saved .hwd is loaded into a separate panel, so the count of 4 (three frames plus the new
    // one) comes from the file, not from the open document.
    form->NewFrame();
    form->SaveProject();
    EXPECT_TRUE(Tdm().isSaved);
    TFlexPanel saved;
    saved.LoadFromFile(workPath("Bottling/Bottling.hwd"));
    EXPECT_EQ(saved.Schemes()->Count(), 4);
}

TEST_F(MainFormTest, SaveProjectAsAsksAgainUntilTheFolderIsNew)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    QDir().mkpath(workPath("Taken"));
    // Offers, in order, a name inside the current project folder, a name whose folder "Taken"
    // already exists, and a new name. Each of the first two is refused and the question is asked
    // again, which gives three prompts. The folder and file of the project are then both named
    // after the accepted file name: Line2/Line2.hxp.
    QStringList offered = {workPath("Bottling/Inner.hxp"), workPath("Taken.hxp"), workPath("Line2.hxp")};
    QStringList starts;
    form->askSaveFile = [&](const QString&, const QString& start, const QString&) {
        starts << start;
        // Once the offers run out, an empty string comes back as if the user cancelled. A loop
        // that kept refusing would still end.
        return offered.isEmpty() ? QString() : offered.takeFirst();
    };
    form->SaveProjectAs();
    EXPECT_EQ(starts.size(), 3);
    // The first prompt starts in the current project's folder.
    EXPECT_EQ(starts.first(), workPath("Bottling"));
    EXPECT_EQ(Tdm().ProjectName(), workPath("Line2/Line2.hxp"));
    EXPECT_TRUE(QFileInfo::exists(workPath("Line2/Line2.hwd")));
    // The refused choice inside Bottling leaves no folder behind.
    EXPECT_FALSE(QFileInfo::exists(workPath("Bottling/Inner")));
}

TEST_F(MainFormTest, ClosingTheProjectBacksItUpOnce)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    // Setting the backup folder on the project turns on the backup. CloseAll runs twice, but only
    // one start is expected, because the second call has no project to back up.
    Tdm().Project()->sCfgBackupOutputDir = workPath("Backups");
    form->CloseAll();
    form->CloseAll();
    ASSERT_EQ(started.size(), 1u);
    // The archive is made by 7z from the installation's bin folder with the "a" command. The
    // archive name begins with the project name and an underscore. The source is the cleaned
    // project folder, and the process runs in the backup folder.
    EXPECT_EQ(started[0].Program, install->bin() + "7z");
    EXPECT_EQ(started[0].Arguments.value(0), "a");
    EXPECT_TRUE(started[0].Arguments.value(1).startsWith("Bottling_"));
    EXPECT_EQ(started[0].Arguments.value(2), QDir::cleanPath(workPath("Bottling")));
    EXPECT_EQ(started[0].Folder, workPath("Backups"));
    EXPECT_FALSE(menuVisible("Run"));
}

TEST_F(MainFormTest, LanguageChangesEveryCaptionAtOnce)
{
    // A second language file is made from the English one by replacing three entries exactly as
    // they are written there. Replacing nothing would leave the English text, and the checks below
    // would fail.
    QByteArray german = ReadTestFile(install->bin() + "language/English.lng");
    german.replace("File=&File", "File=&Datei");
    german.replace("BuildRender=Build (Render && Compile)", "BuildRender=Erstellen");
    german.replace("Output=Output", "Output=Ausgabe");
    WriteTestFile(install->bin() + "language/Deutsch.lng", german);
    // Pointing the data module at the new file is not enough. LoadLanguage must then recaption the
    // menu title, the action text and the results tab together.
    Tdm().setLangFile(install->bin() + "language/Deutsch.lng");
    form->LoadLanguage();
    EXPECT_EQ(form->Actions().menu("File")->title(), "&Datei");
    EXPECT_EQ(form->Actions().action("BuildRender")->text(), "Erstellen");
    EXPECT_EQ(form->Results()->tabText(0), "Ausgabe");
}

TEST_F(MainFormTest, WindowLayoutIsRememberedInTheUserSettings)
{
    // Closing stores Layout/State in the user settings. A new TMainForm on the same data module
    // must come back at 900 x 640.
    form->resize(900, 640);
    form->close();
    EXPECT_FALSE(Tdm().UserConfigIni()->ReadString("Layout", "State", "").isEmpty());
    TMainForm again(Tdm());
    EXPECT_EQ(again.size(), QSize(900, 640));
}

TEST_F(MainFormTest, BuildShowsTheToolsOutputAndTheResults)
{
    // The build needs the ARM cross compiler on PATH. Without it the test is skipped rather than
    // failed.
    const QString crossGcc = QStandardPaths::findExecutable("arm-none-eabi-gcc");
    if (crossGcc.isEmpty())
        GTEST_SKIP() << "the cross compiler is not installed";
    // LinkBuildTools returns a description of whatever it could not provide. An empty string means
    // every tool is in place.
    const QString missing = LinkBuildTools(*install, crossGcc);
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    // The build is expected to be over when BuildProject returns: not building, progress bar
    // hidden, success text in the output, no result rows, and the .bin in the project folder.
    form->BuildProject(3);
    EXPECT_FALSE(form->Building());
    EXPECT_FALSE(form->Progress()->isVisible());
    const QString output = form->Results()->output()->toPlainText();
    EXPECT_TRUE(output.contains("builds successfully")) << output.toStdString();
    EXPECT_EQ(form->Results()->model()->rowCount(), 0) << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(workPath("Bottling/Bottling.bin")));

    // A fault in a handler: the row leads to its file and line.
    QByteArray handler = ReadTestFile(workPath("Bottling/bottling.c"));
    // Appending a function that uses an undeclared name makes the next compile fail inside
    // bottling.c.
    handler.append("\nint broken(void) { return undeclared_name; }\n");
    WriteTestFile(workPath("Bottling/bottling.c"), handler);
    form->BuildProject(2);
    TBuildResultsModel* rows = form->Results()->model();
    bool found = false;
    // `target()` can come back empty for a row, so each one is checked before its File is read.
    // One row leading to bottling.c is enough.
    for (int r = 0; r < rows->rowCount(); ++r)
        if (const auto target = rows->target(rows->index(r, 0)); target && target->File.endsWith("bottling.c"))
            found = true;
    EXPECT_TRUE(found) << form->Results()->output()->toPlainText().toStdString();
    // Page 1 of the results panel is the Errors page.
    EXPECT_EQ(form->Results()->currentIndex(), 1) << "the Errors page shows";
}

// Run > Simulate: the project built for this machine runs in the simulator's
// window at the zoom of the project's simulator settings; a second Simulate
// first closes the running one (its program is built again), and a build
// that fails opens none.
TEST_F(MainFormTest, SimulateRunsTheProjectInTheSimulatorsWindow)
{
    const QString crossGcc = QStandardPaths::findExecutable("arm-none-eabi-gcc");
    if (crossGcc.isEmpty())
        GTEST_SKIP() << "the cross compiler is not installed: the kit was built for the host only";
    const QString missing = LinkBuildTools(*install, crossGcc);
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    // The example's modules moved to a closed port here: the test reaches no other host.
    WriteTestFile(workPath("Bottling/Bottling.simulator.ini"),
                  "[Display]\nZoom=2\n[TCP]\nTCP_192_168_10_20_502=127.0.0.1:1\nTCP_192_168_10_21_502=127.0.0.1:1\n");
    // Finds the first visible top-level TSimulatorForm. The typed null return keeps the lambda's
    // return type the same on both paths.
    const auto simulator = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<TSimulatorForm*>(w); s && s->isVisible())
                return s;
        return static_cast<TSimulatorForm*>(nullptr);
    };
    form->Simulate();
    // QPointer clears itself when the window is deleted. That lets the second Simulate be seen to
    // close the first one.
    QPointer<TSimulatorForm> first = simulator();
    ASSERT_TRUE(first) << form->Results()->output()->toPlainText().toStdString();
    EXPECT_EQ(first->zoom(), 2);
    EXPECT_EQ(first->windowTitle(), "Simulator - Bottling");
    // The first picture from the simulator's link can take a while, so the test waits up to 10 s.
    // The picture is 800 x 480.
    QTRY_VERIFY_WITH_TIMEOUT(!first->link().frame().isNull(), 10000);
    EXPECT_EQ(first->link().frame().size(), QSize(800, 480));

    // Simulate with a simulator already running must delete it. QTRY_VERIFY waits for the deletion
    // to happen.
    form->Simulate();
    QTRY_VERIFY(first.isNull());
    QPointer<TSimulatorForm> second = simulator();
    ASSERT_TRUE(second);
    // Closing the second window and waiting for its deletion means the failed build below starts
    // with no simulator open.
    second->close();
    QTRY_VERIFY(second.isNull());

    QByteArray handler = ReadTestFile(workPath("Bottling/bottling.c"));
    WriteTestFile(workPath("Bottling/bottling.c"), handler + "\nint broken(void) { return undeclared_name; }\n");
    // With bottling.c broken, Simulate opens no window and the Errors page shows.
    form->Simulate();
    EXPECT_EQ(simulator(), nullptr);
    EXPECT_EQ(form->Results()->currentIndex(), 1) << "the Errors page shows";
}

TEST_F(MainFormTest, ToolboxPagesFollowTheirKeys)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    // The window is shown and active before the key clicks; otherwise the Ctrl shortcuts would not
    // reach it.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Ctrl+2 opens toolbox page 1 (the second page), closes page 0 and selects its "Arrow" item.
    // Ctrl+3 then opens page 2.
    QTest::keyClick(form.get(), Qt::Key_2, Qt::ControlModifier);
    TToolbox* tools = form->Toolbox();
    EXPECT_TRUE(tools->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tools->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tools->currentItem()->text(0), "Arrow");
    // ClassOfTool is static, so these mappings need no window.
    EXPECT_EQ(TToolbox::ClassOfTool("Slider"), "TFlexSliderWidget");
    EXPECT_EQ(TToolbox::ClassOfTool("Line"), "TFlexCurve");
    QTest::keyClick(form.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(tools->topLevelItem(2)->isExpanded());
}

TEST_F(MainFormTest, AChangedEditorThatTheUserKeepsKeepsItsProjectOpen)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    form->Children().ActivateFile(workPath("Bottling/bottling.c"), 1);
    auto* editor = dynamic_cast<TScriptChildForm*>(form->Children().Active());
    ASSERT_TRUE(editor);
    // The text is inserted into the editor only. `onDisk` is read afterwards to prove that nothing
    // reaches the file while the user keeps cancelling.
    editor->Editor()->insert("/* unsaved */\n");
    const QByteArray onDisk = ReadTestFile(workPath("Bottling/bottling.c"));

    // copyBottling("Other") is called inside the expression, so the second copy exists for the
    // open at the end. Cancel to the save question refuses the open: the project stays and the
    // editor stays modified.
    dialogs.answers.push_back(TDialogAnswer::Cancel);
    EXPECT_FALSE(form->OpenProject(copyBottling("Other")));
    EXPECT_EQ(Tdm().ProjectName(), workPath("Bottling/Bottling.hxp"));
    EXPECT_TRUE(editor->isModified());
    // Cancel also stops the window from closing, so close() returns false.
    dialogs.answers.push_back(TDialogAnswer::Cancel);
    EXPECT_FALSE(form->close()) << "the window stays while the user keeps the editor";
    EXPECT_EQ(ReadTestFile(workPath("Bottling/bottling.c")), onDisk);

    // Yes saves the editor to disk first, then opens the other project.
    dialogs.answers.push_back(TDialogAnswer::Yes);
    EXPECT_TRUE(form->OpenProject(workPath("Other/Bottling.hxp")));
    EXPECT_TRUE(ReadTestFile(workPath("Bottling/bottling.c")).contains("/* unsaved */"));
}

TEST_F(MainFormTest, NewProjectFromTheWizardOpensItsFirstFrame)
{
    // Only the wizard gets a name and location; any other dialog is just accepted. Returning
    // `result()` instead of Accepted lets a refused wizard show up as a failure.
    form->execDialog = [this](QDialog& ADialog) {
        if (auto* wizard = dynamic_cast<TNewProjectForm*>(&ADialog)) {
            wizard->findChild<QLineEdit*>("edProjectName")->setText("Line 3");
            wizard->findChild<QLineEdit*>("edLocation")->setText(workPath("Projects"));
        }
        ADialog.accept();
        return ADialog.result();
    };
    form->NewProject();
    const QString project = workPath("Projects/Line_3/Line_3.hxp");
    ASSERT_EQ(Tdm().ProjectName(), project);
    EXPECT_TRUE(QFileInfo::exists(workPath("Projects/Line_3/Line_3.hwd")));
    // The new project goes to the top of the recent files list. A frame editor opens on its first
    // frame, "Frame1".
    EXPECT_EQ(form->Recent().GetFileName(0), project);
    ASSERT_TRUE(form->Children().FrameEditor());
    EXPECT_EQ(form->ActiveFlex()->ActiveScheme()->Name(), "Frame1");
    EXPECT_TRUE(menuVisible("Run"));
}
