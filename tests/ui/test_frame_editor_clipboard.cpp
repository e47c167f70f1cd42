// Frame objects between documents through the desktop's clipboard, drawing
// library items dropped on a frame, and when the frame commands can run.
#include "FrameEditorFixture.h"
#include "document/uDrawingLib.h"
#include "document/uFlexProps.h"
#include "ui/uLibraryDrag.h"
#include "ui/uQtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <algorithm>

namespace {

// A SoftPLC frame: its widgets bind tags by "TagName".
void makeSoftPlc(TFlexPanel* panel)
{
    // The static_cast relies on ActiveScheme() returning a TFlexScheme. The copy test calls this
    // on both the source and the target document, so the pasted button's TagName is read under the
    // same program style on both sides.
    static_cast<TFlexScheme*>(panel->ActiveScheme())->setProgramStyle(ps_Ladder);
}

TEST_F(FrameEditorTest, CopyAndPasteBetweenTwoDocumentsKeepsNamesAndTagsWithFreshIdentifiers)
{
    makeSoftPlc(doc());
    TFlexControl* start = add(QStringLiteral("Start"), pxRect(30, 40, 80, 40), QStringLiteral("TFlexTextPushButton"));
    start->Props()->ByName(QStringLiteral("TagName"))->setDisplayValue(QStringLiteral("Motor1"));
    add(QStringLiteral("Frame"), pxRect(10, 10, 200, 100));
    select({"Start", "Frame"});
    // The copy goes through QGuiApplication's clipboard, not through state inside the editor. That
    // is why the second editor, opened later, can paste what this one copied.
    form->RunCommand(fcCopy);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The clipboard carries both the frame-objects format and a plain-text form starting with
    // "clipboard". The plain-text paste test below depends on that text form being accepted on its
    // own.
    EXPECT_TRUE(data->hasFormat(QLatin1String(FrameObjectsMimeType)));
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("clipboard")));

    // This is a separate editor with its own document, so the paste crosses from one document to
    // another.
    std::unique_ptr<TFlexChildForm> other = openEditor();
    TFlexPanel* target = other->Document();
    makeSoftPlc(target);
    // The target already uses the identifiers of both copied controls.
    for (int i = 0; i < 4; ++i)
        target->CreateControl(QStringLiteral("TFlexBox"), px(300), px(200), px(10), px(10), nullptr, nullptr, false);
    // The snapshot is taken after the four boxes exist, so undoing the paste must return the
    // target to exactly this four-box state, byte for byte.
    const QByteArray before = text(target);
    const int steps = target->History()->ActionIndex();
    ASSERT_TRUE(other->CanRunCommand(fcPaste));
    other->RunCommand(fcPaste);

    // Exactly two selected means the paste selected the two pasted controls and nothing else.
    ASSERT_EQ(target->SelectedCount(), 2);
    TFlexControl* pasted = target->FindControl(QStringLiteral("Start"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(target->IsSelected(pasted));
    EXPECT_EQ(pasted->Props()->ByName(QStringLiteral("TagName"))->DisplayValue(), QStringLiteral("Motor1"));
    EXPECT_EQ(pasted->DocRect(), pxRect(30, 40, 80, 40));
    QSet<quint32> ids;
    // The active scheme holds 4 boxes plus 2 pasted controls. QSet drops duplicates, so if a
    // pasted control reused one of the boxes' identifiers the set would hold 5 or fewer entries,
    // not 6.
    for (int i = 0; i < target->ActiveScheme()->Count(); ++i)
        ids.insert(target->ActiveScheme()->Control(i)->ID());
    EXPECT_EQ(ids.size(), 6);  // no identifier twice
    // The whole paste, with both controls and their renumbered identifiers, is recorded as a
    // single history step.
    EXPECT_EQ(target->History()->ActionIndex(), steps + 1);
    other->RunCommand(fcUndo);
    EXPECT_EQ(text(target), before);
}

// Another program (or an older copy of this one) may offer only plain text.
TEST_F(FrameEditorTest, PasteTakesTheClipboardFormFromPlainText)
{
    add(QStringLiteral("Lamp"), pxRect(60, 60, 20, 20));
    select({"Lamp"});
    // The clipboard gets only text, with no frame-objects format. Paste must therefore recognise
    // the serialized form from the text alone.
    const QByteArray copied = doc()->CopyToText();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(copied));
    ASSERT_TRUE(form->CanRunCommand(fcPaste));
    form->RunCommand(fcPaste);
    // Two controls means Lamp plus its pasted copy.
    EXPECT_EQ(frame()->Count(), 2);

    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    // Text that is not in the serialized form leaves Paste disabled.
    EXPECT_FALSE(form->CanRunCommand(fcPaste));
}

TEST_F(FrameEditorTest, DamagedClipboardTextIsToldAndChangesNothing)
{
    // QClipboard::setMimeData takes ownership of this object, so the test never deletes it.
    auto* data = new QMimeData;
    // The payload stops right after "Left = ", so reading fails partway through an object.
    data->setData(QLatin1String(FrameObjectsMimeType), "clipboard\r\n  object Box: TFlexBox\r\n    Left = ");
    QGuiApplication::clipboard()->setMimeData(data);
    add(QStringLiteral("Kept"), pxRect(60, 60, 20, 20));
    const QByteArray before = text();
    // ActionCount, unlike the action index, shows that no entry at all was appended to the
    // history.
    const int steps = doc()->History()->ActionCount();
    form->RunCommand(fcPaste);
    // The failure is reported through exactly one error dialog.
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(doc()->History()->ActionCount(), steps);  // no step of its own
}

class LibraryDropTest : public FrameEditorTest {
protected:
    // An item file holding one 30 x 20 px box at (5, 5) px of the item.
    QString itemFile()
    {
        // The source panel lives on the stack and is discarded. Only the saved item file leaves
        // this method.
        TFlexPanel source;
        source.NewDocument();
        TFlexControl* box = source.CreateControl(QStringLiteral("TFlexBox"), px(5), px(5), px(30), px(20), nullptr,
                                                 nullptr, false);
        box->setName(QStringLiteral("Valve"));
        const QString path = workPath(QStringLiteral("Valve.hwd"));
        SaveLibItemFile(path, {box});
        return path;
    }
    void dropAt(const QString& path, QPoint where)
    {
        QMimeData data;
        // The drag carries only the item file's path as UTF-8, so the drop handler must read the
        // item from disk.
        data.setData(QLatin1String(LibraryItemMimeType), path.toUtf8());
        // The enter event is checked on its own. The drop below is sent whether or not the enter
        // was accepted, because sendEvent delivers directly to the widget.
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(area(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(area(), &drop);
    }
};

TEST_F(LibraryDropTest, ADroppedItemLandsWithItsTopLeftAtTheMouseAsOneStep)
{
    const QString path = itemFile();
    const QByteArray before = text();
    const int steps = doc()->History()->ActionIndex();
    dropAt(path, at(100, 80));
    ASSERT_EQ(frame()->Count(), 1);
    EXPECT_EQ(frame()->Control(0)->Name(), QStringLiteral("Valve"));
    // The rect keeps the item's 30 x 20 px size and takes its position from the drop point.
    EXPECT_EQ(frame()->Control(0)->DocRect(), pxRect(100, 80, 30, 20));
    EXPECT_TRUE(doc()->IsSelected(frame()->Control(0)));
    // The check compares against the document text and history index taken before the drop.
    expectOneUndoStep(before, steps);
}

TEST_F(LibraryDropTest, AnUnreadableItemIsToldAndAddsNothing)
{
    const QString path = workPath(QStringLiteral("Broken.hwd"));
    // The file is cut off after "Left = ", the same kind of truncation as in the damaged-clipboard
    // test.
    WriteTestFile(path, "object Item: TFlexLibItem\r\n  object Box: TFlexBox\r\n    Left = ");
    dropAt(path, at(100, 80));
    EXPECT_EQ(frame()->Count(), 0);
    EXPECT_EQ(dialogs.texts("error").size(), 1);

    // Other drags are not taken.
    QMimeData data;
    data.setText(QStringLiteral("text"));
    // A drag that carries only plain text, with no library-item format, must be refused at the
    // enter stage.
    QDragEnterEvent enter(at(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(area(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// Which commands can run, for selections and histories a user meets.
TEST_F(FrameEditorTest, CommandsCanRunByWhatTheSelectionAllows)
{
    // Name labels the SCOPED_TRACE output. Setup runs after the common reset. Enabled lists every
    // command expected to be runnable afterwards, in any order.
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        std::vector<TFrameCommand> Enabled;
    };
    // These commands need exactly one selected control.
    const std::vector<TFrameCommand> onOne = {fcCut, fcCopy, fcDelete, fcDuplicate, fcRotateCCW, fcRotateCW,
                                              fcFlipHorizontal, fcFlipVertical, fcBackOne, fcForwardOne, fcToBack,
                                              fcToFront, fcClone};
    // Takes the base list by value, so onOne itself is never changed when other lists are built
    // from it.
    auto with = [](std::vector<TFrameCommand> base, std::initializer_list<TFrameCommand> more) {
        base.insert(base.end(), more);
        return base;
    };
    // Aligning and grouping need at least two controls, so they appear only from TwoBoxes onwards.
    const std::vector<TFrameCommand> onTwo = with(onOne, {fcAlignLeft, fcAlignHorizontalCenter, fcAlignRight,
                                                          fcAlignTop, fcAlignVerticalCenter, fcAlignBottom,
                                                          fcAlignCenter, fcGroup});
    // Cases that end with History()->Clear() or UnselectAll() do so to keep Undo or the selection
    // commands out of their expected list. For example, AfterAMove unselects, so only Undo is
    // left.
    const std::vector<TCase> cases = {
        {"NothingSelected", [] {}, {}},
        {"OneBox", [this] { select({"A"}); }, onOne},
        {"TwoBoxes", [this] { select({"A", "B"}); }, onTwo},
        {"AGroup", [this] { select({"A", "B"}); form->RunCommand(fcGroup); doc()->History()->Clear(); },
         with(onOne, {fcUngroup})},
        {"AfterAMove", [this] { select({"A"}); form->Editor()->MoveSelected(px(1), 0); doc()->UnselectAll(); }, {fcUndo}},
        {"AfterUndo",
         [this] { select({"A"}); form->Editor()->MoveSelected(px(1), 0); doc()->UnselectAll(); form->RunCommand(fcUndo); },
         {fcRedo}},
        {"AfterCopy", [this] { select({"A"}); form->RunCommand(fcCopy); doc()->UnselectAll(); }, {fcPaste}},
        // The selection of a frame the user leaves is no target of commands.
        {"AfterSwitchingFrame",
         [this] {
             select({"A", "B"});
             // A new frame is created and made active while A and B are still selected in the old
             // one.
             form->setActiveFrame(TFlexControl::Create<TFlexScheme>(doc(), doc()->Schemes()));
             // Clearing removes any step recorded by the new frame, so Undo does not show up in
             // this case.
             doc()->History()->Clear();
         },
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh editor, and the clipboard is cleared below. Without this, Paste
        // or Undo could leak into the next case's result.
        form = openEditor();
        QGuiApplication::clipboard()->clear();
        add(QStringLiteral("A"), pxRect(10, 10, 20, 20));
        add(QStringLiteral("B"), pxRect(50, 10, 20, 20));
        // History is cleared after adding A and B, so the adds themselves never enable Undo.
        doc()->History()->Clear();
        doc()->UnselectAll();
        c.Setup();
        std::vector<TFrameCommand> enabled;
        // Commands are collected in FrameCommandEntries order, while expected is sorted. The
        // equality therefore holds only if the entries are listed in ascending command order.
        for (const TFrameCommandEntry& e : FrameCommandEntries())
            if (form->CanRunCommand(e.Command))
                enabled.push_back(e.Command);
        std::vector<TFrameCommand> expected = c.Enabled;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected);
    }
}

} // namespace
