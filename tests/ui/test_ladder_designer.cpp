// The ladder designer on the real window: programs are built with the keys
// and the mouse as a user builds them, the modal dialogs are answered by
// stand-ins that drive them with QTest, and the saved files are compared
// with the expected ones.
#include "test_ladder_designer_fixture.h"

#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/uIniObject.h"
#include "ui/uCommentInput.h"
#include "ui/uLadderDesignerForm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPlainTextEdit>

namespace {

QByteArray expectedFile(const QString& name)
{
    return ReadTestFile(TTestInstall::sourceDir() + "/tests/ui/data/" + name);
}

class LadderDesignerTest : public LadderProjectTest {
protected:
    std::unique_ptr<TLadderDesignerForm> open(const QString& fileName)
    {
        auto form = std::make_unique<TLadderDesignerForm>(Tdm());
        form->execDialog = [this](QDialog& d) { return answer(d); };
        form->askOpenFile = form->askSaveFile = [this](const QString&, const QString&, const QString&) {
            return chosenFile;
        };
        form->LoadLadder(fileName);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    static QWidget* area(TLadderDesignerForm& f) { return child<QWidget>(f, "ladderView"); }
    static void key(TLadderDesignerForm& f, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(area(f), Qt::Key(k), m);
    }
    static void keys(TLadderDesignerForm& f, std::initializer_list<int> ks)
    {
        for (int k : ks)
            key(f, k);
    }
    // A double-click on the cursor cell.
    static void dblClickCursor(TLadderDesignerForm& f)
    {
        const TLadderView& v = f.View();
        const QPoint cell(v.FocusCol() * TLadderNode::CellWidth() + TLadderNode::CellWidth() / 2,
                          v.FocusRow() * TLadderNode::CellHeight + TLadderNode::CellHeight / 2);
        QTest::mouseDClick(area(f), Qt::LeftButton, {}, cell);
    }
    static QByteArray text(TLadderDesignerForm& f)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        f.View().SaveToStream(&buffer);
        return buffer.data();
    }
    static QPoint cursor(TLadderDesignerForm& f) { return f.View().Position(); }
    std::function<int(QDialog&)> typeComment(const QString& s)
    {
        return [s](QDialog& d) {
            auto* edit = child<QPlainTextEdit>(d, "edComment");
            QTest::keyClicks(edit, s);
            QTest::keyClick(edit, Qt::Key_Return);
            return d.result();
        };
    }

    QString chosenFile;
};

// The program of the expected files: a labelled rung "Run" (Start or Motor,
// then Stop normally closed, to the coil Motor), a comment, and a rung whose
// rising edge of Motor sets Lamp, with a jump back to "Run" beside the coil.
TEST_F(LadderDesignerTest, AProgramBuiltWithKeysSavesTheExpectedFileAndC)
{
    auto f = open(projectFile("Main.ldx"));
    EXPECT_EQ(f->windowTitle(), "Velmaris Ladder Designer - Main.ldx");

    key(*f, Qt::Key_F2);  // empty program: a rung with a contact and a coil
    ASSERT_EQ(f->Ladder().Count(), 1);
    dialogs.inputs = {"Run"};
    key(*f, Qt::Key_Return);  // on the head: the label
    key(*f, Qt::Key_Right);
    script = {chooseTag("Start")};
    key(*f, Qt::Key_Return);
    key(*f, Qt::Key_F3);  // Stop in series after Start
    key(*f, Qt::Key_Right);
    script = {chooseTag("Stop")};
    key(*f, Qt::Key_Return);
    QTest::keyClicks(area(*f), "\\");  // normally closed
    key(*f, Qt::Key_Left);
    key(*f, Qt::Key_F4);  // Motor in parallel with Start
    key(*f, Qt::Key_Down);
    script = {chooseTag("Motor")};
    key(*f, Qt::Key_Return);
    keys(*f, {Qt::Key_Up, Qt::Key_Right, Qt::Key_Right});
    EXPECT_EQ(f->findChild<QLabel*>("statusCell")->text(), "3:0");
    script = {chooseTag("Motor")};
    key(*f, Qt::Key_Return);
    EXPECT_EQ(f->findChild<QLabel*>("statusName")->text(), "Motor");

    key(*f, Qt::Key_M, Qt::ControlModifier);  // a rung after the first one, at row 2
    keys(*f, {Qt::Key_Down, Qt::Key_Down});
    ASSERT_NE(dynamic_cast<TLadderRungTail*>(f->View().GetFocusNode()), nullptr);
    key(*f, Qt::Key_F5);  // a second coil, at the end of the coil series
    key(*f, Qt::Key_Delete);  // and away with it
    key(*f, Qt::Key_Left);
    script = {chooseTag("Lamp")};
    key(*f, Qt::Key_Return);
    QTest::keyClicks(area(*f), "s");  // set
    key(*f, Qt::Key_F9);  // a jump beside the coil
    key(*f, Qt::Key_Down);
    script = {[](QDialog& d) {
        auto* labels = child<QListWidget>(d, "lstLabels");
        EXPECT_EQ(labels->count(), 1);
        labels->setCurrentRow(0);
        click(d, "btnOK");
        return d.result();
    }};
    key(*f, Qt::Key_Return);
    keys(*f, {Qt::Key_Up, Qt::Key_Left});
    script = {chooseTag("Motor")};
    key(*f, Qt::Key_Return);
    QTest::keyClicks(area(*f), "p");  // rising edge
    key(*f, Qt::Key_Left);
    script = {typeComment("Lamp logic")};
    key(*f, Qt::Key_F10);  // before the second rung
    key(*f, Qt::Key_Up, Qt::ControlModifier);  // the comment goes first
    EXPECT_EQ(cursor(*f), QPoint(0, 0));
    EXPECT_TRUE(script.empty());
    EXPECT_FALSE(f->IsSaved());

    key(*f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(f->IsSaved());
    EXPECT_EQ(ReadTestFile(projectFile("Main.ldx")), expectedFile("ladder_designer_main.ldx"));
    EXPECT_EQ(ReadTestFile(projectFile("ladder_main_ldx.c")), expectedFile("ladder_designer_main.c"));
    EXPECT_TRUE(dialogs.texts("error").isEmpty()) << dialogs.texts("error").join("\n").toStdString();
}

// Insertions whose condition on the focused node is not met change nothing.
TEST_F(LadderDesignerTest, InsertionsNeedTheirKindOfFocusedNode)
{
    auto f = open(projectFile("Main.ldx"));
    const QByteArray empty = text(*f);
    for (int k : {Qt::Key_F5, Qt::Key_F9})
        key(*f, k);
    EXPECT_EQ(text(*f), empty) << "F5 and F9 with nothing under the cursor";

    key(*f, Qt::Key_F2);
    key(*f, Qt::Key_Right);  // the contact
    const QByteArray rung = text(*f);
    key(*f, Qt::Key_F9);
    EXPECT_EQ(text(*f), rung) << "F9 on a contact";
    key(*f, Qt::Key_Right);  // the coil
    for (int k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F8})
        key(*f, k);
    EXPECT_EQ(text(*f), rung) << "contacts and blocks to the right of or beside an output";
    key(*f, Qt::Key_F9);
    auto* parallel = dynamic_cast<TLadderParallelBlock*>(f->View().GetFocusNode()->Owner);
    ASSERT_NE(parallel, nullptr);
    ASSERT_EQ(parallel->Count(), 2);
    EXPECT_NE(dynamic_cast<TLadderJump*>(parallel->Items(1)), nullptr);
}

TEST_F(LadderDesignerTest, ALabelThatAnotherRungCarriesIsRefused)
{
    auto f = open(projectFile("Main.ldx"));
    key(*f, Qt::Key_F2);
    dialogs.inputs = {"  Run  "};
    dblClickCursor(*f);
    key(*f, Qt::Key_M, Qt::ControlModifier);
    key(*f, Qt::Key_Down);
    dialogs.inputs = {"RUN"};
    dblClickCursor(*f);
    const auto* first = dynamic_cast<TLadderRung*>(f->Ladder().Items(0));
    const auto* second = dynamic_cast<TLadderRung*>(f->Ladder().Items(1));
    EXPECT_EQ(first->Head()->RungLabel, "Run");
    EXPECT_EQ(second->Head()->RungLabel, "");
    EXPECT_EQ(dialogs.texts("warning"), QStringList{"Another rung already has this label."});
    // The rung's own label may be entered again.
    key(*f, Qt::Key_Up);
    dialogs.inputs = {"run"};
    dblClickCursor(*f);
    EXPECT_EQ(first->Head()->RungLabel, "run");
    EXPECT_EQ(dialogs.texts("warning").size(), 1);
}

TEST_F(LadderDesignerTest, SavingAskingAndClosing)
{
    // A blank file name saves nothing.
    auto unnamed = open(QString());
    key(*unnamed, Qt::Key_F2);
    key(*unnamed, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(unnamed->IsSaved());
    EXPECT_EQ(QDir(workPath("P")).entryList({"*.ldx", "*.c"}, QDir::Files), QStringList{});
    dialogs.answers = {TDialogAnswer::No};
    unnamed->close();
    EXPECT_EQ(dialogs.texts("question"), QStringList{"The ladder program has been changed.\r\nSave it before closing?"});

    // Closing right after saving asks nothing.
    dialogs.calls.clear();
    auto f = open(projectFile("Main.ldx"));
    key(*f, Qt::Key_F2);
    key(*f, Qt::Key_S, Qt::ControlModifier);
    f->close();
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(projectFile("ladder_main_ldx.c")));

    // Yes saves on closing; Save as writes no C and names the window's file.
    auto again = open(projectFile("Main.ldx"));
    EXPECT_EQ(again->Ladder().Count(), 1);
    key(*again, Qt::Key_F2);
    chosenFile = projectFile("Other.ldx");
    key(*again, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(chosenFile));
    EXPECT_FALSE(QFileInfo::exists(projectFile("ladder_other_ldx.c")));
    EXPECT_EQ(again->FileName(), chosenFile);
    key(*again, Qt::Key_F2);
    dialogs.answers = {TDialogAnswer::Yes};
    key(*again, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(QFileInfo::exists(projectFile("ladder_other_ldx.c")));

    // New empties the program only when confirmed.
    auto cleared = open(projectFile("Other.ldx"));
    ASSERT_EQ(cleared->Ladder().Count(), 3);
    dialogs.answers = {TDialogAnswer::No, TDialogAnswer::Yes};
    key(*cleared, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(cleared->Ladder().Count(), 3);
    key(*cleared, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(cleared->Ladder().Count(), 0);
    EXPECT_EQ(dialogs.texts("question").last(), "Clear the whole ladder program?");

    // Open offers to save the changes, then edits the chosen file.
    chosenFile = projectFile("Main.ldx");
    dialogs.answers = {TDialogAnswer::No};
    key(*cleared, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts("question").last().startsWith("The ladder program has been changed."));
    EXPECT_EQ(ReadTestFile(projectFile("Other.ldx")).count("<Rung>"), 3);
    EXPECT_EQ(cleared->Ladder().Count(), 1);
    EXPECT_EQ(cleared->FileName(), chosenFile);
    EXPECT_TRUE(cleared->IsSaved());
}

// A file that does not read is reported and replaced only when the user agrees.
TEST_F(LadderDesignerTest, AnUnreadableFileIsKeptUntilTheUserReplacesIt)
{
    const QByteArray damaged = "<xml><Rung><Contact/></Rung";
    WriteTestFile(projectFile("Main.ldx"), damaged);
    auto f = open(projectFile("Main.ldx"));
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_EQ(f->Ladder().Count(), 0);
    key(*f, Qt::Key_F2);
    dialogs.answers = {TDialogAnswer::No};
    key(*f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadTestFile(projectFile("Main.ldx")), damaged);
    EXPECT_TRUE(dialogs.texts("question").value(0).contains("could not be read"));
    dialogs.answers = {TDialogAnswer::Yes};
    key(*f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(f->IsSaved());
    EXPECT_NE(ReadTestFile(projectFile("Main.ldx")), damaged);
}

TEST_F(LadderDesignerTest, UndoAndRedoRestoreTheExactProgramAndCursor)
{
    auto f = open(projectFile("Main.ldx"));
    QList<QByteArray> states{text(*f)};
    key(*f, Qt::Key_F2);
    states << text(*f);
    key(*f, Qt::Key_Right);
    key(*f, Qt::Key_F4);
    states << text(*f);
    key(*f, Qt::Key_Space);  // the focused contact becomes normally closed
    states << text(*f);
    key(*f, Qt::Key_Down);
    const QPoint lastEdit(1, 0);

    key(*f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(*f), states[2]);
    EXPECT_EQ(cursor(*f), lastEdit) << "the cursor goes back to the undone edit";
    key(*f, Qt::Key_Z, Qt::ControlModifier);
    key(*f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(*f), states[0]);
    key(*f, Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
    EXPECT_EQ(text(*f), states[0]);
    key(*f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(*f), states[1]);
    key(*f, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(*f), states[2]);
    EXPECT_FALSE(f->IsSaved());

    // An edit after undoing drops what redo would have reached.
    key(*f, Qt::Key_Home);
    key(*f, Qt::Key_I, Qt::ControlModifier);
    const QByteArray branched = text(*f);
    EXPECT_NE(branched, states[3]);
    key(*f, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(*f), branched);

    // Undoing back to the saved program leaves nothing to save.
    key(*f, Qt::Key_S, Qt::ControlModifier);
    key(*f, Qt::Key_Delete);
    EXPECT_FALSE(f->IsSaved());
    key(*f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f->IsSaved());
}

// Deleting a branch makes the rung one row shorter, so that the cursor ends
// on the next rung: redo still brings back the rung as the edit left it.
TEST_F(LadderDesignerTest, RedoBringsBackARungThatMovedFromUnderTheCursor)
{
    auto f = open(projectFile("Main.ldx"));
    key(*f, Qt::Key_F2);
    key(*f, Qt::Key_M, Qt::ControlModifier);
    key(*f, Qt::Key_Right);
    key(*f, Qt::Key_F4);
    key(*f, Qt::Key_Down);
    key(*f, Qt::Key_Delete);
    ASSERT_NE(dynamic_cast<TLadderRung*>(f->View().GetCurrentRung()), f->Ladder().Items(0));
    const QByteArray deleted = text(*f);
    key(*f, Qt::Key_Z, Qt::ControlModifier);
    key(*f, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(*f), deleted);
}

// A press puts the cursor on the cell under the pointer, dragging past the
// area's top or left edge moves it by one, the wheel scrolls by two.
TEST_F(LadderDesignerTest, TheMouseMovesTheCursorAndTheWheelScrolls)
{
    auto f = open(projectFile("Main.ldx"));
    const int w = TLadderNode::CellWidth(), h = TLadderNode::CellHeight;
    QTest::mousePress(area(*f), Qt::LeftButton, {}, QPoint(2 * w + 5, 3 * h + 5));
    EXPECT_EQ(cursor(*f), QPoint(2, 3));
    QMouseEvent drag(QEvent::MouseMove, QPointF(2 * w + 5, -4), area(*f)->mapToGlobal(QPointF(2 * w + 5, -4)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area(*f), &drag);
    EXPECT_EQ(cursor(*f), QPoint(2, 2));
    QTest::mouseRelease(area(*f), Qt::LeftButton, {}, QPoint(2 * w + 5, 2 * h + 5));

    auto wheel = [&](int delta, Qt::KeyboardModifiers m) {
        QWheelEvent e(QPointF(10, 10), area(*f)->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, m, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area(*f), &e);
    };
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(f->View().ViewTop(), 2);
    wheel(-120, Qt::AltModifier);
    EXPECT_EQ(f->View().ViewLeft(), 2);
    wheel(120, Qt::NoModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(f->View().ViewTop(), 0);
}

TEST_F(LadderDesignerTest, TheHistoryKeepsTheLastHundredStates)
{
    TLadderHistory history;
    history.Reset({"0", {}, {}});
    for (int i = 1; i <= 150; ++i)
        history.Record({QByteArray::number(i), {}, {}});
    EXPECT_EQ(history.Count(), TLadderHistory::Limit + 1);
    while (history.CanUndo())
        history.Undo();
    EXPECT_EQ(history.Current().Text, "50");
    EXPECT_FALSE(history.Record({"50", {}, {}})) << "an unchanged program is no step";
}

TEST_F(LadderDesignerTest, RungsCopyBetweenTwoDesignersThroughTheClipboard)
{
    auto source = open(projectFile("Main.ldx"));
    key(*source, Qt::Key_F2);
    dialogs.inputs = {"Run"};
    dblClickCursor(*source);
    key(*source, Qt::Key_Right);
    script = {chooseTag("Pump_DI0")};
    dblClickCursor(*source);
    key(*source, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("VarName=\"Pump_DI0\"")) << copied.toStdString();

    auto target = open(projectFile("Other.ldx"));
    key(*target, Qt::Key_V, Qt::ControlModifier);
    key(*target, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(target->Ladder().Count(), 2);
    // The second paste goes before the first one and loses the label.
    target->View().GotoCell({0, 1});
    EXPECT_EQ(target->View().RungText(), source->View().RungText());
    target->View().GotoCell({0, 0});
    EXPECT_TRUE(target->View().RungText().contains("Label=\"\"")) << target->View().RungText().toStdString();

    // Cut puts the rung on the clipboard and takes it away.
    key(*source, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(source->Ladder().Count(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), copied);

    // Text that is no rung pastes nothing; a damaged rung is reported.
    QApplication::clipboard()->setText("hello");
    key(*target, Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->setText("<xml><Rung><Tail/></Rung></xml>");
    key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target->Ladder().Count(), 2);
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    dialogs.answers = {TDialogAnswer::No, TDialogAnswer::No};
}

TEST_F(LadderDesignerTest, FindTagGoesThroughTheHitsAndRemembersTheSearch)
{
    WriteTestFile(projectFile("Main.ldx"), expectedFile("ladder_designer_main.ldx"));
    auto f = open(projectFile("Main.ldx"));
    auto find = [](const QString& s, bool matchCase) {
        return [s, matchCase](QDialog& d) {
            auto* edit = child<QLineEdit>(d, "edFindText");
            edit->clear();
            QTest::keyClicks(edit, s);
            child<QCheckBox>(d, "cbMatchCase")->setChecked(matchCase);
            click(d, "btnOK");
            return d.result();
        };
    };
    script = {find("motor", false)};
    key(*f, Qt::Key_F, Qt::ControlModifier);
    // Motor: beside Start, on the coil of "Run", the contact of the second rung.
    EXPECT_EQ(cursor(*f), QPoint(1, 2));
    key(*f, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(cursor(*f), QPoint(3, 1));
    key(*f, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(cursor(*f), QPoint(1, 3));
    key(*f, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(cursor(*f), QPoint(1, 2)) << "past the last hit comes the first";
    key(*f, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(cursor(*f), QPoint(1, 3));

    TIniObject& settings = *Tdm().UserConfigIni();
    EXPECT_EQ(settings.ReadString("LadderDesigner", "SearchTagName", ""), "motor");
    EXPECT_FALSE(settings.ReadBool("LadderDesigner", "SearchTagMatchCase", true));
    script = {[](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "edFindText")->text(), "motor") << "the last search comes back";
        return QDialog::Rejected;
    }, find("motor", true)};
    key(*f, Qt::Key_F, Qt::ControlModifier);
    key(*f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts("information"), QStringList{"Not found."});
}

TEST_F(LadderDesignerTest, FunctionBlocksComeFromTheCatalogueAndTheirPinsTakeVariables)
{
    auto f = open(projectFile("Main.ldx"));
    script = {[](QDialog& d) { return int(QDialog::Rejected); }};
    key(*f, Qt::Key_F6);
    EXPECT_EQ(f->Ladder().Count(), 0) << "no block chosen, nothing inserted";
    script = {[](QDialog& d) {
        auto* categories = child<QListWidget>(d, "lstCategories");
        EXPECT_EQ(categories->currentRow(), 0);
        auto* blocks = child<QTableWidget>(d, "gridBlocks");
        EXPECT_EQ(blocks->item(0, 0)->text(), "TON");
        click(d, "btnOK");
        return d.result();
    }};
    key(*f, Qt::Key_F6);  // a new rung with a block in its contact series
    auto* block = dynamic_cast<TLadderFunctionBlock*>(f->View().LadderList()->GetFocusNode({1, 0}, true));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->FunctionName, "TON");
    // PT is the second input pin: the first column, second row.
    f->View().GotoCell({1, 1});
    script = {[](QDialog& d) {
        child<QTabWidget>(d, "pages")->setCurrentIndex(TSelectVarForm::pgConstant);
        QTest::keyClicks(child<QLineEdit>(d, "edConstant"), " 500 ");
        click(d, "btnOK");
        return d.result();
    }};
    key(*f, Qt::Key_Space);
    ASSERT_TRUE(block->InputPin(1)->PinVar());
    EXPECT_TRUE(block->InputPin(1)->PinVar()->VarIsConst());
    EXPECT_EQ(block->InputPin(1)->PinVar()->DisplayName(), "500");
    // The empty first slot ignores the click.
    f->View().GotoCell({1, 0});
    const QByteArray before = text(*f);
    key(*f, Qt::Key_Space);
    EXPECT_EQ(text(*f), before);
    EXPECT_TRUE(script.empty());
}

TEST_F(LadderDesignerTest, TheBuildCommandShowsTheProgramsC)
{
    WriteTestFile(projectFile("Main.ldx"), expectedFile("ladder_designer_main.ldx"));
    auto f = open(projectFile("Main.ldx"));
    QString shown;
    script = {[&shown](QDialog& d) {
        auto* edit = child<QPlainTextEdit>(d, "edBuildText");
        EXPECT_TRUE(edit->isReadOnly());
        shown = edit->toPlainText();
        return int(QDialog::Rejected);
    }};
    key(*f, Qt::Key_B, Qt::ControlModifier);
    const QString file = QString::fromUtf8(expectedFile("ladder_designer_main.c")).remove(QChar(0xFEFF)).remove('\r');
    EXPECT_TRUE(file.contains(shown.trimmed())) << shown.toStdString();
    EXPECT_TRUE(shown.contains("BYTE ladder_main_ldx(BYTE en)"));
    EXPECT_FALSE(QFileInfo::exists(projectFile("ladder_main_ldx.c"))) << "the build command writes nothing";
}

} // namespace
