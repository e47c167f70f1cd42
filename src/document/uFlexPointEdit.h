#pragma once
// Point editing of curves and connectors: the one control of a panel whose
// points are being edited, which of its points are selected, the point
// operations (each one undo step "Change control(s) points"), dragging
// points and connector ends, continuing a curve by clicks, linking
// connector ends to the controls under the mouse, and the guide that the
// editor window draws. Mouse points are screen pixels of the view.
#include "document/uFlexCurve.h"
#include "document/uFlexPanel.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <vector>

class TFlexConnector;
class TFlexEditor;
class TFlexView;

// The side of the square handle centred on every point (screen pixels).
constexpr int EditPointHandleSize = 7;
// How near (screen pixels) a connection point must be to the mouse to link to it.
constexpr int LinkPointRadius = 5;

// The link point under a screen point: of the visible, selectable children
// of the active frame that are no connectors and not in Except, the one with
// a connection point (the middle of an edge, TFlexConnector::ConnectionPoint)
// nearest to the mouse and at most LinkPointRadius away. Null when there is
// none; LinkPoint receives the connection point (document units).
TFlexControl* LinkPointAt(const TFlexView& View, const QPoint& Screen, const std::vector<const TFlexControl*>& Except,
                          QPoint* LinkPoint = nullptr);
// Links the end (0 or 1) of a connector to the link point under a screen
// point, the end moving onto it; without one the end is unlinked. The
// control linked at the other end does not count.
void LinkConnectorEnd(const TFlexView& View, TFlexConnector* Connector, int End, const QPoint& Screen);

// What the editor window draws over a control in point editing (screen pixels).
struct TEditPointHandle {
    int Index = 0;
    QRect Rect;          // the handle square centred on the point
    TPointType Type = ptNode;
    bool Selected = false;
    bool Linked = false; // a connector end linked to a control
};
struct TEditPointGuide {
    std::vector<TEditPointHandle> Handles;  // in point order
    std::vector<QLine> ControlLines;        // from Bezier control points to their nodes
};

// The point editing of an editor: it follows the document's selection.
class TFlexPointEdit : public IFlexSelectionFollower {
public:
    explicit TFlexPointEdit(TFlexEditor* AEditor);
    TFlexPointEdit(const TFlexPointEdit&) = delete;
    TFlexPointEdit& operator=(const TFlexPointEdit&) = delete;

    // The curve or connector in point editing, or null.
    TFlexCurve* Control() const { return FControl; }
    TFlexConnector* Connector() const;
    // Starts point editing of a curve or connector on a writable layer; it
    // becomes the only selected control. False (and nothing changes) for
    // any other control.
    bool Start(TFlexControl* AControl);
    // Ends point editing (a curve being continued loses its rubber point).
    void End();
    // The control goes away: editing ends without a word to it.
    void Forget(const TFlexControl* AControl);

    // ---- following the selection: selecting another control, or
    // unselecting or deleting the edited one, ends point editing.
    void BeforeSelect(TFlexControl* AControl) override;
    void BeforeUnselect(TFlexControl* AControl) override;
    void ControlGone(const TFlexControl* AControl) override;

    // ---- selected points
    int SelectedCount() const;
    bool IsPointSelected(int Index) const;
    void SelectOnlyPoint(int Index);
    void TogglePoint(int Index);
    void UnselectAllPoints();
    // Every point inside the rectangle (document units) toggles.
    void SelectPointsInRect(const QRect& DocRect);

    // ---- hit tests (screen pixels)
    // The point whose handle holds the screen point (the nearest one), or -1.
    int PointAt(const QPoint& Screen) const;
    // The segment within 3 pixels of the screen point (the nearest one).
    bool SegmentAt(const QPoint& Screen, TCurveSegment& Segment) const;
    // On a handle or on the control.
    bool IsOver(const QPoint& Screen) const;

    // ---- operations: each is one undo step
    // Inserts a point on the segment nearest to a document point: a node on
    // a straight segment (at the nearest place of the segment), or a Bezier
    // segment split in two of the same shape. The new point alone is
    // selected; answers its index, -1 when the control has no segment.
    int InsertPoint(const QPoint& DocPoint);
    // Deletes the selected points. A deleted node joins its two segments
    // (a Bezier one when both were, keeping their outer control points), a
    // deleted control point straightens its segment, a figure left with one
    // point goes. A curve keeps at least two points (otherwise nothing is
    // deleted) and a connector its two ends. False when nothing changed.
    bool DeleteSelectedPoints();
    // Makes the segments at the selected points Bezier segments (control
    // points at a third and two thirds of the straight line) or straight
    // ones. Connectors and closing segments stay straight. False when
    // nothing changed.
    bool SetSelectedSegmentsBezier(bool Bezier);

    // ---- dragging; the caller holds the undo step
    // From the point Anchor: a connector end alone (unlinked when it first
    // moves, linked again by EndDrag), otherwise the selected points without
    // connector ends. A moved node takes its own control points along.
    void BeginPointDrag(int Anchor);
    // A segment: its two nodes (connector ends left out).
    void BeginSegmentDrag(const TCurveSegment& Segment);
    bool IsDragging() const { return FDragging; }
    // Where the anchor point was when the drag began (document units).
    QPoint DragAnchor() const { return FDragAnchor; }
    // The dragged points move by Delta from their places at the start.
    void DragBy(const QPoint& Delta);
    // A dragged connector end links to the link point under the mouse, or is unlinked.
    void EndDrag(const QPoint& Screen);

    // ---- continuing a curve from its last point by clicks
    // The last point of the last figure (it must be open) is followed by a
    // rubber point that follows the mouse; with LastIsRubber the last point
    // itself is that rubber point. False for connectors and closed ends.
    bool BeginContinue(bool LastIsRubber);
    bool IsContinuing() const { return FContinuing; }
    void MoveRubber(const QPoint& DocPoint);
    // The rubber point stays where it is and a new one follows the mouse.
    void FixRubber();
    // On the handle of the last point before the rubber point.
    bool IsOnLastFixedPoint(const QPoint& Screen) const;
    // Removes the rubber point; true when the points differ from before.
    bool EndContinue();

    // ---- the guide
    TEditPointGuide Guide() const;

private:
    void notify(TFlexNotify Notify);
    // The selection flags, as many as the control has points.
    std::vector<bool>& selection() const;
    void setSelection(std::vector<bool> Selected);
    // One undo step: the control takes the points (document units) and the
    // point selection is set.
    void apply(const TCurvePoints& DocPoints, std::vector<bool> Selected);
    void beginDrag(std::vector<bool> Moving, int Anchor);
    bool isConnectorEnd(int Index) const;
    QPoint screenPoint(int Index) const;
    void appendRubber();

    TFlexEditor* FEditor;
    TFlexPanel* FPanel;
    TFlexView* FView;
    TFlexCurve* FControl = nullptr;
    mutable std::vector<bool> FSelected;
    // dragging
    bool FDragging = false;
    TCurvePoints FDragOrigin;       // document units
    std::vector<bool> FDragMoving;
    int FDragEnd = -1;              // a connector end (0 or 1), or -1
    QPoint FDragAnchor;
    QPoint FDragDelta;
    // continuing
    bool FContinuing = false;
    TCurvePoints FContinueOrigin;   // document units
};
