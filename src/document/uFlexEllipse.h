#pragma once
// Ellipses and elliptic arcs. An arc (begin and end angle differ) keeps the
// rectangle of its whole ellipse (its axes) apart from its own rectangle,
// which holds just the arc.
#include "document/uFlexBox.h"

#include <optional>

class TFlexEllipse : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexEllipse)
public:
    using TFlexControl::TFlexControl;

    TBrushProp* Brush() const { return FColors.Brush; }
    TPenProp* Pen() const { return FColors.Pen; }
    TBrushStyleProp* BrushStyleProp() const { return FColors.BrushStyle; }
    qint32 FillColor() const { return FColors.FillColor->Value(); }
    void setFillColor(qint32 v) { FColors.FillColor->setValue(v); }
    qint32 OutlineColor() const { return FColors.OutlineColor->Value(); }
    void setOutlineColor(qint32 v) { FColors.OutlineColor->setValue(v); }
    bool IsFilled() const { return FColors.BrushStyle->EnumIndex() == 0; }

    // Thousandths of a degree, counter-clockwise from the middle of the right edge.
    qint32 BeginAngle() const { return FBeginAngleProp->Value(); }
    void setBeginAngle(qint32 v) { FBeginAngleProp->setValue(v); }
    qint32 EndAngle() const { return FEndAngleProp->Value(); }
    void setEndAngle(qint32 v) { FEndAngleProp->setValue(v); }
    bool IsArc() const { return BeginAngle() != EndAngle(); }
    // Whether the arc's ellipse has a rectangle of its own ("ArcAxes" is written).
    bool HasOwnAxes() const { return IsArc() && FAxes.has_value(); }
    // The rectangle of the whole ellipse in document coordinates: the own
    // axes, or the control's document rectangle.
    QRect AxesRect() const;
    // The point of the ellipse in Axes at Angle: (left + rx (1 + cos), top +
    // ry (1 - sin)) with rx, ry half the width and height rounded to integers.
    static QPoint AnglePoint(const QRect& Axes, qint32 Angle);
    // The end points of the arc in document coordinates.
    QPoint BeginPoint() const { return AnglePoint(AxesRect(), BeginAngle()); }
    QPoint EndPoint() const { return AnglePoint(AxesRect(), EndAngle()); }
    // The smallest rectangle holding the arc of Axes from Begin to End
    // (counter-clockwise), with the centre when Pie; at least 1 x 1.
    static QRect ArcBounds(const QRect& Axes, qint32 Begin, qint32 End, bool Pie);

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;
    // The area (filled or AsFilled) or the outline of the ellipse, arc or pie.
    bool IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const override;
    // Arcs turn their axes and angles; whole ellipses their rectangle.
    void Translate(const TTranslateInfo& Info) override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropBeforeChanged(TCustomProp* Prop) override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;

private:
    class TArcAxesProp;
    QString AxesText() const;
    void SetAxesText(const QString& Text);
    // The angles or the fill changed: the control's rectangle becomes the
    // arc's bounds, or the whole ellipse when it is no longer an arc.
    void UpdateArcGeometry();
    void SetOwnRect(const QRect& DocRect);

    TShapeColors FColors;
    TIntProp* FBeginAngleProp = nullptr;
    TIntProp* FEndAngleProp = nullptr;
    TStrProp* FArcAxesProp = nullptr;
    // The axes relative to the control's top-left corner, so they move with
    // the control and its parents; scaled when the control is resized.
    std::optional<QRect> FAxes;
    QSize FSizeBefore;
    bool FOwnChange = false;
};

// Circles and arcs are stored under their own names and behave as ellipses.
class TFlexCircle : public TFlexEllipse {
    FLEX_CONTROL_CLASS(TFlexCircle)
public:
    using TFlexEllipse::TFlexEllipse;
};

class TFlexArc : public TFlexEllipse {
    FLEX_CONTROL_CLASS(TFlexArc)
public:
    using TFlexEllipse::TFlexEllipse;
};
