/*
 * Paints one library drawing over the widget's Base-coloured background: stretched over the whole
 * widget, or, in centre-small mode, at its own size and centred when it fits both ways.
 */
#include "ui/uDrawingPreview.h"

#include "document/uDrawingLib.h"

#include <QPainter>

// Keeps a reference, so the drawing must outlive the widget.
TDrawingPreview::TDrawingPreview(const TDrawingLib& ADrawing, bool ACentreSmall, QSize AMinimum)
    : FDrawing(ADrawing), FCentreSmall(ACentreSmall)
{
    setMinimumSize(AMinimum);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TDrawingPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Base);
    const int w = FDrawing.Width(), h = FDrawing.Height();
    // With a 40×30 drawing in a 100×50 box, the drawing is placed at (30, 10).
    if (FCentreSmall && w <= width() && h <= height())
        FDrawing.Draw(&painter, (width() - w) / 2, (height() - h) / 2, w, h, background);
    else
        FDrawing.Draw(&painter, 0, 0, width(), height(), background);
}
