// The simulator's window on the kit's test project built for the host: the
// screen at its size and zoom, clicks as touches, the live tag table with
// forced values, the state and the log.
#include "KitTestProgram.h"
#include "ui/uSimulatorForm.h"
#include "ui/uSimulatorTagModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class SimulatorFormTest : public ::testing::Test {
protected:
    // Runs once for the whole suite; the build failure text is kept so that each test's SetUp can
    // fail with it.
    static void SetUpTestSuite() { s_buildFailure = BuildKitTestProgram(s_program); }
    void SetUp() override
    {
        ASSERT_TRUE(s_buildFailure.isEmpty()) << s_buildFailure.toStdString();
        // The second argument is the starting zoom; the title "Simulator - Kit" is built from the
        // first.
        m_form = new TSimulatorForm(QStringLiteral("Kit"), 1);
        // Records every zoom the form reports, so the zoom test can check the exact sequence,
        // including steps that did not report anything.
        m_form->onZoomChanged = [this](int zoom) { m_zooms << zoom; };
        m_form->show();
        m_form->activateWindow();
        // Keyboard shortcuts and the cell editor that type() looks up through the focus widget
        // need the form to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    }
    // m_form is a QPointer, so it is already null when a test has closed the form and the form has
    // deleted itself, and deleting null does nothing.
    void TearDown() override { delete m_form.data(); }

    void startKit()
    {
        m_form->start({s_program, {QStringLiteral("--live")}, {}, {}});
        // Waits up to ten seconds for the first frame and the first value list, because the tag
        // table and the view are empty until both arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->link().frame().isNull() && !m_form->link().values().isEmpty(), 10000);
    }
    QAbstractItemModel* tags() const { return m_form->tagTable()->model(); }
    // The table's row of the tag (-1: not shown).
    int row(const QString& tag) const
    {
        // Searches every row of the table's current model by the name column, so a tag hidden by
        // the filter gives -1.
        for (int r = 0; r < tags()->rowCount(); ++r)
            if (tags()->index(r, TSimulatorTagModel::tcName).data().toString() == tag)
                return r;
        return -1;
    }
    QString value(const QString& tag) const
    {
        const int r = row(tag);
        // A readable placeholder makes a failed comparison show that the row is missing rather
        // than an empty value.
        return r < 0 ? QStringLiteral("(not shown)") : tags()->index(r, TSimulatorTagModel::tcValue).data().toString();
    }
    // Types into the tag's value cell as a user does, and presses Enter.
    void type(const QString& tag, const QString& text)
    {
        const QModelIndex cell = tags()->index(row(tag), TSimulatorTagModel::tcValue);
        m_form->tagTable()->setCurrentIndex(cell);
        m_form->tagTable()->edit(cell);
        // The editor that edit() opens takes the focus, so the focus widget is the cell's line
        // editor.
        auto* editor = dynamic_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Selecting the whole text first makes the typed text replace the shown value instead of
        // being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);

    }
    QAction* menuAction(const QString& text) const
    {
        // Walks each top-level menu and then its actions, comparing the text with the '&' mnemonic
        // markers removed; it returns nullptr when nothing matches, and callers use the result
        // directly.
        for (QAction* menu : m_form->menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove(u'&') == text)
                    return action;
        return nullptr;
    }

    static inline QString s_program;
    static inline QString s_buildFailure;
    QPointer<TSimulatorForm> m_form;
    QList<int> m_zooms;
};

TEST_F(SimulatorFormTest, ShowsTheScreenAndTheTagsOfTheRunningProgram)
{
    startKit();
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Simulator - Kit"));
    // The view takes the panel's 800x480 size only after the first frame, so the test keeps
    // retrying until it does.
    QTRY_COMPARE(m_form->panelView()->size(), QSize(800, 480));
    EXPECT_EQ(m_form->stateText(), QStringLiteral("Running"));
    // With no filter typed, every tag the program announced has a row.
    EXPECT_EQ(tags()->rowCount(), m_form->link().tagNames().size());
    EXPECT_EQ(value(QStringLiteral("Level")), QStringLiteral("0"));

    const QImage shown = m_form->panelView()->grab().toImage();
    // At zoom 1 the view's pixels are the panel's pixels, so the grab is read at panel
    // coordinates.
    EXPECT_EQ(shown.pixel(12, 22), qRgb(0xC0, 0xC0, 0xC0)) << "the Start button's face";
    EXPECT_EQ(shown.pixel(10, 20), qRgb(0, 0, 0)) << "its outline";
}

// A click on the Start button holds Motor while the mouse is down; a drag
// along the slider sets Level (at 200%, and beyond the panel's edge).
TEST_F(SimulatorFormTest, MouseOnTheScreenIsTheFinger)
{
    startKit();
    QWidget* view = m_form->panelView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 40));
    // Motor stays at 1 only while the button is held, and the release below brings it back to 0.
    QTRY_COMPARE(value(QStringLiteral("Motor")), QStringLiteral("1"));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 40));
    QTRY_COMPARE(value(QStringLiteral("Motor")), QStringLiteral("0"));

    // At zoom 2 the test relies on view points mapping to half their value on the panel: the press
    // at (40,180) lands at panel (20,90) and the move to (220,180) at panel (110,90).
    m_form->setZoom(2);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(40, 180));
    QTest::mouseMove(view, QPoint(220, 180));
    QTRY_COMPARE(value(QStringLiteral("Level")), QStringLiteral("50"));
    // A point far beyond the view's edge still drives the slider, and Level stops at 100.
    QTest::mouseMove(view, QPoint(5000, 181));
    QTRY_COMPARE(value(QStringLiteral("Level")), QStringLiteral("100"));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(5000, 181));
}

TEST_F(SimulatorFormTest, TypedValuesAreForcedAndBadOnesRefused)
{
    startKit();
    type(QStringLiteral("Level"), QStringLiteral("25"));
    QTRY_COMPARE(value(QStringLiteral("Level")), QStringLiteral("25"));
    type(QStringLiteral("Level"), QStringLiteral("0x1F"));
    // Hexadecimal input is accepted, and the table shows the program's value in decimal: 0x1F
    // gives 31.
    QTRY_COMPARE(value(QStringLiteral("Level")), QStringLiteral("31"));

    type(QStringLiteral("Level"), QStringLiteral("fast"));
    QTRY_VERIFY(m_form->statusBar()->currentMessage().contains(QStringLiteral("\"fast\" is not a value for Level")));
    // Waiting here shows that no late value arrives after the refused text.
    QTest::qWait(300);
    EXPECT_EQ(value(QStringLiteral("Level")), QStringLiteral("31")) << "nothing was sent";
    EXPECT_EQ(m_form->link().state(), TSimulatorState::ssRunning);

    // An error the program answers shows in the status bar too.
    m_form->link().force(QStringLiteral("Nothing"), 1);
    QTRY_COMPARE(m_form->statusBar()->currentMessage(), QStringLiteral("no tag \"Nothing\""));
}

TEST_F(SimulatorFormTest, FilterShowsTheMatchingTags)
{
    startKit();
    QTest::keyClicks(m_form->tagFilter(), QStringLiteral("lev"));
    // Only Level contains "lev" in this project, so the match must ignore letter case.
    EXPECT_EQ(tags()->rowCount(), 1);
    EXPECT_EQ(value(QStringLiteral("Level")), QStringLiteral("0"));
    // Editing a row of the filtered table still forces the right tag.
    type(QStringLiteral("Level"), QStringLiteral("12"));
    QTRY_COMPARE(value(QStringLiteral("Level")), QStringLiteral("12"));
    m_form->tagFilter()->clear();
    EXPECT_EQ(tags()->rowCount(), m_form->link().tagNames().size());
}

TEST_F(SimulatorFormTest, ZoomFromTheMenuAndTheKeyboard)
{
    startKit();
    QTRY_COMPARE(m_form->panelView()->size(), QSize(800, 480));
    menuAction(QStringLiteral("200%"))->trigger();
    // The size changes at once after the trigger, with no waiting: 2 x 800 = 1600 and 2 x 480 =
    // 960.
    EXPECT_EQ(m_form->panelView()->size(), QSize(1600, 960));
    EXPECT_LT(m_form->panelArea()->viewport()->width(), 1600) << "the scroll area holds the larger view";

    QTest::keyClick(m_form, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(m_form->zoom(), 3);
    QTest::keyClick(m_form, Qt::Key_Equal, Qt::ControlModifier);
    // The second Ctrl+= at 400% leaves the zoom at 4 and reports nothing, which is why m_zooms
    // holds 2, 3, 4, 3 and not a second 4.
    QTest::keyClick(m_form, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(m_form->zoom(), 4) << "400% is the largest";
    QTest::keyClick(m_form, Qt::Key_Minus, Qt::ControlModifier);
    // 3 x 800 = 2400 and 3 x 480 = 1440 after the step back to 300%.
    EXPECT_EQ(m_form->panelView()->size(), QSize(2400, 1440));
    EXPECT_EQ(m_zooms, (QList<int>{2, 3, 4, 3}));
    EXPECT_TRUE(menuAction(QStringLiteral("300%"))->isChecked());

    // A zoom passed in is kept within 100% to 400%.
    TSimulatorForm large(QStringLiteral("Kit"), 9);
    EXPECT_EQ(large.zoom(), 4);
}

TEST_F(SimulatorFormTest, CrashAndRestart)
{
    // The shell writes one line to standard error and then kills itself with SIGSEGV.
    m_form->start({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo dying >&2; kill -SEGV $$")}, {}, {}});
    QTRY_COMPARE(m_form->stateText(), QStringLiteral("crashed: Segmentation fault"));
    EXPECT_TRUE(m_form->logPane()->toPlainText().startsWith(QStringLiteral("dying\n")))
        << m_form->logPane()->toPlainText().toStdString();

    m_form->restartAction()->trigger();
    QTRY_COMPARE(m_form->stateText(), QStringLiteral("crashed: Segmentation fault"));
    // Restarting runs the same launch again and clears the log first, so "dying" appears only
    // once.
    EXPECT_EQ(m_form->logPane()->toPlainText().count(QStringLiteral("dying")), 1) << "the log starts again";
}

TEST_F(SimulatorFormTest, ClosingStopsTheProgram)
{
    startKit();
    const qint64 pid = m_form->link().processId();
    ASSERT_GT(pid, 0);
    m_form->close();
    // Closing deletes the form, which the QPointer shows by becoming null.
    QTRY_VERIFY(m_form.isNull());
    // kill with signal 0 still succeeds on a zombie process, so a failure here means the process
    // has exited and has also been reaped.
    EXPECT_NE(kill(pid_t(pid), 0), 0) << "the program has ended and was waited for";
}

// Fatal mode makes QAbstractItemModelTester abort on any broken model rule during the resets and
// edits below.
TEST(SimulatorTagModel, UnderTheModelTester)
{
    TSimulatorTagModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList forced, refused;
    model.onForce = [&](const QString& name, qint64 value) { forced << QStringLiteral("%1=%2").arg(name).arg(value); };
    model.onRefused = [&](const QString& message) { refused << message; };

    model.setTags({"A", "B", "C"});
    EXPECT_EQ(model.rowCount(), 3);
    // Before setValues is called, a value cell is an empty string.
    EXPECT_EQ(model.index(1, TSimulatorTagModel::tcValue).data().toString(), QString()) << "no value yet";
    model.setValues({1, 2, 3});
    EXPECT_EQ(model.index(2, TSimulatorTagModel::tcValue).data().toString(), QStringLiteral("3"));
    // A value list whose length differs from the tag count is dropped, so the old values stay.
    model.setValues({1, 2});   // the wrong length is ignored
    EXPECT_EQ(model.index(2, TSimulatorTagModel::tcValue).data().toString(), QStringLiteral("3"));

    EXPECT_FALSE(model.flags(model.index(0, TSimulatorTagModel::tcName)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, TSimulatorTagModel::tcValue)) & Qt::ItemIsEditable);
    // "-0x10" is read as -16 and passed to onForce, and setData reports success.
    EXPECT_TRUE(model.setData(model.index(1, TSimulatorTagModel::tcValue), QStringLiteral("-0x10")));
    // "1e3" is no value, so onRefused is called once and setData returns false.
    EXPECT_FALSE(model.setData(model.index(1, TSimulatorTagModel::tcValue), QStringLiteral("1e3")));
    // The name column cannot be edited, so this call fails without calling either callback; that
    // is why refused holds only one message.
    EXPECT_FALSE(model.setData(model.index(1, TSimulatorTagModel::tcName), QStringLiteral("5")));
    EXPECT_EQ(forced, QStringList{QStringLiteral("B=-16")});
    EXPECT_EQ(refused.size(), 1);
    // setData does not change the shown value; it waits for the program's own values.
    EXPECT_EQ(model.index(1, TSimulatorTagModel::tcValue).data().toString(), QStringLiteral("2"))
        << "the value shown is the program's";

    model.setTags({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
