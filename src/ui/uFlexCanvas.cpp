#include "ui/uFlexCanvas.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Room left around a frame zoomed to fit.
constexpr int kFitMargin = 16;

// Where a frame of Extent pixels starts in an area of Client pixels scrolled to Scrolled.
int axisOffset(int Extent, int Client, int Scrolled) { return Extent <= Client ? (Client - Extent) / 2 : -Scrolled; }

void setAxisRange(QScrollBar* Bar, int Extent, int Client)
{
    Bar->setRange(0, std::max(0, Extent - Client));
    Bar->setPageStep(std::max(1, Client));
    Bar->setSingleStep(20);
}

QColor frameBackground(const TFlexCustomScheme* Frame)
{
    if (const auto* scheme = dynamic_cast<const TFlexScheme*>(Frame))
        return ColorToQColor(scheme->BackgroundColor());
    return Qt::white;
}

}

TFlexCanvas::TFlexCanvas(TFlexPanel* ADocument, QWidget* Parent)
    : QAbstractScrollArea(Parent), FDocument(ADocument), FView(ADocument)
{
    setObjectName(QStringLiteral("FrameCanvas"));
    setAccessibleName(QStringLiteral("Frame drawing area"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    UpdateScrollBars();
}

QSize TFlexCanvas::ExtentPx() const
{
    const qint64 scale = FView.Scale();
    return QSize(int(qint64(FDocument->DocWidth()) * scale / 100000), int(qint64(FDocument->DocHeight()) * scale / 100000));
}

QPoint TFlexCanvas::FrameOffset() const
{
    const QSize extent = ExtentPx();
    const QSize client = viewport()->size();
    return QPoint(axisOffset(extent.width(), client.width(), horizontalScrollBar()->value()),
                  axisOffset(extent.height(), client.height(), verticalScrollBar()->value()));
}

QRect TFlexCanvas::FrameRect() const { return QRect(FrameOffset(), ExtentPx()); }

void TFlexCanvas::UpdateScrollBars()
{
    const QSize extent = ExtentPx();
    const QSize client = viewport()->size();
    setAxisRange(horizontalScrollBar(), extent.width(), client.width());
    setAxisRange(verticalScrollBar(), extent.height(), client.height());
    FView.ClientSize = client;
    FView.setScrollOrigin(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void TFlexCanvas::DocumentChanged()
{
    UpdateScrollBars();
    viewport()->update();
}

void TFlexCanvas::ZoomTo(int AScale)
{
    const QPoint offset = FrameOffset();
    const QSize client = viewport()->size();
    const qint64 oldScale = FView.Scale();
    const qint64 centreX = (qint64(client.width() / 2) - offset.x()) * 100000 / oldScale;
    const qint64 centreY = (qint64(client.height() / 2) - offset.y()) * 100000 / oldScale;
    FView.setScale(AScale);
    UpdateScrollBars();
    horizontalScrollBar()->setValue(int(centreX * FView.Scale() / 100000 - client.width() / 2));
    verticalScrollBar()->setValue(int(centreY * FView.Scale() / 100000 - client.height() / 2));
    FView.setScrollOrigin(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    viewport()->update();
    if (OnScaleChange)
        OnScaleChange(FView.Scale());
}

void TFlexCanvas::ZoomIn() { ZoomTo(ZoomInScale(FView.Scale())); }

void TFlexCanvas::ZoomOut() { ZoomTo(ZoomOutScale(FView.Scale())); }

void TFlexCanvas::ZoomToFit()
{
    const QSize client = viewport()->size();
    ZoomTo(FView.AutoZoomScale(std::max(1, client.width() - kFitMargin), std::max(1, client.height() - kFitMargin)));
}

void TFlexCanvas::paintEvent(QPaintEvent* Event)
{
    QPainter painter(viewport());
    painter.setClipRect(Event->rect());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
    TFlexCustomScheme* frame = FDocument->ActiveScheme();
    if (!frame)
        return;
    const QRect frameRect = FrameRect();
    painter.fillRect(frameRect, frameBackground(frame));
    TPaintContext context;
    context.Scale = FView.Scale();
    context.Origin = -frameRect.topLeft();
    painter.save();
    frame->Paint(painter, context);
    painter.restore();
}

void TFlexCanvas::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TFlexCanvas::scrollContentsBy(int Dx, int Dy)
{
    (void)Dx;
    (void)Dy;
    FView.setScrollOrigin(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    viewport()->update();
}

void TFlexCanvas::wheelEvent(QWheelEvent* Event)
{
    if (!(Event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(Event);
        return;
    }
    const int steps = Event->angleDelta().y();
    if (steps > 0)
        ZoomIn();
    else if (steps < 0)
        ZoomOut();
    Event->accept();
}
