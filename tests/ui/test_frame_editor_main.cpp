// The main window's Edit, Layout and Arrange entries, its toolbox and its
// "Snap Lines" entry on the frame editor of the Bottling example.
#include "TestInstall.h"
#include "document/uFlexGroup.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "ui/uChildWindows.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"
#include "ui/uMainActions.h"
#include "MainWindowFixture.h"
#include "ui/uMainForm.h"
#include "ui/uToolbox.h"

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

namespace {

class MainFrameEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The example is copied into the work directory, so opening and editing it never touches
        // the source tree.
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        // Clearing the clipboard makes Paste start disabled. The context-menu test expects it
        // "(off)".
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(form->OpenProject(workPath("Bottling/Bottling.hxp")));
        form->resize(1000, 700);
        form->show();
        // The window must be exposed before the canvas is used for mapping points and for mouse
        // input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        editor = form->Children().FrameEditor();
        ASSERT_NE(editor, nullptr);
    }
    QAction* entry(const char* name) const { return form->Actions().action(QLatin1String(name)); }
    TFlexPanel* doc() const { return editor->Document(); }
    // The document is serialized into an in-memory buffer, so states can be compared byte for
    // byte.
    QByteArray text() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        doc()->SaveToStream(&buffer);
        return buffer.data();
    }
    void selectFirst(int count)
    {
        doc()->UnselectAll();
        for (int i = 0; i < count; ++i)
            doc()->Select(doc()->ActiveScheme()->Control(i));
    }

    TFlexChildForm* editor = nullptr;
};

TEST_F(MainFrameEditorTest, EntriesFollowTheSelectionAndWorkOnIt)
{
    ASSERT_GE(doc()->ActiveScheme()->Count(), 2);
    doc()->UnselectAll();
    // QTRY_VERIFY keeps retrying until the condition holds or it times out, so the entries may
    // update after the selection changes rather than at once.
    QTRY_VERIFY(!entry("Cut")->isEnabled());
    EXPECT_FALSE(entry("Paste")->isEnabled());
    EXPECT_FALSE(entry("Undo")->isEnabled());

    selectFirst(1);
    QTRY_VERIFY(entry("Cut")->isEnabled());
    EXPECT_TRUE(entry("ToFront")->isEnabled());
    EXPECT_FALSE(entry("AlignLeft")->isEnabled());
    EXPECT_FALSE(entry("Group")->isEnabled());

    selectFirst(2);
    QTRY_VERIFY(entry("AlignLeft")->isEnabled());
    const QByteArray before = text();
    entry("AlignLeft")->trigger();
    TFlexControl* first = doc()->ActiveScheme()->Control(0);
    // After AlignLeft the first control's left edge matches the second's.
    EXPECT_EQ(first->DocRect().left(), doc()->ActiveScheme()->Control(1)->DocRect().left());
    QTRY_VERIFY(entry("Undo")->isEnabled());
    entry("Undo")->trigger();
    EXPECT_EQ(text(), before);
    QTRY_VERIFY(entry("Redo")->isEnabled());

    entry("Copy")->trigger();
    QTRY_VERIFY(entry("Paste")->isEnabled());
}

// The context menu of the drawing area offers the commands on the selection
// and clone, which has no key of its own.
TEST_F(MainFrameEditorTest, TheContextMenuOffersTheSelectionsCommandsAndClone)
{
    selectFirst(1);
    QStringList shown;
    // The hook replaces showing the menu. It records each non-separator entry's object name and
    // marks disabled ones "(off)".
    form->showMenu = [&](QMenu& AMenu, const QPoint&) {
        for (QAction* a : AMenu.actions())
            if (!a->isSeparator())
                shown << a->objectName() + (a->isEnabled() ? "" : "(off)");
    };
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor->Canvas()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->Canvas()->viewport(), &event);
    // Paste is off because SetUp cleared the clipboard, and Group is off because only one control
    // is selected.
    EXPECT_EQ(shown.join(','), "actionCut,actionCopy,actionPaste(off),actionDelete,actionDuplicate,actionClone,"
                               "actionToFront,actionToBack,actionGroup(off),actionUngroup(off)");
    const int before = doc()->ActiveScheme()->Count();
    entry("Clone")->trigger();
    EXPECT_EQ(doc()->ActiveScheme()->Count(), before + 1);
    // After cloning, the new clone is the first selected control.
    EXPECT_NE(dynamic_cast<TFlexClone*>(doc()->Selected(0)), nullptr);
}

TEST_F(MainFrameEditorTest, TheToolboxChoosesTheToolAndGetsTheArrowBack)
{
    TToolbox* tools = form->Toolbox();
    tools->showPage(0);
    tools->setCurrentItem(tools->topLevelItem(0)->child(1));  // "Rectangle"
    EXPECT_EQ(editor->CreatingClass(), QStringLiteral("TFlexBox"));
    const int before = doc()->ActiveScheme()->Count();
    QWidget* area = editor->Canvas()->viewport();
    // Document point (10000, 10000) is mapped to viewport coordinates, and the drag starts there.
    const QPoint from = editor->Canvas()->View().TransformPoint(10000, 10000);
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, from + QPoint(30, 30));
    // The press, move and release draw a 30 x 30 px rectangle with the chosen tool.
    QTest::mouseRelease(area, Qt::LeftButton, {}, from + QPoint(30, 30));
    EXPECT_EQ(doc()->ActiveScheme()->Count(), before + 1);
    // After one shape is created, the toolbox returns to Arrow and the editor has no creating
    // class.
    EXPECT_EQ(tools->currentItem()->text(0), QStringLiteral("Arrow"));
    EXPECT_TRUE(editor->CreatingClass().isEmpty());
}

TEST_F(MainFrameEditorTest, SnapLinesIsAStoredChoice)
{
    QAction* snap = entry("SnapLines");
    ASSERT_TRUE(snap->isCheckable());
    snap->setChecked(true);
    EXPECT_TRUE(editor->Mouse()->SnapToControls);
    snap->setChecked(false);
    EXPECT_FALSE(editor->Mouse()->SnapToControls);
    EXPECT_FALSE(Tdm().UserConfigIni()->ReadBool(QStringLiteral("System"), QStringLiteral("SnapLines"), true));
    snap->setChecked(true);
    EXPECT_TRUE(Tdm().UserConfigIni()->ReadBool(QStringLiteral("System"), QStringLiteral("SnapLines"), false));
}

} // namespace

// Selecting controls with the inspector following them changes nothing.
TEST_F(MainFrameEditorTest, SelectingLeavesTheDocumentUnmodified)
{
    doc()->setModified(false);
    const QByteArray before = text();
    for (int i = 0; i < doc()->ActiveScheme()->Count(); ++i) {
        doc()->UnselectAll();
        doc()->Select(doc()->ActiveScheme()->Control(i));
        // Processing events and waiting lets the inspector's follow-up refresh run before Modified
        // is checked.
        QCoreApplication::processEvents();
        QTest::qWait(5);
        EXPECT_FALSE(doc()->Modified()) << doc()->ActiveScheme()->Control(i)->Name().toStdString();
        // The flag is reset so that each control is checked on its own.
        doc()->setModified(false);
    }
    EXPECT_EQ(text(), before);
}
