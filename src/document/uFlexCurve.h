#pragma once
// Lines and curves: lists of points in one or more figures, open or closed,
// with straight and cubic Bezier segments and caps at the open ends.
#include "document/uFlexBox.h"

#include <QPainterPath>
#include <vector>

enum TPointType : quint8 {
    ptNode = 0,          // a point of a figure
    ptEndNode = 1,       // the last point of an open figure
    ptEndNodeClose = 2,  // the last point of a closed figure
    ptControl = 3        // a Bezier control point; two lie between two nodes
};

// The cap shapes the editor draws ("CapStyle" of a line cap).
enum TLineCapShape { lcNone, lcArrow, lcTriangle, lcSquare, lcCircle, lcDiamond };

struct TCurvePoints {
    std::vector<QPoint> Points;
    std::vector<TPointType> Types;
    bool operator==(const TCurvePoints&) const = default;
};

// One figure of a point list: its first and its last point (the end node,
// or the list's last point when damaged data lacks one).
struct TCurveFigure {
    int First = 0;
    int Last = 0;
    bool Closed = false;
};
std::vector<TCurveFigure> CurveFigures(const TCurvePoints& Points);
// A segment of a figure between two of its nodes. A cubic Bezier segment has
// its two control points right after From. Control points that make no such
// pair count as nodes, as they are drawn. The closing segment of a closed
// figure (from its last point to its first) is a straight line and runs
// from Last to First.
struct TCurveSegment {
    int From = 0;
    int To = 0;
    bool Bezier = false;
};
// The segments in order; WithClosing adds the closing segment of a closed figure.
std::vector<TCurveSegment> CurveSegments(const TCurvePoints& Points, const TCurveFigure& Figure,
                                         bool WithClosing = false);

// "PathPoints" data: a 32-bit little-endian count N, N points of X and Y
// (32 bits each, little-endian), then N type bytes. Reading answers false
// (Points untouched) unless the length is 9 × N + 4 and every type is known.
bool ReadPathPoints(const QByteArray& Data, TCurvePoints& Points);
QByteArray WritePathPoints(const TCurvePoints& Points);
// The figures of Points as a path, each point placed by Map. Damaged type
// sequences (stray control points, a missing end node) draw as lines.
QPainterPath CurvePath(const TCurvePoints& Points, const std::function<QPointF(const QPoint&)>& Map,
                       bool ClosedOnly = false);

class TFlexCurve : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexCurve)
public:
    using TFlexControl::TFlexControl;

    TBrushProp* Brush() const { return FColors.Brush; }
    TPenProp* Pen() const { return FColors.Pen; }
    TLineCapProp* BeginCap() const { return FBeginCapProp; }
    TLineCapProp* EndCap() const { return FEndCapProp; }
    qint32 OutlineColor() const { return FColors.OutlineColor->Value(); }
    bool IsSolid() const { return FIsSolidProp->Value(); }
    // Closes (or opens) every figure.
    void setIsSolid(bool v) { FIsSolidProp->setValue(v); }

    // Points relative to the control's top-left corner.
    const TCurvePoints& CurvePoints() const { return FPoints; }
    int PointCount() const { return int(FPoints.Points.size()); }
    QPoint Point(int Index) const { return FPoints.Points.at(size_t(Index)); }
    TPointType PointType(int Index) const { return FPoints.Types.at(size_t(Index)); }
    // A point in document coordinates.
    QPoint DocPoint(int Index) const;
    // All points in document coordinates, and setting them so (see SetPoints).
    TCurvePoints DocPoints() const;
    void SetDocPoints(const TCurvePoints& Points);
    // Moves the first (End 0) or the last point (End 1) to a document point;
    // a connector reshapes its path by its reroute mode.
    virtual void SetEndPoint(int End, const QPoint& DocPoint);
    // Replaces the points (relative to the control; as many types as
    // points, otherwise nothing happens). Outside loading and points
    // updates the control then fits its points: see FitToPoints. The points,
    // their types and the rectangle are one undo step "Change N points"
    // (or part of the step being recorded).
    void SetPoints(const TCurvePoints& Points);
    // Several point changes, fitted once at the end.
    void BeginPointsUpdate() { ++FPointsUpdate; }
    void EndPointsUpdate();
    // The smallest rectangle holding all points (for Bezier segments the
    // curve's bounds) becomes the control's rectangle: the points move so it
    // starts at (0, 0), a zero width or height becomes 1 unit, and a curve
    // without points gets width and height 0.
    void FitToPoints();
    // The size of a cap in document units: its "Size" when fixed, otherwise
    // 8000 plus twice the amount by which the pen is wider than one pixel.
    qint32 CapSize(const TLineCapProp* Cap) const;

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;
    // Near the line (within Band or half the pen), or inside a closed
    // figure when it is filled or AsFilled is set.
    bool IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const override;
    // The points turn; the rectangle follows them.
    void Translate(const TTranslateInfo& Info) override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropBeforeChanged(TCustomProp* Prop) override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    // The points of a new control (two at the origin: a node and an end node).
    virtual TCurvePoints InitialPoints() const;
    // Undo and redo restore points and rectangles as recorded: nothing is
    // derived while they run.
    bool Replaying() const;

    TShapeColors FColors;
    TCurvePoints FPoints;

private:
    void ReadOlderPoints(const QByteArray& Data);
    void ScalePoints(QSize From, QSize To);
    void PaintCap(QPainter& Canvas, const TPaintContext& Context, const TLineCapProp* Cap, const QPointF& Tip,
                  const QPointF& From) const;

    TLineCapProp* FBeginCapProp = nullptr;
    TLineCapProp* FEndCapProp = nullptr;
    TBoolProp* FIsSolidProp = nullptr;
    TDataProp* FPointsProp = nullptr;
    TDataProp* FPathPointsProp = nullptr;
    QSize FSizeBefore;
    int FPointsUpdate = 0;
    bool FFitting = false;
    bool FScaling = false;
};
