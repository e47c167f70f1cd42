#pragma once
// The Edit, Layout and Arrange commands of the main window on a frame
// editor's document and selection: what each does (one undo step each) and
// when it can run.
#include <QPoint>
#include <QString>
#include <vector>

class TFlexEditor;

enum TFrameCommand {
    fcUndo, fcRedo, fcCut, fcCopy, fcPaste, fcDelete, fcDuplicate, fcRotateCCW, fcRotateCW, fcFlipHorizontal,
    fcFlipVertical, fcAlignLeft, fcAlignHorizontalCenter, fcAlignRight, fcAlignTop, fcAlignVerticalCenter,
    fcAlignBottom, fcAlignCenter, fcBackOne, fcForwardOne, fcToBack, fcToFront, fcGroup, fcUngroup,
    fcClone
};

struct TFrameCommandEntry {
    const char* Name;  // the main window's menu entry
    TFrameCommand Command;
};
// Every frame command with the name of its menu entry.
const std::vector<TFrameCommandEntry>& FrameCommandEntries();

// The shift of duplicated and cloned controls (10 pixels right and down).
inline constexpr QPoint DuplicateShift{10000, 10000};

// Whether the command has something to work on: the history for undo and
// redo, frame objects on the clipboard and an active frame for paste, a
// selection (two controls to align or group, a group to ungroup).
bool CanRunFrameCommand(const TFlexEditor& Editor, TFrameCommand Command);
// Runs the command; a failure (damaged clipboard text) is raised as an Exception.
void RunFrameCommand(TFlexEditor& Editor, TFrameCommand Command);
