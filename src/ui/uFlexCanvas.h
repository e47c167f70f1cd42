#pragma once
// The drawing area of a frame editor: paints the document's active frame
// through the document's own painting, at the view's zoom, with scroll bars.
// A frame smaller than the area is shown in its middle.
#include "document/uFlexView.h"

#include <QAbstractScrollArea>
#include <functional>

class TFlexPanel;

class TFlexCanvas : public QAbstractScrollArea {
public:
    explicit TFlexCanvas(TFlexPanel* ADocument, QWidget* Parent = nullptr);

    TFlexView& View() { return FView; }
    int Scale() const { return FView.Scale(); }
    // Sets the zoom percentage, keeping the document point at the middle of
    // the area in the middle.
    void ZoomTo(int AScale);
    void ZoomIn();
    void ZoomOut();
    // The zoom at which the whole frame fits the area.
    void ZoomToFit();
    // Where the frame lies in the area's pixels.
    QRect FrameRect() const;
    // The document changed size or frame: scroll bars and picture follow.
    void DocumentChanged();

    // Told after every change of the zoom.
    std::function<void(int Scale)> OnScaleChange;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    QSize ExtentPx() const;
    QPoint FrameOffset() const;
    void UpdateScrollBars();

    TFlexPanel* FDocument;
    TFlexView FView;
};
