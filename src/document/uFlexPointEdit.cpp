// Point editing of curves and connectors: point selection, hit tests,
// inserting and deleting points, Bezier segments, dragging points and
// connector ends, continuing curves, linking ends, and the editing guide.
#include "document/uFlexPointEdit.h"

#include "document/uFlexConnector.h"
#include "document/uFlexEditor.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFlexView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ------------------------------------------------ figures as lists of nodes

// A node with the segment that leads to it from the node before.
struct TEditNode {
    // The node itself. Bezier and the two control points describe the segment arriving from the
    // previous node, so joinFigures ignores them on a figure's first node.
    QPoint Point;
    bool Bezier = false;
    QPoint Control1;
    QPoint Control2;
    bool Selected = false;
    // Set when either control point of the incoming Bezier segment is selected. It is used to
    // straighten that segment or to treat it as touched.
    bool ControlSelected = false;  // one of the segment's control points
};

struct TEditFigure {
    std::vector<TEditNode> Nodes;
    // joinFigures marks the last point of a closed figure ptEndNodeClose, and of an open one
    // ptEndNode.
    bool Closed = false;
};

// The figures of a point list with their selection. Stray control points
// become nodes, as they are drawn.
std::vector<TEditFigure> splitFigures(const TCurvePoints& P, const std::vector<bool>& Selected)
{
    // Each figure starts with its first node, which has no incoming segment. Every segment then
    // adds its end node, taking the control points at From+1 and From+2 when it is Bezier.
    std::vector<TEditFigure> figures;
    auto at = [&P](int i) { return P.Points[size_t(i)]; };
    auto selected = [&Selected](int i) { return bool(Selected[size_t(i)]); };
    for (const TCurveFigure& f : CurveFigures(P)) {
        TEditFigure figure;
        figure.Closed = f.Closed;
        figure.Nodes.push_back({at(f.First), false, {}, {}, selected(f.First), false});
        for (const TCurveSegment& s : CurveSegments(P, f)) {
            TEditNode node{at(s.To), s.Bezier, {}, {}, selected(s.To), false};
            if (s.Bezier) {
                node.Control1 = at(s.From + 1);
                node.Control2 = at(s.From + 2);
                node.ControlSelected = selected(s.From + 1) || selected(s.From + 2);
            }
            figure.Nodes.push_back(node);
        }
        figures.push_back(std::move(figure));
    }
    return figures;
}

// The point list of the figures, and which of its points are selected nodes.
TCurvePoints joinFigures(const std::vector<TEditFigure>& Figures, std::vector<bool>& Selected)
{
    TCurvePoints points;
    // Selected is rebuilt in step with the points. Control points are always written unselected;
    // nodes keep their flag.
    Selected.clear();
    auto add = [&](const QPoint& p, TPointType t, bool s) {
        points.Points.push_back(p);
        points.Types.push_back(t);
        Selected.push_back(s);
    };
    for (const TEditFigure& f : Figures) {
        for (size_t i = 0; i < f.Nodes.size(); ++i) {
            const TEditNode& node = f.Nodes[i];
            if (i > 0 && node.Bezier) {
                add(node.Control1, ptControl, false);
                add(node.Control2, ptControl, false);
            }
            add(node.Point, ptNode, node.Selected);
        }
        // The figure's last point gets the end type that separates figures in the list.
        points.Types.back() = f.Closed ? ptEndNodeClose : ptEndNode;
    }
    return points;
}

// Deletes the selected nodes of a figure and straightens the segments whose
// control points are selected. The segments on both sides of a deleted node
// become one, a Bezier segment when both were (with their outer control points).
void deleteSelectedNodes(TEditFigure& Figure)
{
    std::vector<TEditNode> kept;
    // carry holds the first deleted node after a kept one. Its Control1 is the outer control point
    // of the segment leaving the last kept node.
    std::optional<TEditNode> carry;  // from the last kept node into the deleted ones
    for (TEditNode node : Figure.Nodes) {
        if (node.ControlSelected)
            node.Bezier = false;
        // Deleted nodes at the figure's start leave kept empty, so nothing is carried. Deleted
        // nodes at its end are carried but never used, so the figure ends at its last kept node.
        if (node.Selected) {
            if (carry)
                carry->Bezier = carry->Bezier && node.Bezier;
            else if (!kept.empty())
                carry = node;
            continue;
        }
        if (carry) {
            // The merged segment runs from the last kept node to this one. It keeps the first
            // removed segment's Control1 and this node's own Control2. Example: A, B selected, C,
            // all Bezier, gives A then C with C.Control1 taken from B.
            node.Bezier = carry->Bezier && node.Bezier;
            node.Control1 = carry->Control1;
            carry.reset();
        }
        kept.push_back(node);
    }
    // The first kept node has no incoming segment, so a Bezier flag left from a deleted
    // predecessor is dropped.
    if (!kept.empty())
        kept.front().Bezier = false;
    Figure.Nodes = std::move(kept);
}

QPoint pointBetween(const QPoint& A, const QPoint& B, int Numerator, int Denominator)
{
    // Interpolates Numerator/Denominator of the way from A to B, with the product widened to 64
    // bits. Example: x from 0 to 30 at 1/3 gives 10. The division truncates toward zero.
    auto lerp = [&](int a, int b) { return int(a + (qint64(b) - a) * Numerator / Denominator); };
    return QPoint(lerp(A.x(), B.x()), lerp(A.y(), B.y()));
}

// The segments at selected points (or with selected control points) become
// Bezier or straight segments; false when none changed.
bool setSegmentsBezier(TEditFigure& Figure, bool Bezier)
{
    bool changed = false;
    for (size_t i = 1; i < Figure.Nodes.size(); ++i) {
        TEditNode& node = Figure.Nodes[i];
        const TEditNode& prev = Figure.Nodes[i - 1];
        // A segment counts when either of its end nodes or one of its control points is selected.
        const bool touched = node.Selected || prev.Selected || node.ControlSelected;
        if (!touched || node.Bezier == Bezier)
            continue;
        if (Bezier) {
            // New control points sit at one and two thirds along the straight segment, so the
            // shape looks the same until they are dragged.
            node.Control1 = pointBetween(prev.Point, node.Point, 1, 3);
            node.Control2 = pointBetween(prev.Point, node.Point, 2, 3);
        }
        node.Bezier = Bezier;
        node.ControlSelected = false;
        changed = true;
    }
    return changed;
}

// ------------------------------------------------------- nearest segments

QPointF bezierAt(const QPointF P[4], double T)
{
    const double u = 1 - T;
    // This is the cubic Bernstein form: T=0 gives P[0] and T=1 gives P[3].
    return u * u * u * P[0] + 3 * u * u * T * P[1] + 3 * u * T * T * P[2] + T * T * T * P[3];
}

double distanceTo(const QPointF& A, const QPointF& B)
{
    return std::hypot(A.x() - B.x(), A.y() - B.y());
}

struct TSegmentHit {
    TCurveSegment Segment;
    double T = 0;
    double Distance = std::numeric_limits<double>::infinity();
    QPointF Place;
};

void nearestOnLine(const QPointF& A, const QPointF& B, const QPointF& At, TSegmentHit& Hit)
{
    const QPointF d = B - A;
    const double length2 = QPointF::dotProduct(d, d);
    // T is the projection of At onto AB, clamped to 0..1 so the place stays on the segment. A
    // zero-length segment gives T=0, the point A.
    Hit.T = length2 > 0 ? std::clamp(QPointF::dotProduct(At - A, d) / length2, 0.0, 1.0) : 0.0;
    Hit.Place = A + Hit.T * d;
    Hit.Distance = distanceTo(Hit.Place, At);
}

// Sampled, then narrowed down around the best sample.
void nearestOnBezier(const QPointF P[4], const QPointF& At, TSegmentHit& Hit)
{
    // 65 samples at steps of 1/64 find the best start. Equal distances keep the earlier sample
    // because the comparison is strict.
    constexpr int samples = 64;
    double best = 0;
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        if (distanceTo(bezierAt(P, t), At) < distanceTo(bezierAt(P, best), At))
            best = t;
    }
    double lo = std::max(0.0, best - 1.0 / samples), hi = std::min(1.0, best + 1.0 / samples);
    // Ternary search keeps two thirds of a window one step wide on each side of the best sample,
    // for 40 rounds. This assumes the distance has a single minimum inside that window.
    for (int i = 0; i < 40; ++i) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (distanceTo(bezierAt(P, a), At) < distanceTo(bezierAt(P, b), At))
            hi = b;
        else
            lo = a;
    }
    Hit.T = (lo + hi) / 2;
    Hit.Place = bezierAt(P, Hit.T);
    Hit.Distance = distanceTo(Hit.Place, At);
}

// The segment of any figure (closing segments included) nearest to At.
TSegmentHit nearestSegment(const TCurvePoints& Points, const QPointF& At)
{
    // best starts at infinite distance. A point list without segments therefore answers infinity,
    // which InsertPoint checks for.
    TSegmentHit best;
    auto at = [&Points](int i) { return QPointF(Points.Points[size_t(i)]); };
    for (const TCurveFigure& f : CurveFigures(Points))
        for (const TCurveSegment& s : CurveSegments(Points, f, true)) {
            TSegmentHit hit;
            hit.Segment = s;
            if (s.Bezier) {
                const QPointF p[4] = {at(s.From), at(s.From + 1), at(s.From + 2), at(s.To)};
                nearestOnBezier(p, At, hit);
            } else {
                nearestOnLine(at(s.From), at(s.To), At, hit);
            }
            // The comparison is strict, so of equally near segments the first one found wins.
            if (hit.Distance < best.Distance)
                best = hit;
        }
    return best;
}

// Inserts the point of a hit into its segment; answers its index.
int insertAt(TCurvePoints& P, const TSegmentHit& Hit)
{
    const TCurveSegment& s = Hit.Segment;
    auto pos = [](int i) { return std::ptrdiff_t(i); };
    if (s.Bezier) {
        // The segment split at T (de Casteljau): the same shape in two segments.
        const QPointF p0(P.Points[size_t(s.From)]), c1(P.Points[size_t(s.From + 1)]);
        const QPointF c2(P.Points[size_t(s.From + 2)]), p3(P.Points[size_t(s.To)]);
        const double t = Hit.T;
        const QPointF a = p0 + t * (c1 - p0), m = c1 + t * (c2 - c1), c = c2 + t * (p3 - c2);
        const QPointF b = a + t * (m - a), d = m + t * (c - m), node = b + t * (d - b);
        // The five points replace the segment's two old control points. a and b control the first
        // half, node is the new node, and d and c control the second half. Example: at T=0.5 the
        // node is the curve's midpoint.
        const std::vector<QPoint> inner{a.toPoint(), b.toPoint(), node.toPoint(), d.toPoint(), c.toPoint()};
        const std::vector<TPointType> types{ptControl, ptControl, ptNode, ptControl, ptControl};
        P.Points.erase(P.Points.begin() + pos(s.From + 1), P.Points.begin() + pos(s.From + 3));
        P.Types.erase(P.Types.begin() + pos(s.From + 1), P.Types.begin() + pos(s.From + 3));
        P.Points.insert(P.Points.begin() + pos(s.From + 1), inner.begin(), inner.end());
        P.Types.insert(P.Types.begin() + pos(s.From + 1), types.begin(), types.end());
        // The new node follows From, a and b, so it sits at From+3.
        return s.From + 3;
    }
    TPointType type = ptNode;
    // A closing segment is detected by To lying before From, since it wraps to the figure's first
    // node. The point goes in after From, the figure's last point, so it takes over the end type
    // and From becomes a plain node.
    if (s.To < s.From) {
        // On the closing segment the new point ends the figure.
        type = P.Types[size_t(s.From)];
        P.Types[size_t(s.From)] = ptNode;
    }
    P.Points.insert(P.Points.begin() + pos(s.From + 1), Hit.Place.toPoint());
    P.Types.insert(P.Types.begin() + pos(s.From + 1), type);
    return s.From + 1;
}

// Moving points takes the control points of moved nodes along.
std::vector<bool> withOwnControls(const TCurvePoints& P, std::vector<bool> Moving)
{
    // nodes keeps the original flags, so control points marked in this loop cannot pull in further
    // points. A Bezier segment's first control point follows its From node and its second follows
    // its To node.
    const std::vector<bool> nodes = Moving;
    for (const TCurveFigure& f : CurveFigures(P))
        for (const TCurveSegment& s : CurveSegments(P, f)) {
            if (!s.Bezier)
                continue;
            if (nodes[size_t(s.From)])
                Moving[size_t(s.From + 1)] = true;
            if (nodes[size_t(s.To)])
                Moving[size_t(s.From + 2)] = true;
        }
    return Moving;
}

void removeLastPoint(TCurvePoints& P)
{
    // After the last point is dropped, the new last point becomes an open end.
    P.Points.pop_back();
    P.Types.pop_back();
    if (!P.Types.empty())
        P.Types.back() = ptEndNode;
}

QRect handleRect(const QPoint& Centre)
{
    // The handle is a square of EditPointHandleSize centred on the point. Example: for a size of
    // 7, half is 3, which covers Centre-3 to Centre+3.
    const int half = EditPointHandleSize / 2;
    return QRect(Centre.x() - half, Centre.y() - half, EditPointHandleSize, EditPointHandleSize);
}

} // namespace

// ------------------------------------------------------------------ linking

TFlexControl* LinkPointAt(const TFlexView& View, const QPoint& Screen, const std::vector<const TFlexControl*>& Except,
                          QPoint* LinkPoint)
{
    // Only controls of the active scheme are candidates. Without an active scheme nothing links.
    const TFlexControl* frame = View.Document()->ActiveScheme();
    if (!frame)
        return nullptr;
    const QPoint doc = View.UnTransformPoint(Screen.x(), Screen.y());
    TFlexControl* best = nullptr;
    // The limit starts at the squared LinkPointRadius in screen pixels. Squared distances avoid
    // the root, and qint64 keeps the products from overflowing.
    qint64 bestDistance = qint64(LinkPointRadius) * LinkPointRadius;
    // From the topmost down: the first of equally near ones wins.
    for (int i = frame->Count() - 1; i >= 0; --i) {
        TFlexControl* c = frame->Control(i);
        if (c->IsConnectorControl() || !c->Visible() || !c->IsSelectable()
            || std::find(Except.begin(), Except.end(), c) != Except.end())
            continue;
        // Each control's connection point for the mouse's document point is measured back in
        // screen pixels.
        const QPoint place = TFlexConnector::ConnectionPoint(c->DocRect(), doc);
        const QPoint d = View.TransformPoint(place.x(), place.y()) - Screen;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // A point farther than the limit is skipped. A tie with an earlier find is also skipped,
        // which keeps the topmost control. The first candidate may sit exactly on the radius.
        if (distance > bestDistance || (best && distance == bestDistance))
            continue;
        best = c;
        bestDistance = distance;
        if (LinkPoint)
            *LinkPoint = place;
    }
    return best;
}

void LinkConnectorEnd(const TFlexView& View, TFlexConnector* Connector, int End, const QPoint& Screen)
{
    QPoint place;
    // The connector itself and the control the other end links to are excluded, so the two ends
    // never link to the same control.
    TFlexControl* target = LinkPointAt(View, Screen, {Connector, Connector->Linked(1 - End)}, &place);
    if (target)
        Connector->SetEndPoint(End, place);
    // The link is set even when target is null, so an end dropped away from every control is left
    // unlinked at the dropped place.
    Connector->Link(End)->setLink(target);
}

// ---------------------------------------------------------- TFlexPointEdit

TFlexPointEdit::TFlexPointEdit(TFlexEditor* AEditor)
    : FEditor(AEditor), FPanel(AEditor->Document()), FView(AEditor->View())
{
}

void TFlexPointEdit::BeforeSelect(TFlexControl* AControl)
{
    // Selecting another control ends point editing. Selecting the edited curve again keeps it.
    if (FControl && FControl != AControl)
        End();
}

void TFlexPointEdit::BeforeUnselect(TFlexControl* AControl)
{
    if (AControl && FControl == AControl)
        End();
}

void TFlexPointEdit::ControlGone(const TFlexControl* AControl)
{
    Forget(AControl);
}

TFlexConnector* TFlexPointEdit::Connector() const
{
    return dynamic_cast<TFlexConnector*>(FControl);
}

bool TFlexPointEdit::Start(TFlexControl* AControl)
{
    auto* curve = dynamic_cast<TFlexCurve*>(AControl);
    // Starting on the curve already being edited succeeds. A null or non-curve control with
    // nothing being edited compares equal to FControl and answers false.
    if (curve == FControl)
        return curve != nullptr;
    if (!curve || !curve->IsSelectable() || (curve->Layer() && curve->Layer()->ReadOnly()))
        return false;
    // The curve becomes the only selected control within one selection update. If it cannot be
    // selected, point editing does not start.
    FPanel->BeginSelectionUpdate();
    FPanel->UnselectAll();
    const bool selected = FPanel->Select(curve);
    FPanel->EndSelectionUpdate();
    if (!selected)
        return false;
    FControl = curve;
    FSelected.clear();
    notify(fnEditPoints);
    return true;
}

void TFlexPointEdit::End()
{
    if (!FControl)
        return;
    // Continuing ends first, which removes the rubber point. The notification goes out while
    // FControl still names the curve, because notify does nothing without it.
    EndContinue();
    FDragging = false;
    notify(fnEditPoints);
    FControl = nullptr;
    FSelected.clear();
}

void TFlexPointEdit::Forget(const TFlexControl* AControl)
{
    if (AControl != FControl)
        return;
    // Unlike End, the gone control is neither notified nor changed; only the state is cleared.
    FControl = nullptr;
    FSelected.clear();
    FDragging = false;
    FContinuing = false;
}

void TFlexPointEdit::notify(TFlexNotify Notify)
{
    if (FControl)
        FPanel->ControlNotify(FControl, Notify);
}

bool TFlexPointEdit::isConnectorEnd(int Index) const
{
    return Connector() && (Index == 0 || Index == FControl->PointCount() - 1);
}

QPoint TFlexPointEdit::screenPoint(int Index) const
{
    const QPoint p = FControl->DocPoint(Index);
    return FView->TransformPoint(p.x(), p.y());
}

// ---- selected points

std::vector<bool>& TFlexPointEdit::selection() const
{
    // The selection is resized to the current point count, with new points unselected, so it stays
    // indexable after points are added or removed.
    FSelected.resize(FControl ? size_t(FControl->PointCount()) : 0, false);
    return FSelected;
}

void TFlexPointEdit::setSelection(std::vector<bool> Selected)
{
    FSelected = std::move(Selected);
    notify(fnSelectPoint);
}

int TFlexPointEdit::SelectedCount() const
{
    const std::vector<bool>& s = selection();
    return int(std::count(s.begin(), s.end(), true));
}

bool TFlexPointEdit::IsPointSelected(int Index) const
{
    const std::vector<bool>& s = selection();
    return Index >= 0 && size_t(Index) < s.size() && s[size_t(Index)];
}

void TFlexPointEdit::SelectOnlyPoint(int Index)
{
    std::vector<bool> s(selection().size(), false);
    if (Index >= 0 && size_t(Index) < s.size())
        s[size_t(Index)] = true;
    setSelection(std::move(s));
}

void TFlexPointEdit::TogglePoint(int Index)
{
    std::vector<bool> s = selection();
    if (Index >= 0 && size_t(Index) < s.size())
        s[size_t(Index)] = !s[size_t(Index)];
    setSelection(std::move(s));
}

void TFlexPointEdit::UnselectAllPoints()
{
    setSelection(std::vector<bool>(selection().size(), false));
}

void TFlexPointEdit::SelectPointsInRect(const QRect& DocRect)
{
    std::vector<bool> s = selection();
    for (size_t i = 0; i < s.size(); ++i)
        if (DocRect.contains(FControl->DocPoint(int(i))))
            s[i] = !s[i];
    setSelection(std::move(s));
}

// ---- hit tests

int TFlexPointEdit::PointAt(const QPoint& Screen) const
{
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; FControl && i < FControl->PointCount(); ++i) {
        const QPoint p = screenPoint(i);
        if (!handleRect(p).contains(Screen))
            continue;
        // The nearest; of equally near ones the last, drawn on top.
        const int distance = (p - Screen).manhattanLength();
        if (best < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool TFlexPointEdit::SegmentAt(const QPoint& Screen, TCurveSegment& Segment) const
{
    if (!FControl)
        return false;
    const QPoint doc = FView->UnTransformPoint(Screen.x(), Screen.y());
    const TSegmentHit hit = nearestSegment(FControl->DocPoints(), doc);
    // Only a segment within the view's hit band of the mouse counts.
    if (hit.Distance > FView->HitBand())
        return false;
    Segment = hit.Segment;
    return true;
}

bool TFlexPointEdit::IsOver(const QPoint& Screen) const
{
    if (!FControl)
        return false;
    const QPoint doc = FView->UnTransformPoint(Screen.x(), Screen.y());
    // The mouse is over the control when it is on a point handle or on the curve itself. It also
    // counts inside a filled interior when SelectAsFilled is set.
    return PointAt(Screen) >= 0 || FControl->IsPointInside(doc, FEditor->SelectAsFilled, FView->HitBand());
}

// ---- operations

void TFlexPointEdit::apply(const TCurvePoints& DocPoints, std::vector<bool> Selected)
{
    {
        // The point change is one history step, closed at the end of the block before the new
        // selection is set and notified.
        TPanelStep step(FPanel, &TPanelPointsHistoryGroupClass);
        FControl->SetDocPoints(DocPoints);
    }
    setSelection(std::move(Selected));
}

int TFlexPointEdit::InsertPoint(const QPoint& DocPoint)
{
    if (!FControl)
        return -1;
    TCurvePoints points = FControl->DocPoints();
    const TSegmentHit hit = nearestSegment(points, DocPoint);
    // An infinite distance means there are no segments, so nothing is inserted.
    if (std::isinf(hit.Distance))
        return -1;
    const int index = insertAt(points, hit);
    std::vector<bool> selected(points.Points.size(), false);
    selected[size_t(index)] = true;
    apply(points, std::move(selected));
    return index;
}

bool TFlexPointEdit::DeleteSelectedPoints()
{
    if (!FControl)
        return false;
    std::vector<bool> selected = selection();
    // A connector's two ends cannot be deleted, so their selection is ignored.
    if (Connector() && !selected.empty())
        selected.front() = selected.back() = false;
    if (std::none_of(selected.begin(), selected.end(), [](bool s) { return s; }))
        return false;
    std::vector<TEditFigure> figures = splitFigures(FControl->DocPoints(), selected);
    for (TEditFigure& f : figures)
        deleteSelectedNodes(f);
    // Figures left with fewer than two nodes vanish. If fewer than two points remain in all, the
    // curve is left unchanged.
    std::erase_if(figures, [](const TEditFigure& f) { return f.Nodes.size() < 2; });
    std::vector<bool> after;
    const TCurvePoints points = joinFigures(figures, after);
    if (points.Points.size() < 2)
        return false;
    apply(points, std::vector<bool>(points.Points.size(), false));
    return true;
}

bool TFlexPointEdit::SetSelectedSegmentsBezier(bool Bezier)
{
    if (!FControl || Connector())
        return false;
    std::vector<TEditFigure> figures = splitFigures(FControl->DocPoints(), selection());
    bool changed = false;
    for (TEditFigure& f : figures)
        changed = setSegmentsBezier(f, Bezier) || changed;
    if (!changed)
        return false;
    std::vector<bool> after;
    const TCurvePoints points = joinFigures(figures, after);
    // after keeps the nodes' selection; control points come back unselected.
    apply(points, std::move(after));
    return true;
}

// ---- dragging

void TFlexPointEdit::BeginPointDrag(int Anchor)
{
    if (!FControl || Anchor < 0 || Anchor >= FControl->PointCount())
        return;
    std::vector<bool> moving = selection();
    FDragEnd = -1;
    // Grabbing a connector end drags that end alone, whatever else is selected. FDragEnd is 0 for
    // the first point and 1 for the last.
    if (isConnectorEnd(Anchor)) {
        FDragEnd = Anchor == 0 ? 0 : 1;
        moving.assign(moving.size(), false);
        moving[size_t(Anchor)] = true;
    }
    beginDrag(std::move(moving), Anchor);
}

void TFlexPointEdit::BeginSegmentDrag(const TCurveSegment& Segment)
{
    if (!FControl)
        return;
    std::vector<bool> moving(size_t(FControl->PointCount()), false);
    moving[size_t(Segment.From)] = moving[size_t(Segment.To)] = true;
    FDragEnd = -1;
    // The anchor is the segment's From node, or its To node when From is a connector end.
    beginDrag(std::move(moving), isConnectorEnd(Segment.From) ? Segment.To : Segment.From);
}

void TFlexPointEdit::beginDrag(std::vector<bool> Moving, int Anchor)
{
    FDragOrigin = FControl->DocPoints();
    // In other drags a connector's ends stay put; they move only in an end drag.
    if (FDragEnd < 0 && Connector())
        Moving.front() = Moving.back() = false;
    // Every DragBy rebuilds the points from this origin plus the total delta. Rounding therefore
    // never accumulates, and a zero delta restores the origin.
    FDragMoving = withOwnControls(FDragOrigin, std::move(Moving));
    FDragAnchor = FDragOrigin.Points[size_t(Anchor)];
    FDragDelta = QPoint();
    FDragging = true;
}

void TFlexPointEdit::DragBy(const QPoint& Delta)
{
    if (!FDragging || !FControl || Delta == FDragDelta)
        return;
    FDragDelta = Delta;
    if (FDragEnd >= 0) {
        // A dragged end is free until it is dropped.
        TFlexConnector* connector = Connector();
        // A dragged end is unlinked as soon as it moves. EndDrag links it again at the drop point.
        if (connector->Linked(FDragEnd))
            connector->Link(FDragEnd)->setLink(nullptr);
        connector->SetEndPoint(FDragEnd, FDragAnchor + Delta);
        return;
    }
    TCurvePoints points = FDragOrigin;
    for (size_t i = 0; i < points.Points.size() && i < FDragMoving.size(); ++i)
        if (FDragMoving[i])
            points.Points[i] += Delta;
    FControl->SetDocPoints(points);
}

void TFlexPointEdit::EndDrag(const QPoint& Screen)
{
    // Only an end drag that actually moved relinks: to the link point under Screen, or to nothing.
    if (FDragging && FDragEnd >= 0 && FDragDelta != QPoint() && Connector())
        LinkConnectorEnd(*FView, Connector(), FDragEnd, Screen);
    FDragging = false;
    FDragEnd = -1;
}

// ---- continuing

bool TFlexPointEdit::BeginContinue(bool LastIsRubber)
{
    // Continuing needs a curve that is not a connector, is not already continuing, and whose last
    // point ends an open figure.
    if (!FControl || Connector() || FContinuing || FControl->PointCount() == 0
        || FControl->CurvePoints().Types.back() != ptEndNode)
        return false;
    FContinueOrigin = FControl->DocPoints();
    // With LastIsRubber the last point is already the moving one, so the origin leaves it out.
    // Otherwise a rubber point is appended after the origin is taken.
    if (LastIsRubber)
        removeLastPoint(FContinueOrigin);
    FContinuing = true;
    UnselectAllPoints();
    if (!LastIsRubber)
        appendRubber();
    return true;
}

void TFlexPointEdit::appendRubber()
{
    TCurvePoints points = FControl->DocPoints();
    points.Types.back() = ptNode;
    // The rubber point duplicates the last point and becomes the open end, while the old end
    // becomes a plain node.
    points.Points.push_back(points.Points.back());
    points.Types.push_back(ptEndNode);
    FControl->SetDocPoints(points);
}

void TFlexPointEdit::MoveRubber(const QPoint& DocPoint)
{
    // End point 1 is the last point, the rubber. It is not set again when it is already at
    // DocPoint.
    if (!FContinuing || FControl->DocPoint(FControl->PointCount() - 1) == DocPoint)
        return;
    FControl->SetEndPoint(1, DocPoint);
}

void TFlexPointEdit::FixRubber()
{
    // FixRubber leaves the rubber where it is and appends a new one, which fixes a point.
    if (FContinuing)
        appendRubber();
}

bool TFlexPointEdit::IsOnLastFixedPoint(const QPoint& Screen) const
{
    const int n = FControl ? FControl->PointCount() : 0;
    // The last fixed point is the one before the rubber, at n-2, so at least two points are
    // needed.
    return FContinuing && n >= 2 && handleRect(screenPoint(n - 2)).contains(Screen);
}

bool TFlexPointEdit::EndContinue()
{
    if (!FContinuing)
        return false;
    FContinuing = false;
    TCurvePoints points = FControl->DocPoints();
    // The rubber is removed. The answer is true when points were added compared with the origin.
    removeLastPoint(points);
    FControl->SetDocPoints(points);
    return !(points == FContinueOrigin);
}

// ---- the guide

TEditPointGuide TFlexPointEdit::Guide() const
{
    TEditPointGuide guide;
    if (!FControl)
        return guide;
    const std::vector<bool>& selected = selection();
    const TFlexConnector* connector = Connector();
    for (int i = 0; i < FControl->PointCount(); ++i) {
        // Connector ends show whether they are linked; other points never do.
        const bool linked = isConnectorEnd(i) && connector->Linked(i == 0 ? 0 : 1);
        guide.Handles.push_back({i, handleRect(screenPoint(i)), FControl->PointType(i), selected[size_t(i)], linked});
    }
    const TCurvePoints& points = FControl->CurvePoints();
    for (const TCurveFigure& f : CurveFigures(points))
        for (const TCurveSegment& s : CurveSegments(points, f))
            if (s.Bezier) {
                // Each Bezier segment draws a line from each of its end nodes to the control point
                // beside it.
                guide.ControlLines.emplace_back(screenPoint(s.From), screenPoint(s.From + 1));
                guide.ControlLines.emplace_back(screenPoint(s.From + 2), screenPoint(s.To));
            }
    return guide;
}
