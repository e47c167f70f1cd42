#pragma once
// Connectors: curves whose ends are linked to connection points of other
// controls and follow them; their path is rerouted between the two ends.
#include "document/uFlexCurve.h"
#include "document/uNotifyLink.h"

#include <memory>

enum TRerouteMode { rmAlways, rmAsNeeded, rmNever };  // items of "RerouteMode"

class TFlexConnector : public TFlexCurve {
    FLEX_CONTROL_CLASS(TFlexConnector)
public:
    using TFlexCurve::TFlexCurve;
    ~TFlexConnector() override;
    bool IsConnectorControl() const override { return true; }

    TRerouteMode RerouteMode() const { return TRerouteMode(FRerouteModeProp->EnumIndex()); }
    void setRerouteMode(TRerouteMode v) { FRerouteModeProp->setEnumIndex(int(v)); }
    bool Ortogonal() const { return FOrtogonalProp->Value(); }
    void setOrtogonal(bool v) { FOrtogonalProp->setValue(v); }
    qint32 MinimalGap() const { return FMinimalGapProp->Value(); }
    void setMinimalGap(qint32 v) { FMinimalGapProp->setValue(v); }
    TLinkPointProp* LinkA() const { return FEnds[0].Prop; }
    TLinkPointProp* LinkB() const { return FEnds[1].Prop; }
    // The controls the first (A) and the last point (B) are linked to.
    TFlexControl* LinkedA() const { return Linked(0); }
    TFlexControl* LinkedB() const { return Linked(1); }
    // The same by end: 0 is A, 1 is B.
    TLinkPointProp* Link(int End) const { return FEnds[End].Prop; }
    TFlexControl* Linked(int End) const;
    void setLinkA(TFlexControl* Control) { FEnds[0].Prop->setLink(Control); }
    void setLinkB(TFlexControl* Control) { FEnds[1].Prop->setLink(Control); }
    // The distance the path keeps from linked controls: "MinimalGap", or
    // the document's connector gap when that is 0.
    qint32 Gap() const;
    // Recomputes the path between the two end points.
    void Reroute();
    // The end moves; the path follows the reroute mode: always rerouted,
    // rerouted as needed to stay orthogonal, or kept with only the end moved.
    void SetEndPoint(int End, const QPoint& DocPoint) override;
    // The connection points of a control are the middles of its edges; the
    // one nearest to Near (document coordinates).
    static QPoint ConnectionPoint(const QRect& Rect, const QPoint& Near);

protected:
    void CreateProperties() override;
    void PropBeforeChanged(TCustomProp* Prop) override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    TCurvePoints InitialPoints() const override;

private:
    struct TEnd {
        TLinkPointProp* Prop = nullptr;
        // The prop lists of the linked control and its parents: a change of
        // their rectangles moves the end.
        std::vector<TNotifyLink*> Watched;
        // The end's place in the linked control's rectangle, taken before
        // one of the watched rectangles changes.
        QPointF Place;
        bool Placed = false;
    };
    QPoint EndPoint(int End) const;
    void PlaceEnds(const QPoint& A, const QPoint& B);
    void LinkChanged(int End);
    void Watch(int End);
    void Unwatch(int End);
    void WatchedChanging();
    void WatchedChanged();
    // Sets the path (document coordinates) from A to B.
    void Route(const QPoint& A, const QPoint& B);
    bool MayReroute() const;

    TEnumProp* FRerouteModeProp = nullptr;
    TBoolProp* FOrtogonalProp = nullptr;
    TIntProp* FMinimalGapProp = nullptr;
    TEnd FEnds[2];
    std::unique_ptr<TNotifyLink> FLink;
    bool FFollowing = false;
};
