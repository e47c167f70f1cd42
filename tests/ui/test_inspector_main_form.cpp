// The inspector in the main window: docked on the right, shown and hidden by
// View > Inspector (F11), following the frame editor of the open project and
// its selection, and empty without one.
#include "TestInstall.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uPlatform.h"
#include "ui/uChildWindows.h"
#include "ui/uFlexChildForm.h"
#include "ui/uFlexInspector.h"
#include "ui/uFmInspector.h"
#include "ui/uInspectorModel.h"
#include "ui/uMainActions.h"
#include "MainWindowFixture.h"
#include "ui/uMainForm.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QTest>

namespace {

class InspectorDockTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Dialogs are answered Rejected without being shown, and detached starts report success
        // without starting anything, so no modal window or outside process blocks the test.
        form->execDialog = [](QDialog& ADialog) { return int(QDialog::Rejected); };
        form->startDetached = [](const QString&, const QStringList&, const QString&) { return true; };
    }
    TInspectorModel* model() const { return form->Inspector()->Inspector()->Model(); }

};

TEST_F(InspectorDockTest, DockFollowsTheFrameEditorAndItsSelection)
{
    auto* dock = form->findChild<QDockWidget*>("inspectorDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(form->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->widget(), form->Inspector());
    // Before any project is open there is no frame editor, and the model has zero rows.
    EXPECT_EQ(form->Inspector()->FrameEditor(), nullptr);
    EXPECT_EQ(model()->rowCount(), 0);

    QAction* toggle = form->Actions().action("Inspector");
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::Key_F11));
    // Unchecking the View entry hides the dock, and checking it shows the dock again.
    toggle->setChecked(false);
    EXPECT_TRUE(dock->isHidden());
    toggle->setChecked(true);
    EXPECT_FALSE(dock->isHidden());

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
    ASSERT_TRUE(form->OpenProject(workPath("Bottling/Bottling.hxp")));
    TFlexChildForm* editor = form->Children().FrameEditor();
    ASSERT_NE(editor, nullptr);
    // The wait is needed because the inspector may pick up the new editor later rather than at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Inspector()->FrameEditor() == editor; }));
    TFlexPanel* panel = editor->Document();
    ASSERT_GT(panel->ActiveScheme()->Count(), 0);
    TFlexControl* control = panel->ActiveScheme()->Control(0);
    panel->Select(control);
    // The model follows the panel's selection, again asynchronously.
    ASSERT_TRUE(QTest::qWaitFor([this, control] { return model()->Control() == control; }));
    EXPECT_GE(model()->RowOf("Name"), 0);

    // Closing every window must leave the inspector with no editor, no rows and an empty control
    // list.
    form->CloseAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Inspector()->FrameEditor(); }));
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(form->Inspector()->ControlListTexts().isEmpty());
}

} // namespace
