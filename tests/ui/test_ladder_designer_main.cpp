// The ladder designer from the main window: "&Ladder Designer" [F4] opens the
// project's ladder program, and the designer opened on a real program shows
// it and saves it back unchanged.
#include "project/uDM.h"

#include "MainWindowFixture.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uLadderDesignerForm.h"
#include "ui/uMainActions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

class LadderDesignerMainTest : public MainWindowTest {
protected:
    QString copyBottling()
    {
        EXPECT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        return workPath("Bottling/Bottling.hxp");
    }
    QStringList designersOpened() const { return dialogs.texts("openLadderDesigner"); }
};

TEST_F(LadderDesignerMainTest, TheMenuEntryOpensTheProjectsLadderProgram)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    QAction* entry = form->Actions().action("LadderDesigner");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F4));
    entry->trigger();
    EXPECT_EQ(designersOpened(), QStringList{QDir::toNativeSeparators(workPath("Bottling/Bottling.ldx"))});

    // Without a ladder program the user is told so.
    TProgramCollection* programs = Tdm().Project()->ProgramItems();
    programs->Program(0)->LadderName = "logic.c";
    entry->trigger();
    EXPECT_EQ(designersOpened().size(), 1);
    ASSERT_EQ(dialogs.texts("information").size(), 1);
    EXPECT_TRUE(dialogs.texts("information")[0].contains("no ladder program"));
}

// The example's program: opened, shown with its names, saved unchanged.
TEST_F(LadderDesignerMainTest, TheExampleProgramOpensAndSavesUnchanged)
{
    ASSERT_TRUE(form->OpenProject(copyBottling()));
    const QString file = workPath("Bottling/Bottling.ldx");
    const QByteArray before = ReadTestFile(file);
    TLadderDesignerForm designer(Tdm());
    designer.LoadLadder(file);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    EXPECT_GT(designer.Ladder().Count(), 3);
    EXPECT_TRUE(designer.Ladder().SkippedContent.isEmpty());
    EXPECT_EQ(TLadderNode::CellWidth(), TLadderView::CellWidthFor(designer.View().VarNameMaxLen()));
    designer.View().GotoCell({1, 1});
    EXPECT_EQ(designer.findChild<QLabel*>("statusName")->text(), "LineIO_DI0");
    QTest::keyClick(designer.findChild<QWidget*>("ladderView"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadTestFile(file), before);
    EXPECT_TRUE(QFile::exists(workPath("Bottling/ladder_bottling_ldx.c")));
    EXPECT_TRUE(dialogs.texts("error").isEmpty()) << dialogs.texts("error").join("\n").toStdString();
}

} // namespace
