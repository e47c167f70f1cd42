// Rectangles, the fill and outline of shapes, and the registration of the
// drawing shapes.
#include "document/uFlexBox.h"


#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

// ------------------------------------------------------------- TShapeColors

void TShapeColors::CreateAll(TPropList* Props)
{
    Brush = new TBrushProp(Props, QStringLiteral("Brush"));
    Brush->setStyle(TPropStyle(Brush->Style()) >> psVisible);
    Brush->setColor(clWhite);
    Brush->setBrushStyle(bsClear);
    Pen = new TPenProp(Props, QStringLiteral("Pen"));
    Pen->setStyle(TPropStyle(Pen->Style()) >> psVisible);
    BrushStyle = new TBrushStyleProp(Props, QStringLiteral("BrushStyle"));
    FillColor = new TColorProp(Props, QStringLiteral("FillColor"));
    // FillColor starts white like the brush, and OutlineColor starts at the pen's color, so each
    // pair starts equal and Mirror has nothing to pass on until one side changes.
    FillColor->setValue(clWhite);
    OutlineColor = new TColorProp(Props, QStringLiteral("OutlineColor"));
    OutlineColor->setValue(Pen->Color());
}

namespace {

// The mirrored side follows without an undo step of its own: undoing the
// change of the other side brings it back through the same mirroring.
template <class TProp, class TValue>
void follow(TProp* Prop, void (TProp::*Set)(TValue), TValue Value)
{
    // The previous flag is restored afterwards, so a property that was already skipping history
    // stays that way.
    const bool skip = Prop->SkipHistoryAction();
    Prop->setSkipHistoryAction(true);
    (Prop->*Set)(Value);
    Prop->setSkipHistoryAction(skip);
}

}

// For example, setting FillColor to red stores red in Brush through follow. When Brush then
// reports its store, FillColor already equals red and nothing more happens.
void TShapeColors::Mirror(TCustomProp* Changed)
{
    // A color property reports every store, equal or not: only differences
    // are passed on, so the two sides settle after one round.
    if (Changed == FillColor && Brush && Brush->Color() != FillColor->Value())
        follow(Brush, &TBrushProp::setColor, FillColor->Value());
    else if (Changed == Brush && FillColor && FillColor->Value() != Brush->Color())
        follow(FillColor, &TColorProp::setValue, Brush->Color());
    else if (Changed == OutlineColor && Pen && Pen->Color() != OutlineColor->Value())
        follow(Pen, &TPenProp::setColor, OutlineColor->Value());
    else if (Changed == Pen && OutlineColor && OutlineColor->Value() != Pen->Color())
        follow(OutlineColor, &TColorProp::setValue, Pen->Color());
}

// ----------------------------------------------------------------- painting

bool SetupFill(QPainter& Canvas, TBrushProp* Brush, const QRectF& Area)
{
    // With no brush or a clear style the area stays unfilled, and false reports that nothing will
    // be filled.
    if (!Brush || Brush->BrushStyle() == bsClear) {
        Canvas.setBrush(Qt::NoBrush);
        return false;
    }
    // A non-gradient brush sets the canvas brush itself, and the result tells whether that
    // produced any brush.
    if (Brush->BrushMethod() != bmGradient) {
        Brush->Setup(&Canvas);
        return Canvas.brush().style() != Qt::NoBrush;
    }
    const QColor begin = ColorToQColor(Brush->BeginColor());
    const QColor end = ColorToQColor(Brush->EndColor());
    // Each style picks a line through Area. Square and elliptic both use a radial gradient from
    // the centre with half the larger side as radius, so a 200 by 100 area gets radius 100.
    QGradient gradient;
    switch (Brush->GradientStyle()) {
    case gsHorizontal: gradient = QLinearGradient(Area.topLeft(), Area.topRight()); break;
    case gsVertical: gradient = QLinearGradient(Area.topLeft(), Area.bottomLeft()); break;
    case gsSquare:
    case gsElliptic:
        gradient = QRadialGradient(Area.center(), std::max(Area.width(), Area.height()) / 2);
        break;
    case gsTopLeft: gradient = QLinearGradient(Area.topLeft(), Area.bottomRight()); break;
    case gsTopRight: gradient = QLinearGradient(Area.topRight(), Area.bottomLeft()); break;
    case gsBottomLeft: gradient = QLinearGradient(Area.bottomLeft(), Area.topRight()); break;
    case gsBottomRight: gradient = QLinearGradient(Area.bottomRight(), Area.topLeft()); break;
    }
    // Position 0 takes BeginColor and position 1 EndColor, so for gsBottomRight the begin color
    // sits at the bottom right corner.
    gradient.setColorAt(0, begin);
    gradient.setColorAt(1, end);
    Canvas.setBrush(gradient);
    return true;
}

double SetupOutline(QPainter& Canvas, TPenProp* Pen, const TPaintContext& Context)
{
    // A clear style or the color clNone removes the pen and returns width 0, so Paint insets the
    // path by nothing.
    if (!Pen || Pen->PenStyle() == psClear || Pen->Color() == clNone) {
        Canvas.setPen(Qt::NoPen);
        return 0;
    }
    Pen->Setup(&Canvas, Context.Scale);
    QPen pen = Canvas.pen();
    if (pen.widthF() < 1)
        pen.setWidthF(1);  // a pen never vanishes when zoomed out
    Canvas.setPen(pen);
    return pen.widthF();
}

// ------------------------------------------------------------------ TFlexBox

void TFlexBox::CreateProperties()
{
    TFlexControl::CreateProperties();
    FColors.CreateAll(&FProps);
    FRoundnessProp = new TIntProp(&FProps, QStringLiteral("Roundness"));
    FRoundnessProp->setStyle({psScalable});
    ClearStyle(FEnabledProp, psVisible);
}

void TFlexBox::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    FEnabledProp->setValue(true);
    setWidth(1);
    setHeight(1);
}

void TFlexBox::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    FColors.Mirror(Prop);
}

void TFlexBox::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexControl::PropStored(Prop, IsStored, PropName);
    // Roundness is written only when it is non-zero, and this test applies only to the call with
    // an empty PropName.
    if (Prop == FRoundnessProp && PropName.isEmpty())
        IsStored = Roundness() != 0;
}

void TFlexBox::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = Context.MapRect(DocRect());
    Canvas.save();
    const double penWidth = SetupOutline(Canvas, FColors.Pen, Context);
    SetupFill(Canvas, FColors.Brush, area);
    // The stroke stays inside the rectangle: the path runs half a pen inside.
    const QRectF path = area.adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    // Half of Roundness in pixels is the corner radius, so a roundness that converts to 8 pixels
    // gives radius 4. Zero or less draws square corners.
    const double corner = Context.ToPixels(Roundness()) / 2;
    if (corner > 0)
        Canvas.drawRoundedRect(path, corner, corner);
    else
        Canvas.drawRect(path);
    Canvas.restore();
}

bool TFlexBox::IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const
{
    const QRect r = DocRect();
    const qint64 x = DocPoint.x(), y = DocPoint.y();
    // Right and bottom are left plus width and top plus height, and they are exclusive edges. The
    // 64-bit values keep the addition of Band from overflowing.
    const qint64 left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
    auto within = [&](qint64 grow) { return x >= left - grow && x < right + grow && y >= top - grow && y < bottom + grow; };
    if (AsFilled || IsFilled())
        return within(0);
    // An unfilled box is hit only within Band of its edge: inside the rectangle grown by Band but
    // not inside it shrunk by Band. With a rectangle from 0 to 100, Band 5 and y 50, x 3 hits and
    // x 50 misses.
    return within(Band) && !within(-qint64(Band));
}

