/*
 * Maps the main window's edit, layout and arrange commands onto a frame editor and its document.
 * CanRunFrameCommand decides from the document's history, selection and clipboard whether a
 * command has something to work on. RunFrameCommand handles undo, redo, clipboard and delete
 * itself and passes every other command to runOnSelection. RunFrameCommand guards only cut and
 * copy (empty selection) and paste (empty clipboard text); the other commands act on whatever the
 * editor holds. FrameCommandEntries pairs each command with its menu name.
 */
#include "ui/uFrameEditCommands.h"

#include "document/uFlexEditor.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "ui/uQtClipboard.h"

#include <algorithm>

namespace {

bool anyUngroupable(const TFlexPanel& Document)
{
    const std::vector<TFlexControl*> selected = Document.SelectedControls();
    return std::any_of(selected.begin(), selected.end(), [](const TFlexControl* c) { return c->IsUngroupable(); });
}

// Relies on the seven align commands being consecutive from fcAlignLeft in the enum, so
// fcAlignLeft becomes TFlexAlign 0 and fcAlignCenter becomes 6; reordering either enum changes
// which alignment runs.
TFlexAlign alignOf(TFrameCommand Command) { return TFlexAlign(Command - fcAlignLeft); }

// A paste that fails takes back what it added and leaves no step.
void paste(TFlexPanel& Document)
{
    // Empty clipboard text ends the paste with nothing changed.
    const QByteArray text = ClipboardFrameObjects();
    if (text.isEmpty())
        return;
    THistory* history = Document.History();
    // The count taken before the step lets the catch tell whether the failed paste recorded an
    // action of its own.
    const int steps = history->ActionCount();
    try {
        // The step object lives only inside the try block, so its destructor has already run when
        // the catch inspects the history.
        TPanelStep step(&Document, &TPanelCreateControlsHistoryGroupClass);
        Document.PasteFromText(text);
    } catch (...) {
        // The action is erased only when the paste added one and undoing it succeeds; the
        // exception is then passed on to the caller.
        if (history->ActionCount() > steps && Document.PanelHistory()->Undo())
            history->EraseAction();
        throw;
    }
}

void runOnSelection(TFlexEditor& Editor, TFrameCommand Command)
{
    switch (Command) {
    // Duplicates and clones are both offset by DuplicateShift on each axis.
    case fcDuplicate: Editor.Duplicate(DuplicateShift.x(), DuplicateShift.y()); break;
    case fcClone: Editor.CloneSelected(DuplicateShift.x(), DuplicateShift.y()); break;
    // Rotate takes an angle and a flip flag: 90 turns counter-clockwise and -90 clockwise, a flip
    // at 0 mirrors horizontally and a flip at 180 vertically.
    case fcRotateCCW: Editor.Rotate(90, false); break;
    case fcRotateCW: Editor.Rotate(-90, false); break;
    case fcFlipHorizontal: Editor.Rotate(0, true); break;
    case fcFlipVertical: Editor.Rotate(180, true); break;
    case fcBackOne: Editor.BackOne(); break;
    case fcForwardOne: Editor.ForwardOne(); break;
    case fcToBack: Editor.ToBack(); break;
    case fcToFront: Editor.ToFront(); break;
    case fcGroup: Editor.Group(); break;
    case fcUngroup: Editor.Ungroup(); break;
    // Checked against RunFrameCommand's cases, the only commands that reach this branch are the
    // seven align commands.
    default: Editor.AlignSelected(alignOf(Command)); break;
    }
}

} // namespace

const std::vector<TFrameCommandEntry>& FrameCommandEntries()
{
    // Built once on the first call and returned by reference afterwards; its 25 entries follow the
    // enum's order.
    static const std::vector<TFrameCommandEntry> entries = {
        {"Undo", fcUndo},
        {"Redo", fcRedo},
        {"Cut", fcCut},
        {"Copy", fcCopy},
        {"Paste", fcPaste},
        {"Delete", fcDelete},
        {"Duplicate", fcDuplicate},
        {"RotateCCW", fcRotateCCW},
        {"RotateCW", fcRotateCW},
        {"FlipHorizontal", fcFlipHorizontal},
        {"FlipVertical", fcFlipVertical},
        {"AlignLeft", fcAlignLeft},
        {"AlignHorizontalCenter", fcAlignHorizontalCenter},
        {"AlignRight", fcAlignRight},
        {"AlignTop", fcAlignTop},
        {"AlignVerticalCenter", fcAlignVerticalCenter},
        {"AlignBottom", fcAlignBottom},
        {"AlignCenter", fcAlignCenter},
        {"BackOne", fcBackOne},
        {"ForwardOne", fcForwardOne},
        {"ToBack", fcToBack},
        {"ToFront", fcToFront},
        {"Group", fcGroup},
        {"Ungroup", fcUngroup},
        {"Clone", fcClone},
    };
    return entries;
}

bool CanRunFrameCommand(const TFlexEditor& Editor, TFrameCommand Command)
{
    const TFlexPanel& doc = *Editor.Document();
    const THistory* history = doc.History();
    switch (Command) {
    // Undo needs an action at or before ActionIndex and redo one after it; for example, index 2
    // among 4 actions allows redo because 3 < 4. Both are refused while the history is InProcess.
    case fcUndo: return history->ActionIndex() >= 0 && !history->InProcess();
    case fcRedo: return history->ActionIndex() + 1 < history->ActionCount() && !history->InProcess();
    // Paste needs an active scheme and layer to receive the controls, as well as frame objects on
    // the clipboard.
    case fcPaste: return doc.ActiveScheme() && doc.ActiveLayer() && ClipboardHasFrameObjects();
    case fcUngroup: return anyUngroupable(doc);
    case fcGroup:
    case fcAlignLeft:
    case fcAlignHorizontalCenter:
    case fcAlignRight:
    case fcAlignTop:
    case fcAlignVerticalCenter:
    case fcAlignBottom:
    // Grouping and the alignments need at least two selected controls, while ungroup needs any
    // selected control that IsUngroupable, whatever the count.
    case fcAlignCenter: return doc.SelectedCount() >= 2;
    // Cut, copy, delete, duplicate and the arrange commands need one selected control.
    default: return doc.SelectedCount() > 0;
    }
}

void RunFrameCommand(TFlexEditor& Editor, TFrameCommand Command)
{
    TFlexPanel& doc = *Editor.Document();
    switch (Command) {
    case fcUndo: doc.PanelHistory()->Undo(); break;
    case fcRedo: doc.PanelHistory()->Redo(); break;
    case fcCopy:
    case fcCut:
        // With nothing selected, the clipboard is left untouched.
        if (doc.SelectedCount() == 0)
            return;
        // The selection is copied before a cut deletes it.
        SetClipboardFrameObjects(doc.CopyToText());
        if (Command == fcCut)
            Editor.DeleteSelected();
        break;
    case fcPaste: paste(doc); break;
    case fcDelete: Editor.DeleteSelected(); break;
    default: runOnSelection(Editor, Command); break;
    }
}
