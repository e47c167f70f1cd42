#pragma once
// The drawing area of a frame editor: a thin view over the document. It
// paints the active frame through the document's own painting (only the
// controls that meet the exposed area), draws the grid, the selection
// handles, the marquee, the point-edit guide and the snap lines, and turns
// mouse, wheel, keys and drops into the operations of the editor's mouse
// state machine and editing commands. A frame smaller than the area is
// shown in its middle.
#include "document/uFlexControl.h"
#include "document/uFlexView.h"

#include <QAbstractScrollArea>
#include <functional>
#include <unordered_map>

class TFlexEditor;
class TFlexPanel;
class TFlexPanelMouse;

class TFlexCanvas : public QAbstractScrollArea {
public:
    // The user asked for the context menu at a screen point (right button or
    // the menu key); none without a handler.
    std::function<void(const QPoint& Global)> OnContextMenu;

    explicit TFlexCanvas(TFlexPanel* ADocument, QWidget* Parent = nullptr);

    TFlexView& View() { return FView; }
    int Scale() const { return FView.Scale(); }
    // The editing the area forwards its input to (both outlive the area's use of them).
    void setEditing(TFlexEditor* AEditor, TFlexPanelMouse* AMouse);
    // Sets the zoom percentage, keeping the document point at the middle of
    // the area in the middle.
    void ZoomTo(int AScale);
    void ZoomIn();
    void ZoomOut();
    // The zoom at which the whole frame fits the area.
    void ZoomToFit();
    // Sets the zoom keeping the document point under the area's pixel At there.
    void ZoomAround(int AScale, const QPoint& At);
    // Where the frame lies in the area's pixels.
    QRect FrameRect() const;
    // The document changed size or frame: scroll bars and picture follow.
    void DocumentChanged();

    // The grid's dots are drawn.
    bool ShowGrid = true;

    // ---- following the document: only the areas of what changed are repainted.
    void ControlNotify(TFlexControl* Control, TFlexNotify Notify);
    void ControlPropChanged(TFlexControl* Control);
    // How many controls the last paint drew (the others lay outside the exposed area).
    int LastPaintedCount() const { return FLastPainted; }

    // Told after every change of the zoom.
    std::function<void(int Scale)> OnScaleChange;
    // A control was made with the creation tool (or making it ended): the
    // tool goes back to the arrow. Escape asks the same.
    std::function<void()> OnToolDone;
    // A control was double-clicked outside point editing.
    std::function<void(TFlexControl* Control)> OnControlDblClick;
    // A drawing-library item (its file's full path) was dropped at a document point.
    std::function<void(const QString& Path, const QPoint& DocPoint)> OnLibraryDrop;
    // An operation failed; the message is for the user.
    std::function<void(const QString& Message)> OnError;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QSize ExtentPx() const;
    QPoint FrameOffset() const;
    void UpdateScrollBars();
    // The view's origin follows the scroll bars and the frame's place.
    void SyncOrigin();
    // The scroll bars follow a view that the zoom or pan tool changed.
    void AdoptView();

    void PaintGrid(QPainter& Painter, const QRect& Exposed) const;
    void PaintControls(QPainter& Painter, const QRect& Exposed);
    void PaintOverlays(QPainter& Painter);
    void PaintSelection(QPainter& Painter) const;
    void PaintPointGuide(QPainter& Painter) const;
    void PaintSnapLines(QPainter& Painter) const;

    // Screen area of a document rectangle, grown by what painting may reach beyond it.
    QRect PaintArea(const QRect& DocRect) const;
    TFlexControl* FrameChildOf(TFlexControl* Control) const;
    void RememberRects();
    // The frame's children changed as a whole: the whole area is repainted
    // and the rectangles are remembered again when it is.
    void ForgetRects();
    void UpdateControlArea(TFlexControl* Control, bool Gone);
    // The handles, marquee and snap lines: their old and new areas.
    void UpdateOverlays();
    QRect SelectionArea() const;
    QRect MarqueeArea() const;
    QRect SnapLinesArea() const;

    // Runs a mouse operation; a failure is told, not thrown through Qt.
    void Guarded(const std::function<void()>& Operation);
    void AfterMouse();
    void UpdateCursor();
    bool IsDragging() const;
    bool OwnsKey(const QKeyEvent* Event) const;
    bool Nudge(int Key, Qt::KeyboardModifiers Modifiers);

    TFlexPanel* FDocument;
    TFlexView FView;
    TFlexEditor* FEditor = nullptr;
    TFlexPanelMouse* FMouse = nullptr;
    // The document rectangles of the active frame's children as last drawn.
    std::unordered_map<const TFlexControl*, QRect> FKnownRects;
    const TFlexControl* FKnownFrame = nullptr;
    QRect FSelectionShown;
    QRect FMarqueeShown;
    QRect FSnapShown;
    bool FCreating = false;
    bool FOverlaysPending = false;
    bool FPanning = false;
    QPoint FPanFrom;
    int FLastPainted = 0;
};
