#pragma once
// The editing commands of a frame document over its selection: hit testing,
// selecting, moving and resizing with grid snapping, aligning, stacking
// order, grouping, cloning, duplicating, rotating, deleting and point
// editing. Each command is one undo step. Screen points are pixels of the
// view the editor works in.
#include "document/uFlexPanelEdit.h"

#include <QPoint>
#include <QRect>
#include <memory>
#include <utility>
#include <vector>

class TFlexControl;
class TFlexGroup;
class TFlexPanel;
class TFlexPointEdit;
class TFlexView;
struct TTranslateInfo;

class TFlexEditor {
public:
    // Works on Document as shown by View; both outlive the editor.
    TFlexEditor(TFlexPanel* ADocument, TFlexView* AView);
    ~TFlexEditor();
    TFlexEditor(const TFlexEditor&) = delete;
    TFlexEditor& operator=(const TFlexEditor&) = delete;

    TFlexPanel* Document() const { return FDocument; }
    TFlexView* View() const { return FView; }

    // ---- hit testing and selecting
    bool SelectAsFilled = false;
    bool SelectPartialOverlapped = false;
    // The union of the selected controls' document rectangles.
    QRect SelRect() const;
    // The topmost selectable child of the active frame under a screen point.
    TFlexControl* FindControlAtPoint(int X, int Y) const;
    void SelectNext();
    void SelectPrev();
    // The selection's frame children whose document rectangle lies in Rect
    // (or overlaps it with SelectPartialOverlapped) toggle their selection.
    void SelectInRect(const QRect& Rect);

    // ---- commands (each is one undo step)
    void MoveSelected(qint32 ShiftX, qint32 ShiftY);
    void ResizeSelected(qint32 DeltaX, qint32 DeltaY, bool ProportionalToMax, bool UseDefaultSnap,
                        TResizeCursor ResizeCursor, bool UseGrid = true, bool Proportional = false);
    // The displacement of Rect corrected by the grid (unchanged without snapping).
    QPoint DoSnapToGrid(const QRect& Rect, const QPoint& Delta, TResizeCursor Cursor = rcrNone,
                        bool UseDefaultSnap = true) const;
    void AlignSelected(TFlexAlign Align);
    void ToFront();
    void ToBack();
    void ForwardOne();
    void BackOne();
    // ("Group controls", "Ungroup control(s)") Groups the selected controls
    // that share the first one's parent; the group takes the place of the
    // topmost member and becomes the selection.
    TFlexGroup* Group();
    // Ungroups every selected group; false when none was selected.
    bool Ungroup();
    TFlexControl* CloneSelected(qint32 ShiftX, qint32 ShiftY);
    void Duplicate(qint32 ShiftX, qint32 ShiftY);
    void Rotate(int ADegree, bool AMirror);
    void Translate(const TTranslateInfo& Info);
    void DeleteSelected();

    // ---- point editing of one curve or connector at a time; selecting
    // another control, or unselecting or deleting this one, ends it.
    TFlexPointEdit* PointEdit() const { return FPointEdit.get(); }
    // Starts point editing of a curve or connector (it becomes the selection
    // alone); false for other controls.
    bool EditPoints(TFlexControl* Control);

private:
    friend class TFlexPanelMouse;
    using TSavedRects = std::vector<std::pair<TFlexControl*, QRect>>;
    // The selected frame children with their document rectangles.
    TSavedRects SavedSelection() const;
    // Where a resize by a handle takes the rectangle From.
    QRect ResizeTarget(const QRect& From, QPoint Delta, TResizeCursor Cursor, bool UseGrid, bool UseDefaultSnap,
                       bool Proportional, bool ProportionalToMax) const;
    // The saved controls take their rectangles scaled from From onto To.
    void ResizeFrom(const TSavedRects& Saved, const QRect& From, const QRect& To);
    // Narrows the selection to what can be grouped; false when that is not
    // at least two controls of one parent and one writable layer.
    bool PrepareGroupSelection();
    void UngroupOne(TFlexControl* Group);
    // The selectable child after (Backward: before) the first selected one,
    // wrapping around, becomes the selection.
    void SelectNeighbour(bool Backward);
    // Each selected child of Parent moves one place toward Direction (1
    // front, -1 back); a run of selected children moves as a block.
    void StepOrder(TFlexControl* Parent, int Direction);
    std::vector<TFlexControl*> SelectedParents() const;

    TFlexPanel* FDocument;
    TFlexView* FView;
    std::unique_ptr<TFlexPointEdit> FPointEdit;
};
