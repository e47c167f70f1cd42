#pragma once
// How an editor window shows a frame document: the zoom scale, the scroll
// origin, the client area and the transform between document units and
// screen pixels. The document knows nothing of its views.
#include <QPoint>
#include <QRect>
#include <QSize>

class TFlexPanel;

class TFlexView {
public:
    explicit TFlexView(TFlexPanel* ADocument) : FDocument(ADocument) {}
    TFlexView(const TFlexView&) = delete;
    TFlexView& operator=(const TFlexView&) = delete;

    TFlexPanel* Document() const { return FDocument; }

    // A percentage within 1 ... 50000; a change is told to the document's
    // listeners as fnScale of its root.
    int Scale() const { return FScale; }
    void setScale(int Value);
    // With AutoZoom the view fits the document into the client area: the
    // smaller of the two zoom percentages (within the scale limits).
    bool AutoZoom = false;
    int AutoZoomScale(int ClientWidth, int ClientHeight) const;
    QPoint ScrollOrigin() const { return FOrigin; }
    void setScrollOrigin(const QPoint& Value) { FOrigin = Value; }
    // The view's client area in screen pixels (zooming and panning).
    QSize ClientSize{640, 480};

    QPoint TransformPoint(qint32 X, qint32 Y) const;
    QPoint UnTransformPoint(qint32 X, qint32 Y) const;
    QRect TransformRect(const QRect& R) const;
    // Three screen pixels in document units (rounded up): how near to a
    // line a point hits it.
    qint32 HitBand() const;

    // Sets the scale and centres ZoomRect (document units; without it the
    // document point at the centre of the window) in the window.
    void Zoom(int AScale, const QRect* ZoomRect = nullptr);
    // Scrolls by a mouse displacement on the axes the view can scroll.
    void Pan(const QPoint& Displacement);

private:
    TFlexPanel* FDocument;
    int FScale = 100;
    QPoint FOrigin;
};

// Zoom arithmetic of the IDE commands and the zoom tool.
int ZoomInScale(int Scale);
int ZoomOutScale(int Scale);
// The scale at which a marquee of MarqueePx (screen pixels at Scale) fills the client area.
int ZoomToMarqueeScale(int Scale, const QSize& Client, const QSize& MarqueePx);
