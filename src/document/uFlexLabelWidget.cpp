/*
 * Builds a label's properties and paints it. Outline and Fill both start true. Only non-standard
 * controls get an integer DecimalDigits property.
 */
#include "document/uFlexLabelWidget.h"

#include <QPainter>

void TFlexLabelWidget::CreateProperties()
{
    TFlexWidget::CreateProperties();
    AddFont(true);
    FAlignmentProp = AddAlignment();
    AddText(false);
    AddRefObject();
    FOutlineProp = new TBoolProp(&FProps, QStringLiteral("Outline"));
    FOutlineProp->setValue(true);
    FFillProp = new TBoolProp(&FProps, QStringLiteral("Fill"));
    FFillProp->setValue(true);
    SetShown({FVisibleProp}, true);
}

void TFlexLabelWidget::CreateStyleProperties()
{
    TFlexWidget::CreateStyleProperties();
    if (!IsStandard())
        new TIntProp(&FProps, QStringLiteral("DecimalDigits"));
}

void TFlexLabelWidget::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    if (Fill() || Outline())
        PaintPlate(Canvas, Context, area, Fill() ? FillColor() : clNone, Outline());
    // 2000 document units, converted to pixels, pad the text on the left and right only.
    const double pad = Context.ToPixels(2000);
    PaintText(Canvas, Context, area.adjusted(pad, 0, -pad, 0), Text(), Alignment());
}
