/*
 * Shows the active frame of a panel document inside a scroll area, scaled by FView. The scroll bar
 * values and FView's scroll origin are kept in step by calling SyncOrigin after every change of
 * scale, scroll value or viewport size. A paint fills the background, then the frame, the grid,
 * the controls that meet the exposed area, and last the overlays (selection handles, marquee, snap
 * lines). Document notifications repaint only the affected areas, using a cache of the rectangles
 * of the frame's direct children. Mouse and key input goes to FMouse inside Guarded, and then
 * AfterMouse adopts view changes and refreshes the overlays and cursor. Input is ignored until
 * setEditing supplies FMouse.
 */
#include "ui/uFlexCanvas.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexCurve.h"
#include "document/uFlexEditor.h"
#include "document/uFlexGrid.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexPointEdit.h"
#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "ui/uLibraryDrag.h"

#include <QMimeData>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <vector>

namespace {

// Room left around a frame zoomed to fit.
constexpr int kFitMargin = 16;
// What painting may reach beyond a control's rectangle (outlines, handles), in pixels.
constexpr int kPaintReach = 12;

// Where a frame of Extent pixels starts in an area of Client pixels scrolled to Scrolled.
int axisOffset(int Extent, int Client, int Scrolled) { return Extent <= Client ? (Client - Extent) / 2 : -Scrolled; }

void setAxisRange(QScrollBar* Bar, int Extent, int Client)
{
    // The bar runs from 0 up to the overflow. A 1500-pixel extent in a 600-pixel client gives
    // 0..900 with a page step of 600. A 400-pixel frame gives 0..0, and axisOffset centres it at
    // (600-400)/2 = 100.
    Bar->setRange(0, std::max(0, Extent - Client));
    // max(1, ...) keeps the page step positive when the viewport has no size.
    Bar->setPageStep(std::max(1, Client));
    // The wheel handler scrolls in these steps: one notch of 120 moves 20*3 = 60 pixels.
    Bar->setSingleStep(20);
}

QColor frameBackground(const TFlexCustomScheme* Frame)
{
    // Only a TFlexScheme has a background colour of its own; any other kind of frame is painted
    // white.
    if (const auto* scheme = dynamic_cast<const TFlexScheme*>(Frame))
        return ColorToQColor(scheme->BackgroundColor());
    return Qt::white;
}

Qt::CursorShape resizeShape(TResizeCursor Cursor)
{
    switch (Cursor) {
    case rcrTopLeft:
    case rcrBottomRight:
        return Qt::SizeFDiagCursor;
    case rcrTopRight:
    case rcrBottomLeft:
        return Qt::SizeBDiagCursor;
    case rcrLeft:
    case rcrRight:
        return Qt::SizeHorCursor;
    // This branch covers the top and bottom edges, and any other value, with the vertical cursor.
    default:
        return Qt::SizeVerCursor;
    }
}

bool isArrowKey(int Key) { return Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down; }

// A null rectangle stays null. Adjusting it would turn "nothing to repaint" into a small area near
// the origin.
QRect grown(const QRect& R, int By) { return R.isNull() ? R : R.adjusted(-By, -By, By, By); }

} // namespace

TFlexCanvas::TFlexCanvas(TFlexPanel* ADocument, QWidget* Parent)
    : QAbstractScrollArea(Parent), FDocument(ADocument), FView(ADocument)
{
    setObjectName(QStringLiteral("FrameCanvas"));
    setAccessibleName(QStringLiteral("Frame drawing area"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // Scroll bars that come and go would move the frame under the mouse while zooming.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sets the ranges and the origin for the first viewport size; resizeEvent does the same again
    // on every resize.
    UpdateScrollBars();
}

void TFlexCanvas::setEditing(TFlexEditor* AEditor, TFlexPanelMouse* AMouse)
{
    FEditor = AEditor;
    FMouse = AMouse;
}

// ------------------------------------------------------------ zoom and scroll

QSize TFlexCanvas::ExtentPx() const
{
    const qint64 scale = FView.Scale();
    // The pixel extent is the document size times the scale divided by 100000. The product is done
    // in 64 bits so large sizes or scales don't overflow. Example: a width of 800000 at scale
    // 100000 gives 800 pixels.
    return QSize(int(qint64(FDocument->DocWidth()) * scale / 100000), int(qint64(FDocument->DocHeight()) * scale / 100000));
}

QPoint TFlexCanvas::FrameOffset() const
{
    const QSize extent = ExtentPx();
    const QSize client = viewport()->size();
    // On each axis the frame is centred when it fits; otherwise it starts at minus the scroll
    // value.
    return QPoint(axisOffset(extent.width(), client.width(), horizontalScrollBar()->value()),
                  axisOffset(extent.height(), client.height(), verticalScrollBar()->value()));
}

QRect TFlexCanvas::FrameRect() const { return QRect(FrameOffset(), ExtentPx()); }

void TFlexCanvas::SyncOrigin()
{
    FView.ClientSize = viewport()->size();
    // The origin is the negated frame offset, which lets FView's transforms map document points to
    // viewport pixels. Every change of scroll value, scale or size must end here, or hit tests and
    // painting go out of step.
    FView.setScrollOrigin(-FrameOffset());
}

void TFlexCanvas::UpdateScrollBars()
{
    const QSize extent = ExtentPx();
    const QSize client = viewport()->size();
    setAxisRange(horizontalScrollBar(), extent.width(), client.width());
    setAxisRange(verticalScrollBar(), extent.height(), client.height());
    SyncOrigin();
}

void TFlexCanvas::AdoptView()
{
    // The origin and scale that another party set on FView are read first, because
    // UpdateScrollBars ends in SyncOrigin, which would overwrite the origin from the old bar
    // values.
    const QPoint origin = FView.ScrollOrigin();
    const int scale = FView.Scale();
    UpdateScrollBars();
    horizontalScrollBar()->setValue(origin.x());
    verticalScrollBar()->setValue(origin.y());
    // Setting a bar to the value it already holds emits no change, so scrollContentsBy may not
    // run. The explicit sync covers that case, and the new ranges may also have clamped the
    // values.
    SyncOrigin();
    viewport()->update();
    if (OnScaleChange)
        OnScaleChange(scale);
}

void TFlexCanvas::DocumentChanged()
{
    UpdateScrollBars();
    RememberRects();
    viewport()->update();
}

void TFlexCanvas::ZoomAround(int AScale, const QPoint& At)
{
    // The document point under At is kept fixed. Example: At = (100, 50) maps to document (200000,
    // 100000). At scale 200000 that point lies at pixel 400, so the bar becomes 400-100 = 300 and
    // the point lands back on 100. A frame that fits has a 0..0 range and is centred instead.
    const QPoint doc = FView.UnTransformPoint(At.x(), At.y());
    FView.setScale(AScale);
    UpdateScrollBars();
    // The bar value is computed from the scale FView holds after setScale, not from AScale.
    horizontalScrollBar()->setValue(int(qint64(doc.x()) * FView.Scale() / 100000 - At.x()));
    verticalScrollBar()->setValue(int(qint64(doc.y()) * FView.Scale() / 100000 - At.y()));
    SyncOrigin();
    viewport()->update();
    if (OnScaleChange)
        OnScaleChange(FView.Scale());
}

void TFlexCanvas::ZoomTo(int AScale)
{
    const QSize client = viewport()->size();
    // Zooming from a command keeps the centre of the viewport in place.
    ZoomAround(AScale, QPoint(client.width() / 2, client.height() / 2));
}

void TFlexCanvas::ZoomIn() { ZoomTo(ZoomInScale(FView.Scale())); }

void TFlexCanvas::ZoomOut() { ZoomTo(ZoomOutScale(FView.Scale())); }

void TFlexCanvas::ZoomToFit()
{
    const QSize client = viewport()->size();
    // The margin is taken off the client size, and max(1, ...) keeps the sizes given to
    // AutoZoomScale positive in a tiny viewport.
    ZoomTo(FView.AutoZoomScale(std::max(1, client.width() - kFitMargin), std::max(1, client.height() - kFitMargin)));
}

void TFlexCanvas::resizeEvent(QResizeEvent* Event)
{
    // The base class runs first so the viewport has its new size before the ranges are recomputed.
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TFlexCanvas::scrollContentsBy(int Dx, int Dy)
{
    (void)Dx;
    (void)Dy;
    // The scroll area calls this whenever a bar value changes. Instead of shifting pixels, the
    // origin is re-derived from the bars and the whole viewport is repainted.
    SyncOrigin();
    viewport()->update();
}

// The wheel scrolls, with Shift sideways; with Ctrl it zooms around the pointer.
void TFlexCanvas::wheelEvent(QWheelEvent* Event)
{
    // The vertical delta is used first; the horizontal one is used only when there is no vertical
    // motion, as with a tilt wheel.
    const int steps = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    if (Event->modifiers() & Qt::ControlModifier) {
        if (steps != 0)
            ZoomAround(steps > 0 ? ZoomInScale(FView.Scale()) : ZoomOutScale(FView.Scale()), Event->position().toPoint());
    } else {
        QScrollBar* bar = Event->modifiers() & Qt::ShiftModifier ? horizontalScrollBar() : verticalScrollBar();
        // angleDelta counts 120 per notch, and a notch scrolls three single steps. The minus sign
        // makes a wheel turned away from the user (positive delta) move the view up. Example: 120
        // gives -60.
        bar->setValue(bar->value() - steps * bar->singleStep() * 3 / 120);
    }
    Event->accept();
}

// ------------------------------------------------------------------ painting

QRect TFlexCanvas::PaintArea(const QRect& DocRect) const
{
    // The document rectangle is mapped to the viewport, normalised in case of negative size, and
    // widened by kPaintReach so outlines and handles are covered.
    return grown(FView.TransformRect(DocRect).normalized(), kPaintReach);
}

void TFlexCanvas::paintEvent(QPaintEvent* Event)
{
    QPainter painter(viewport());
    const QRect exposed = Event->rect();
    painter.setClipRegion(Event->region());
    // The area around the frame is painted in the palette's Mid colour.
    painter.fillRect(exposed, palette().color(QPalette::Mid));
    TFlexCustomScheme* frame = FDocument->ActiveScheme();
    if (!frame)
        return;
    // A new active frame, or an FKnownFrame cleared by ForgetRects, makes this paint take the
    // children's rectangles again.
    if (frame != FKnownFrame)
        RememberRects();
    const QRect frameRect = FrameRect();
    painter.fillRect(frameRect & exposed, frameBackground(frame));
    if (ShowGrid)
        PaintGrid(painter, exposed & frameRect);
    PaintControls(painter, exposed);
    PaintOverlays(painter);
}

void TFlexCanvas::PaintGrid(QPainter& Painter, const QRect& Exposed) const
{
    const TFlexGrid* grid = FDocument->Grid();
    const qint64 scale = FView.Scale();
    // Steps are kept as doubles so fractional pixel steps are not rounded before use.
    const double stepX = double(grid->HSize) * scale / 100000, stepY = double(grid->VSize) * scale / 100000;
    // Dots closer than four pixels would grey the frame.
    if (Exposed.isEmpty() || stepX < 4 || stepY < 4)
        return;
    const QPoint origin = FView.TransformPoint(grid->HOffset, grid->VOffset);
    Painter.setPen(ColorToQColor(grid->Color));
    // This is the first grid index at or after the exposed edge. Example: left 105, origin 10,
    // step 20 gives ceil(4.75) = 5, which is x = 110.
    const int firstX = int(std::ceil((Exposed.left() - origin.x()) / stepX));
    const int firstY = int(std::ceil((Exposed.top() - origin.y()) / stepY));
    if (grid->Style == gsDots) {
        // One call for all the dots: one call each took longer than the controls of a crowded frame.
        std::vector<QPoint> dots;
        for (int j = firstY;; ++j) {
            // Each position is rounded from index times step rather than summed step by step, so
            // rounding errors don't drift across the frame.
            const int y = origin.y() + int(std::lround(j * stepY));
            if (y > Exposed.bottom())
                break;
            for (int i = firstX;; ++i) {
                const int x = origin.x() + int(std::lround(i * stepX));
                if (x > Exposed.right())
                    break;
                dots.emplace_back(x, y);
            }
        }
        Painter.drawPoints(dots.data(), int(dots.size()));
    }
    if (grid->Style == gsLines) {
        // The lines use floating-point positions, so fractional steps are drawn where they fall.
        for (int i = firstX; origin.x() + i * stepX <= Exposed.right(); ++i)
            Painter.drawLine(QPointF(origin.x() + i * stepX, Exposed.top()), QPointF(origin.x() + i * stepX, Exposed.bottom()));
        for (int j = firstY; origin.y() + j * stepY <= Exposed.bottom(); ++j)
            Painter.drawLine(QPointF(Exposed.left(), origin.y() + j * stepY), QPointF(Exposed.right(), origin.y() + j * stepY));
    }
}

// Only the controls that meet the exposed area are painted.
void TFlexCanvas::PaintControls(QPainter& Painter, const QRect& Exposed)
{
    // The context carries the view's scale and origin to each control's Paint.
    TPaintContext context;
    context.Scale = FView.Scale();
    context.Origin = FView.ScrollOrigin();
    // FLastPainted counts the controls actually drawn in this pass.
    FLastPainted = 0;
    for (TFlexControl* c : FDocument->PaintOrder(FDocument->ActiveScheme())) {
        // Hidden controls are skipped, and so are controls whose widened area misses the exposed
        // rectangle.
        if (!c->Visible() || !PaintArea(c->DocRect()).intersects(Exposed))
            continue;
        const qint32 transparency = c->EffectiveTransparency();
        // A transparency of 100 or more draws nothing. Values from 1 to 99 become an opacity; for
        // example, 25 gives 0.75.
        if (transparency >= 100)
            continue;
        // save and restore keep one control's pen, brush, opacity or transform from leaking into
        // the next control.
        Painter.save();
        if (transparency > 0)
            Painter.setOpacity((100 - transparency) / 100.0);
        c->Paint(Painter, context);
        Painter.restore();
        ++FLastPainted;
    }
}

void TFlexCanvas::PaintOverlays(QPainter& Painter)
{
    // Overlays are drawn without antialiasing and at full opacity, whatever the last control left
    // behind.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setOpacity(1);
    if (!FEditor)
        return;
    // While points are being edited, the point guide takes the place of the selection outlines and
    // handles.
    if (FEditor->PointEdit()->Control())
        PaintPointGuide(Painter);
    else
        PaintSelection(Painter);
    // Each overlay's drawn area is stored so UpdateOverlays can later erase it at its old place.
    FSelectionShown = SelectionArea();
    if (FMouse && (FMouse->ToolMode() == ftmSelecting || FMouse->ToolMode() == ftmPointSelecting
                   || FMouse->ToolMode() == ftmZooming)) {
        Painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(FView.TransformRect(FMouse->MarqueeRect()).normalized());
    }
    FMarqueeShown = MarqueeArea();
    PaintSnapLines(Painter);
    FSnapShown = SnapLinesArea();
}

void TFlexCanvas::PaintSelection(QPainter& Painter) const
{
    if (FDocument->SelectedCount() == 0)
        return;
    const QColor mark = palette().color(QPalette::Highlight);
    Painter.setBrush(Qt::NoBrush);
    Painter.setPen(QPen(mark, 1, Qt::DotLine));
    for (TFlexControl* c : FDocument->SelectedControls())
        Painter.drawRect(FView.TransformRect(c->DocRect()).normalized());
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(mark);
    for (const QRect& handle : ResizeHandles(FView.TransformRect(FEditor->SelRect())))
        Painter.drawRect(handle.adjusted(0, 0, -1, -1));
}

void TFlexCanvas::PaintPointGuide(QPainter& Painter) const
{
    const TEditPointGuide guide = FEditor->PointEdit()->Guide();
    Painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (const QLine& line : guide.ControlLines)
        Painter.drawLine(line);
    for (const TEditPointHandle& h : guide.Handles) {
        // Linked points get a red outline and selected points are filled with the highlight. Nodes
        // are squares and other point types are circles.
        Painter.setPen(QPen(h.Linked ? Qt::red : Qt::black, 1));
        Painter.setBrush(h.Selected ? palette().color(QPalette::Highlight) : QColor(Qt::white));
        if (h.Type == ptNode)
            Painter.drawRect(h.Rect.adjusted(0, 0, -1, -1));
        else
            Painter.drawEllipse(h.Rect.adjusted(0, 0, -1, -1));
    }
}

void TFlexCanvas::PaintSnapLines(QPainter& Painter) const
{
    if (!FMouse)
        return;
    Painter.setPen(QPen(QColor(255, 0, 255), 1));
    for (const TSnapLine& l : FMouse->SnapLines()) {
        // A vertical snap line lies at x = Pos from y = From to y = To; a horizontal one swaps the
        // axes.
        const QPoint a = l.Vertical ? FView.TransformPoint(l.Pos, l.From) : FView.TransformPoint(l.From, l.Pos);
        const QPoint b = l.Vertical ? FView.TransformPoint(l.Pos, l.To) : FView.TransformPoint(l.To, l.Pos);
        Painter.drawLine(a, b);
    }
}

// ------------------------------------------------- following the document

TFlexControl* TFlexCanvas::FrameChildOf(TFlexControl* Control) const
{
    TFlexControl* c = Control;
    // The walk climbs until the parent is a scheme. A control inside a group inside the active
    // frame yields the group. Controls of another frame, and controls with no parent, yield null.
    while (c && c->Parent() && !dynamic_cast<TFlexCustomScheme*>(c->Parent()))
        c = c->Parent();
    return c && c->Parent() == FDocument->ActiveScheme() ? c : nullptr;
}

void TFlexCanvas::RememberRects()
{
    // Only the active frame's direct children are cached, keyed by pointer, with their document
    // rectangles.
    FKnownRects.clear();
    TFlexCustomScheme* frame = FDocument->ActiveScheme();
    FKnownFrame = frame;
    for (int i = 0; frame && i < frame->Count(); ++i)
        FKnownRects[frame->Control(i)] = frame->Control(i)->DocRect();
}

// Adding thousands of controls tells the frame thousands of times: the
// rectangles are taken once, by the paint of the whole area that follows.
void TFlexCanvas::ForgetRects()
{
    // Clearing FKnownFrame makes the next paintEvent call RememberRects.
    FKnownFrame = nullptr;
    viewport()->update();
}

void TFlexCanvas::UpdateControlArea(TFlexControl* Control, bool Gone)
{
    auto known = FKnownRects.find(Control);
    // The rectangle the control had before the change is repainted from the cache.
    if (known != FKnownRects.end())
        viewport()->update(PaintArea(known->second));
    if (Gone) {
        // A removed cached control leaves the cache. An uncached control has an unknown area, so
        // everything is repainted.
        if (known != FKnownRects.end())
            FKnownRects.erase(known);
        else
            viewport()->update();  // not one of the frame's children: a nested one
        return;
    }
    // Only frame children are cached, so a nested control's change is handled through its frame
    // child.
    TFlexControl* child = FrameChildOf(Control);
    if (!child)
        return;
    const QRect now = child->DocRect();
    viewport()->update(PaintArea(now));
    // For a nested control the lookup above missed, so the frame child's old rectangle is
    // repainted here.
    if (child != Control) {
        auto outer = FKnownRects.find(child);
        if (outer != FKnownRects.end())
            viewport()->update(PaintArea(outer->second));
    }
    // The new rectangle becomes the old one for the next change.
    FKnownRects[child] = now;
}

void TFlexCanvas::ControlNotify(TFlexControl* Control, TFlexNotify Notify)
{
    switch (Notify) {
    case fnSchemes:
    case fnLayers:
    case fnLoaded:
    case fnScale:
    case fnPan:
    case fnEditPoints:
    case fnSelectPoint:
        // Changes to frames, layers, loading, scale, pan or point editing affect the whole view,
        // so the cache is dropped and everything is repainted.
        ForgetRects();
        break;
    // A selection change leaves the controls alone; only the overlays, updated below, move.
    case fnSelect:
        break;
    default:
        if (dynamic_cast<TFlexServiceControl*>(Control))
            ForgetRects();
        else
            UpdateControlArea(Control, Notify == fnDestroyed);
        break;
    }
    // A command on many controls sends many notifications: the handles follow once.
    if (!FOverlaysPending) {
        FOverlaysPending = true;
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before UpdateOverlays, so a notification raised during that
            // update schedules another pass.
            FOverlaysPending = false;
            UpdateOverlays();
        });
    }
}

void TFlexCanvas::ControlPropChanged(TFlexControl* Control)
{
    if (dynamic_cast<TFlexServiceControl*>(Control)) {
        // When the control is the document's Schemes, the scroll ranges are recomputed before the
        // full repaint.
        if (Control == FDocument->Schemes())
            UpdateScrollBars();
        viewport()->update();
        return;
    }
    UpdateControlArea(Control, false);
}

QRect TFlexCanvas::SelectionArea() const
{
    if (!FEditor || FDocument->SelectedCount() == 0)
        return QRect();
    return grown(FView.TransformRect(FEditor->SelRect()).normalized(), kPaintReach + 2);
}

QRect TFlexCanvas::MarqueeArea() const
{
    if (!FMouse || (FMouse->ToolMode() != ftmSelecting && FMouse->ToolMode() != ftmPointSelecting
                    && FMouse->ToolMode() != ftmZooming))
        return QRect();
    return grown(FView.TransformRect(FMouse->MarqueeRect()).normalized(), 2);
}

QRect TFlexCanvas::SnapLinesArea() const
{
    QRect area;
    // Without FMouse an empty list is walked and the null rectangle is returned. Otherwise the
    // union grows from a null rectangle.
    for (const TSnapLine& l : FMouse ? FMouse->SnapLines() : std::vector<TSnapLine>()) {
        const QRect doc = l.Vertical ? QRect(l.Pos, l.From, 1, l.To - l.From) : QRect(l.From, l.Pos, l.To - l.From, 1);
        area |= grown(FView.TransformRect(doc).normalized(), 2);
    }
    return area;
}

void TFlexCanvas::UpdateOverlays()
{
    // For each overlay, its old area (where it was drawn) and its new area (where it will be
    // drawn) are both repainted. Empty ones are skipped.
    for (const QRect& r : {FSelectionShown, SelectionArea(), FMarqueeShown, MarqueeArea(), FSnapShown, SnapLinesArea()})
        if (!r.isEmpty())
            viewport()->update(r);
}

// ---------------------------------------------------------------- the mouse

void TFlexCanvas::Guarded(const std::function<void()>& Operation)
{
    // An error from the mouse or editor is passed to OnError instead of leaving the Qt event
    // handler. With no OnError set, it is dropped.
    try {
        Operation();
    } catch (const Exception& e) {
        if (OnError)
            OnError(e.Message());
    } catch (const std::exception& e) {
        if (OnError)
            OnError(QString::fromLocal8Bit(e.what()));
    }
}

bool TFlexCanvas::IsDragging() const
{
    // These are the modes of a gesture in progress; ftmCurveContinue is not among them. FMouse
    // must be set, and the callers check this.
    switch (FMouse->ToolMode()) {
    case ftmSelecting:
    case ftmZooming:
    case ftmMoving:
    case ftmResizing:
    case ftmCreating:
    case ftmPointSelecting:
    case ftmPointEditing:
    case ftmCurveMoving:
    case ftmPanning:
        return true;
    default:
        return false;
    }
}

// After each mouse step: the zoom and pan tools may have moved the view, a
// finished creation hands the tool back, the overlays and cursor follow.
void TFlexCanvas::AfterMouse()
{
    const QSize extent = ExtentPx(), client = viewport()->size();
    // If the origin or the bar ranges no longer match what the bars and extent imply, a tool has
    // changed FView, so the view is adopted.
    if (FView.ScrollOrigin() != -FrameOffset()
        || horizontalScrollBar()->maximum() != std::max(0, extent.width() - client.width())
        || verticalScrollBar()->maximum() != std::max(0, extent.height() - client.height()))
        AdoptView();
    // The creation started at the press is over once the mode leaves the dragging modes without
    // going on to ftmCurveContinue. A curve keeps its tool across clicks until then.
    if (FCreating && !IsDragging() && FMouse->ToolMode() != ftmCurveContinue) {
        FCreating = false;
        if (OnToolDone)
            OnToolDone();
    }
    UpdateOverlays();
    UpdateCursor();
}

void TFlexCanvas::UpdateCursor()
{
    // Middle-button panning overrides the tool's cursor.
    if (FPanning) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (FMouse->ToolMode()) {
    case ftmResize:
    case ftmResizing:
        shape = resizeShape(FMouse->ResizeCursor());
        break;
    case ftmMove:
    case ftmMoving:
        shape = Qt::SizeAllCursor;
        break;
    case ftmCreating:
    case ftmCurveContinue:
        shape = Qt::CrossCursor;
        break;
    case ftmPointEdit:
    case ftmPointEditing:
    case ftmCurveMoving:
        shape = Qt::PointingHandCursor;
        break;
    case ftmPan:
        shape = Qt::OpenHandCursor;
        break;
    case ftmPanning:
        shape = Qt::ClosedHandCursor;
        break;
    default:
        // When the tool is idle but a class is waiting to be created, the cursor is a cross.
        if (!FMouse->CreatingControlClass.isEmpty())
            shape = Qt::CrossCursor;
        break;
    }
    viewport()->setCursor(shape);
}

void TFlexCanvas::mousePressEvent(QMouseEvent* Event)
{
    // Taking focus lets the arrow, Delete and Escape keys reach this widget.
    setFocus(Qt::MouseFocusReason);
    if (!FMouse)
        return;
    const QPoint at = Event->position().toPoint();
    // The middle button pans the view.
    if (Event->button() == Qt::MiddleButton) {
        // Panning bypasses FMouse; only the start point is recorded.
        FPanning = true;
        FPanFrom = at;
        UpdateCursor();
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    // This is recorded before MouseDown runs, so AfterMouse can tell when the creation this press
    // began has ended.
    FCreating = !FMouse->CreatingControlClass.isEmpty();
    Guarded([&] { FMouse->MouseDown(at, Event->modifiers()); });
    AfterMouse();
}

void TFlexCanvas::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FMouse)
        return;
    const QPoint at = Event->position().toPoint();
    if (FPanning) {
        // A 10-pixel drag to the right lowers the value by 10, so the content follows the hand.
        // scrollContentsBy re-syncs the origin, and AfterMouse is skipped.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (at.x() - FPanFrom.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (at.y() - FPanFrom.y()));
        FPanFrom = at;
        return;
    }
    Guarded([&] { FMouse->MouseMove(at, Event->modifiers()); });
    AfterMouse();
}

void TFlexCanvas::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!FMouse)
        return;
    if (Event->button() == Qt::MiddleButton) {
        // Releasing the middle button ends panning; other non-left buttons are ignored.
        FPanning = false;
        UpdateCursor();
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    Guarded([&] { FMouse->MouseUp(Event->position().toPoint(), Event->modifiers()); });
    AfterMouse();
}

// A double click on a curve or connector edits its points (the mouse state
// machine); on another control it opens the editor of its main property.
void TFlexCanvas::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (!FMouse || Event->button() != Qt::LeftButton)
        return;
    const QPoint at = Event->position().toPoint();
    // The tool counts as idle only in its default mode or while merely hovering to move or resize.
    const bool idle = FMouse->ToolMode() == FMouse->DefaultToolMode || FMouse->ToolMode() == ftmMove
                      || FMouse->ToolMode() == ftmResize;
    // During point editing no hit test is made, so the double click goes to the mouse state
    // machine.
    TFlexControl* hit = FEditor->PointEdit()->Control() ? nullptr : FEditor->FindControlAtPoint(at.x(), at.y());
    // Curves, clicks on empty space, busy tools and pending creations all go to the state machine;
    // only an idle double click on another control reaches OnControlDblClick.
    if (idle && hit && !dynamic_cast<TFlexCurve*>(hit) && FMouse->CreatingControlClass.isEmpty()) {
        if (OnControlDblClick)
            OnControlDblClick(hit);
    } else {
        Guarded([&] { FMouse->MouseDoubleClick(at, Event->modifiers()); });
    }
    AfterMouse();
}

// ------------------------------------------------------------------ the keys

bool TFlexCanvas::OwnsKey(const QKeyEvent* Event) const
{
    if (!FMouse)
        return false;
    const int key = Event->key();
    // Arrow keys are claimed only when there is a selection and neither Ctrl nor Alt is held,
    // which leaves those combinations to shortcuts.
    if (isArrowKey(key))
        return FDocument->SelectedCount() > 0 && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (key == Qt::Key_Escape)
        return FMouse->ToolMode() == ftmCurveContinue || FEditor->PointEdit()->Control();
    if (key == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier)
        return FEditor->PointEdit()->Control() || FDocument->SelectedCount() > 0;
    return false;
}

bool TFlexCanvas::event(QEvent* Event)
{
    // The canvas keeps the keys it uses from the window's shortcuts.
    if (Event->type() == QEvent::ShortcutOverride && OwnsKey(static_cast<QKeyEvent*>(Event))) {
        // Accepting the override makes Qt deliver the key as a normal key press instead of firing
        // the window's shortcut.
        Event->accept();
        return true;
    }
    return QAbstractScrollArea::event(Event);
}

// Arrow keys move the selection by a pixel, with Shift by a grid step; each
// press is one undo step.
bool TFlexCanvas::Nudge(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Nudging is refused during a drag so it doesn't interfere with the gesture.
    if (!isArrowKey(Key) || FDocument->SelectedCount() == 0 || IsDragging())
        return false;
    const bool grid = Modifiers & Qt::ShiftModifier;
    // Without Shift the step is 1000 document units; with Shift it is the grid's HSize or VSize.
    const qint32 dx = grid ? FDocument->Grid()->HSize : 1000;
    const qint32 dy = grid ? FDocument->Grid()->VSize : 1000;
    const QPoint shift = Key == Qt::Key_Left ? QPoint(-dx, 0)
                         : Key == Qt::Key_Right ? QPoint(dx, 0)
                         : Key == Qt::Key_Up ? QPoint(0, -dy)
                                             : QPoint(0, dy);
    Guarded([&] { FEditor->MoveSelected(shift.x(), shift.y()); });
    return true;
}

void TFlexCanvas::keyPressEvent(QKeyEvent* Event)
{
    if (!FMouse) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    const int key = Event->key();
    // A modifier key on its own matters only in the middle of a gesture, where FMouse is told of
    // the change.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) {
        if (IsDragging())
            Guarded([&] { FMouse->ModifiersChanged(Event->modifiers()); });
    } else if (OwnsKey(Event) && FMouse->KeyDown(key, Event->modifiers())) {
        // used by point editing or continuing a curve
    } else if (Nudge(key, Event->modifiers())) {
    } else if (key == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier && FDocument->SelectedCount() > 0) {
        Guarded([&] { FEditor->DeleteSelected(); });
    } else if (key == Qt::Key_Escape) {
        // Escape with nothing else to cancel drops the pending control class and tells the owner
        // the tool is done.
        FMouse->CreatingControlClass.clear();
        if (OnToolDone)
            OnToolDone();
    } else {
        // Unhandled keys go to the scroll area and skip AfterMouse.
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    AfterMouse();
    Event->accept();
}

void TFlexCanvas::keyReleaseEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    // Releasing a modifier in the middle of a gesture is passed on just like pressing one.
    if (FMouse && (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) && IsDragging()) {
        Guarded([&] { FMouse->ModifiersChanged(Event->modifiers()); });
        AfterMouse();
    }
    QAbstractScrollArea::keyReleaseEvent(Event);
}

// ------------------------------------------------------------ library drops

void TFlexCanvas::dragEnterEvent(QDragEnterEvent* Event)
{
    // Only library items are accepted, so any other drag shows no drop target.
    if (Event->mimeData()->hasFormat(QLatin1String(LibraryItemMimeType)))
        Event->acceptProposedAction();
}

void TFlexCanvas::dragMoveEvent(QDragMoveEvent* Event)
{
    if (Event->mimeData()->hasFormat(QLatin1String(LibraryItemMimeType)))
        Event->acceptProposedAction();
}

void TFlexCanvas::dropEvent(QDropEvent* Event)
{
    // The payload is a UTF-8 path; an empty payload is not accepted.
    const QByteArray path = Event->mimeData()->data(QLatin1String(LibraryItemMimeType));
    if (path.isEmpty())
        return;
    Event->acceptProposedAction();
    const QPoint at = Event->position().toPoint();
    // The drop point is handed on in document coordinates.
    if (OnLibraryDrop)
        OnLibraryDrop(QString::fromUtf8(path), FView.UnTransformPoint(at.x(), at.y()));
}

void TFlexCanvas::contextMenuEvent(QContextMenuEvent* Event)
{
    // Without an OnContextMenu handler the event goes to the base class; with one, the handler
    // gets the global position.
    if (!OnContextMenu) {
        QAbstractScrollArea::contextMenuEvent(Event);
        return;
    }
    OnContextMenu(Event->globalPos());
    Event->accept();
}
