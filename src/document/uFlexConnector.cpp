// Connectors: links to other controls, following them, and a simple
// orthogonal router.
#include "document/uFlexConnector.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uNotifyLink.h"

#include <QScopedValueRollback>
#include <cmath>

namespace {

// The geometry property names whose change on a watched control can move the connector's ends.
bool isRectName(const QString& Name)
{
    return Name == QLatin1String("Left") || Name == QLatin1String("Top") || Name == QLatin1String("Width")
           || Name == QLatin1String("Height");
}

// The outward direction of the edge of Rect nearest to P (null without a rectangle).
QPoint exitDirection(const QRect* Rect, const QPoint& P)
{
    if (!Rect)
        return QPoint();
    // Distances to the left, right, top and bottom edges, computed in 64 bits. Ties keep the
    // earlier edge, so a point at the centre of a square exits left.
    const qint64 distances[4] = {std::abs(qint64(P.x()) - Rect->left()),
                                 std::abs(qint64(Rect->left()) + Rect->width() - P.x()),
                                 std::abs(qint64(P.y()) - Rect->top()),
                                 std::abs(qint64(Rect->top()) + Rect->height() - P.y())};
    static const QPoint directions[4] = {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)};
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[nearest])
            nearest = i;
    return directions[nearest];
}

// True when each segment is horizontal or vertical. Fewer than two points count as orthogonal.
bool isOrthogonal(const TCurvePoints& Points)
{
    for (size_t i = 1; i < Points.Points.size(); ++i)
        if (Points.Points[i].x() != Points.Points[i - 1].x() && Points.Points[i].y() != Points.Points[i - 1].y())
            return false;
    return true;
}

// Without repeated points and without middle points of straight runs (at least two points stay).
std::vector<QPoint> simplified(const std::vector<QPoint>& Points)
{
    std::vector<QPoint> out;
    for (const QPoint& p : Points) {
        if (!out.empty() && out.back() == p)
            continue;
        if (out.size() >= 2) {
            const QPoint a = out[out.size() - 2], b = out.back();
            // The previous point lies on a straight run, so it is dropped: (0,0), (5,0), (9,0)
            // becomes (0,0), (9,0).
            const bool straight = (a.x() == b.x() && b.x() == p.x()) || (a.y() == b.y() && b.y() == p.y());
            if (straight)
                out.pop_back();
        }
        out.push_back(p);
    }
    // A single remaining point is doubled so the curve keeps two points.
    if (out.size() == 1)
        out.push_back(out.front());
    return out;
}

} // namespace

TFlexConnector::~TFlexConnector()
{
    if (!FLink)
        return;  // destroyed while its properties were made
    // Both callbacks capture this, so they are cleared before the subscriptions are dropped.
    FLink->OnNotify = nullptr;
    FLink->OnFreeNotify = nullptr;
    for (int end = 0; end < 2; ++end)
        Unwatch(end);
}

void TFlexConnector::CreateProperties()
{
    TFlexCurve::CreateProperties();
    FLink = std::make_unique<TNotifyLink>(this);
    // Only Left, Top, Width or Height of a watched control matter here. Before such a change the
    // ends' relative places are recorded, and after it the ends are moved back to them.
    FLink->OnNotify = [this](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo& Info) {
        const TCustomProp* prop = Info.Prop;
        if (!prop || !isRectName(prop->Name()))
            return;
        if (Info.Code == ncPropBeforeChanged)
            WatchedChanging();
        else if (Info.Code == ncPropChanged)
            WatchedChanged();
    };
    // A departing link is removed from both ends' lists, so Unwatch does not unsubscribe from it
    // later. A notice about the connector's own link is ignored.
    FLink->OnFreeNotify = [this](TNotifyLink* Sender, TNotifyLink* Source) {
        if (Sender != Source)
            for (TEnd& end : FEnds)
                std::erase(end.Watched, Source);
    };
    FRerouteModeProp = new TEnumProp(&FProps, QStringLiteral("RerouteMode"));
    FRerouteModeProp->SetEnumType({"Always", "AsNeeded", "Never"});
    FOrtogonalProp = new TBoolProp(&FProps, QStringLiteral("Ortogonal"));
    FOrtogonalProp->setValue(true);
    FEnds[0].Prop = new TLinkPointProp(&FProps, QStringLiteral("LinkA"));
    FEnds[1].Prop = new TLinkPointProp(&FProps, QStringLiteral("LinkB"));
    // Zero or below means Gap uses the scheme's ConnectorsMinGap. PropBeforeChanged raises a
    // negative before value to 0.
    FMinimalGapProp = new TIntProp(&FProps, QStringLiteral("MinimalGap"));
    FMinimalGapProp->setStyle({psVisible, psNonVisual, psScalable});
}

TCurvePoints TFlexConnector::InitialPoints() const
{
    // Three nodes at the origin; the last one ends the curve.
    return {{QPoint(), QPoint(), QPoint()}, {ptNode, ptNode, ptEndNode}};
}

TFlexControl* TFlexConnector::Linked(int End) const
{
    // A link that points at the connector itself counts as no link.
    auto* target = dynamic_cast<TFlexControl*>(FEnds[End].Prop->Target());
    return target == this ? nullptr : target;
}

QPoint TFlexConnector::EndPoint(int End) const
{
    // End 0 is the first point and end 1 the last. Without points, both ends fall back to the
    // top-left of DocRect.
    return PointCount() == 0 ? DocRect().topLeft() : DocPoint(End == 0 ? 0 : PointCount() - 1);
}

qint32 TFlexConnector::Gap() const
{
    return MinimalGap() > 0 ? MinimalGap() : Owner()->ConnectorsMinGap();
}

QPoint TFlexConnector::ConnectionPoint(const QRect& Rect, const QPoint& Near)
{
    // Picks the middle of the side nearest to Near. For Rect (0,0,100,50) and Near (90,10),
    // (100,25) wins at squared distance 325 over (50,0) at 1700. Ties keep the earlier candidate.
    const qint64 cx = Rect.left() + qint64(Rect.width()) / 2, cy = Rect.top() + qint64(Rect.height()) / 2;
    const QPoint points[4] = {QPoint(Rect.left(), int(cy)), QPoint(int(qint64(Rect.left()) + Rect.width()), int(cy)),
                              QPoint(int(cx), Rect.top()), QPoint(int(cx), int(qint64(Rect.top()) + Rect.height()))};
    auto distance = [&Near](const QPoint& p) {
        const double dx = double(p.x()) - Near.x(), dy = double(p.y()) - Near.y();
        return dx * dx + dy * dy;
    };
    const QPoint* best = &points[0];
    for (const QPoint& p : points)
        if (distance(p) < distance(*best))
            best = &p;
    return *best;
}

bool TFlexConnector::MayReroute() const
{
    // Property changes do not reroute while loading or replaying, nor in mode Never.
    return RerouteMode() != rmNever && !IsLoading() && !Replaying();
}

void TFlexConnector::Watch(int End)
{
    // The linked control and its parents up to the frame move the end.
    for (TFlexControl* c = Linked(End); c && !dynamic_cast<TFlexCustomScheme*>(c); c = c->Parent()) {
        TNotifyLink* link = c->Props()->NotifyLink();
        // Each subscribed link is recorded so that Unwatch can drop it.
        link->Subscribe(FLink.get());
        FEnds[End].Watched.push_back(link);
    }
}

void TFlexConnector::Unwatch(int End)
{
    for (TNotifyLink* link : FEnds[End].Watched)
        link->Unsubscribe(FLink.get());
    FEnds[End].Watched.clear();
}

void TFlexConnector::LinkChanged(int End)
{
    // Resubscribes before the loading check, so the new target is followed even while loading.
    // Afterwards only the changed end snaps to its target's nearest side middle; without a target,
    // that end stays put.
    Unwatch(End);
    Watch(End);
    if (IsLoading() || Replaying())
        return;
    TFlexControl* target = Linked(End);
    QPoint a = EndPoint(0), b = EndPoint(1);
    if (target) {
        QPoint& moved = End == 0 ? a : b;
        moved = ConnectionPoint(target->DocRect(), moved);
    }
    if (RerouteMode() != rmNever)
        Route(a, b);
    else if (PointCount() > 0)
        PlaceEnds(a, b);
}

// Runs before a watched control's geometry changes. Each linked end stores its place as a fraction
// of the target's rectangle, so (100,25) on (0,0,100,50) stores (1, 0.5). A zero width or height
// stores 0 on that axis.
void TFlexConnector::WatchedChanging()
{
    for (int end = 0; end < 2; ++end) {
        TEnd& e = FEnds[end];
        TFlexControl* target = Linked(end);
        e.Placed = target && PointCount() > 0;
        if (!e.Placed)
            continue;
        const QRect r = target->DocRect();
        const QPoint p = EndPoint(end);
        e.Place = QPointF(r.width() ? double(qint64(p.x()) - r.left()) / r.width() : 0,
                          r.height() ? double(qint64(p.y()) - r.top()) / r.height() : 0);
    }
}

void TFlexConnector::WatchedChanged()
{
    // A group holding the connector moves when the connector does: that
    // change does not move the ends again.
    if (IsLoading() || Replaying() || PointCount() == 0 || FFollowing)
        return;
    // FFollowing stays set until return, so changes caused by moving the points are ignored.
    QScopedValueRollback<bool> guard(FFollowing, true);
    QPoint ends[2] = {EndPoint(0), EndPoint(1)};
    bool moved = false;
    for (int end = 0; end < 2; ++end) {
        TEnd& e = FEnds[end];
        TFlexControl* target = Linked(end);
        if (!e.Placed || !target)
            continue;
        e.Placed = false;
        const QRect r = target->DocRect();
        // Puts the end at the same fraction of the new rectangle, so (1, 0.5) on (10,10,200,100)
        // gives (210,60). Placed was cleared above, so each recording is used once.
        const QPoint p(int(r.left() + std::llround(e.Place.x() * r.width())),
                       int(r.top() + std::llround(e.Place.y() * r.height())));
        moved = moved || p != ends[end];
        ends[end] = p;
    }
    if (moved)
        PlaceEnds(ends[0], ends[1]);
}

void TFlexConnector::PlaceEnds(const QPoint& A, const QPoint& B)
{
    // Always rebuilds the path. AsNeeded moves only the ends, unless that leaves an orthogonal
    // connector with a slanted segment, in which case it reroutes. Never moves only the ends.
    if (RerouteMode() == rmAlways) {
        Route(A, B);
        return;
    }
    TCurvePoints points = DocPoints();
    points.Points.front() = A;
    points.Points.back() = B;
    if (RerouteMode() == rmAsNeeded && Ortogonal() && !isOrthogonal(points))
        Route(A, B);
    else
        SetDocPoints(points);
}

void TFlexConnector::SetEndPoint(int End, const QPoint& DocPoint)
{
    // A connector without points has no ends to move.
    if (PointCount() == 0)
        return;
    QPoint ends[2] = {EndPoint(0), EndPoint(1)};
    ends[End] = DocPoint;
    PlaceEnds(ends[0], ends[1]);
}

void TFlexConnector::Reroute()
{
    if (PointCount() > 0)
        Route(EndPoint(0), EndPoint(1));
}

void TFlexConnector::Route(const QPoint& A, const QPoint& B)
{
    TFlexControl* targetA = Linked(0);
    TFlexControl* targetB = Linked(1);
    const QRect rectA = targetA ? targetA->DocRect() : QRect();
    const QRect rectB = targetB ? targetB->DocRect() : QRect();
    // An unlinked end has a null direction and so no gap offset.
    const QPoint dirA = exitDirection(targetA ? &rectA : nullptr, A);
    const QPoint dirB = exitDirection(targetB ? &rectB : nullptr, B);
    const qint32 gap = Gap();
    // Leave and reach linked controls straight, the gap away from them.
    const QPoint from = A + dirA * gap;
    const QPoint to = B + dirB * gap;
    std::vector<QPoint> path{A, from};
    // Bends are added only for an orthogonal connector whose stubs differ on both axes. Otherwise
    // from and to are joined directly.
    if (Ortogonal() && from.x() != to.x() && from.y() != to.y()) {
        const bool horizontalA = dirA.x() != 0, verticalA = dirA.y() != 0;
        const bool horizontalB = dirB.x() != 0, verticalB = dirB.y() != 0;
        const bool wide = std::abs(qint64(to.x()) - from.x()) >= std::abs(qint64(to.y()) - from.y());
        // Two bends at the middle x, for example from (10,0) to (50,40) through (30,0) and
        // (30,40).
        if ((horizontalA && horizontalB) || (dirA.isNull() && dirB.isNull() && wide)) {
            const int midX = int((qint64(from.x()) + to.x()) / 2);
            path.push_back(QPoint(midX, from.y()));
            path.push_back(QPoint(midX, to.y()));
        } else if ((verticalA && verticalB) || (dirA.isNull() && dirB.isNull())) {
            const int midY = int((qint64(from.y()) + to.y()) / 2);
            path.push_back(QPoint(from.x(), midY));
            path.push_back(QPoint(to.x(), midY));
        } else if (horizontalA || verticalB) {
            path.push_back(QPoint(to.x(), from.y()));
        } else {
            path.push_back(QPoint(from.x(), to.y()));
        }
    }
    path.push_back(to);
    path.push_back(B);
    TCurvePoints points;
    // Removes the duplicate stub points of unlinked ends, whose offset is zero, and merges
    // straight runs.
    points.Points = simplified(path);
    points.Types.assign(points.Points.size(), ptNode);
    points.Types.back() = ptEndNode;
    SetDocPoints(points);
}

void TFlexConnector::PropBeforeChanged(TCustomProp* Prop)
{
    TFlexCurve::PropBeforeChanged(Prop);
    // A negative before value is raised to 0.
    if (Prop == FMinimalGapProp && FMinimalGapProp->BeforeValue() < 0)
        FMinimalGapProp->setBeforeValue(0);
}

void TFlexConnector::PropChanged(TCustomProp* Prop)
{
    TFlexCurve::PropChanged(Prop);
    if (Prop == FEnds[0].Prop)
        LinkChanged(0);
    else if (Prop == FEnds[1].Prop)
        LinkChanged(1);
    else if ((Prop == FMinimalGapProp || Prop == FRerouteModeProp || Prop == FOrtogonalProp) && MayReroute())
        Reroute();
}

void TFlexConnector::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexCurve::PropStored(Prop, IsStored, PropName);
    // Only the whole property is decided here, not a named sub-property.
    if (!PropName.isEmpty())
        return;
    // Each property is written only when it departs from the implied value: a mode other than
    // Always, Ortogonal false, a positive gap, or a link whose value text is not empty.
    if (Prop == FRerouteModeProp)
        IsStored = RerouteMode() != rmAlways;
    else if (Prop == FOrtogonalProp)
        IsStored = !Ortogonal();
    else if (Prop == FMinimalGapProp)
        IsStored = MinimalGap() > 0;
    else if (Prop == FEnds[0].Prop || Prop == FEnds[1].Prop)
        IsStored = !Prop->GetPropValue(QString()).asString().isEmpty();
}
