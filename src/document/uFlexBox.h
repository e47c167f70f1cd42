#pragma once
// Rectangles, and the fill and outline that the filled shapes share. The box
// is the base of texts and touch widgets.
#include "document/uFlexComplexProps.h"
#include "document/uFlexControl.h"

class QPainter;

// The fill and outline properties of a shape: "Brush" and "Pen" (hidden),
// "BrushStyle" and the two mirrors "FillColor" (the brush color) and
// "OutlineColor" (the pen color). Any of them may be absent (null); a mirror
// works when both of its sides exist.
struct TShapeColors {
    TBrushProp* Brush = nullptr;
    TPenProp* Pen = nullptr;
    TBrushStyleProp* BrushStyle = nullptr;
    TColorProp* FillColor = nullptr;
    TColorProp* OutlineColor = nullptr;

    // Creates all five with the box defaults: a white brush of style
    // "Clear", a black solid pen of one pixel.
    void CreateAll(TPropList* Props);
    // Called for every changed property of the owner: setting either side
    // of a mirror sets the other.
    void Mirror(TCustomProp* Changed);
};

// Painting helpers (pixels at the context's scale). SetupFill sets the
// painter's brush for Area (gradients span it) and answers whether anything
// is filled; SetupOutline sets the pen and answers its width in pixels, 0
// when no outline is drawn.
bool SetupFill(QPainter& Canvas, TBrushProp* Brush, const QRectF& Area);
double SetupOutline(QPainter& Canvas, TPenProp* Pen, const TPaintContext& Context);

class TFlexBox : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexBox)
public:
    using TFlexControl::TFlexControl;

    TBrushProp* Brush() const { return FColors.Brush; }
    TPenProp* Pen() const { return FColors.Pen; }
    TBrushStyleProp* BrushStyleProp() const { return FColors.BrushStyle; }
    TColorProp* FillColorProp() const { return FColors.FillColor; }
    TColorProp* OutlineColorProp() const { return FColors.OutlineColor; }
    qint32 FillColor() const { return FColors.FillColor->Value(); }
    void setFillColor(qint32 v) { FColors.FillColor->setValue(v); }
    qint32 OutlineColor() const { return FColors.OutlineColor->Value(); }
    void setOutlineColor(qint32 v) { FColors.OutlineColor->setValue(v); }
    // "Solid" (0) or "Clear" (1).
    bool IsFilled() const { return FColors.BrushStyle->EnumIndex() == 0; }
    qint32 Roundness() const { return FRoundnessProp->Value(); }
    void setRoundness(qint32 v) { FRoundnessProp->setValue(v); }

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;
    // Filled boxes answer for their area, the others for their outline.
    bool IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;

    TShapeColors FColors;
    TIntProp* FRoundnessProp = nullptr;
};
