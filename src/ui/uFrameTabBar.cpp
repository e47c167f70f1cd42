/*
 * Tab bar that lets the user reorder frames by dragging tabs. A left press records the tab under
 * the pointer. Moving the start-drag distance begins the drag and sets a cursor showing whether
 * the tab under the pointer can take the drop. A release over a different tab reports both indexes
 * through OnTabDropped. EndDrag clears the drag state on every press and release.
 */
#include "ui/uFrameTabBar.h"

#include <QApplication>
#include <QMouseEvent>

TFrameTabBar::TFrameTabBar(QWidget* Parent) : QTabBar(Parent)
{
    setObjectName(QStringLiteral("TabSet1"));
    setAccessibleName(QStringLiteral("Frames"));
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
}

void TFrameTabBar::mousePressEvent(QMouseEvent* Event)
{
    // The base class runs first so the press still selects the tab, and any drag left over from
    // before is ended.
    QTabBar::mousePressEvent(Event);
    EndDrag();
    if (Event->button() != Qt::LeftButton)
        return;
    // A press outside any tab stores -1, which makes move and release ignore the gesture.
    FDragFrom = tabAt(Event->position().toPoint());
    FPressPos = Event->position().toPoint();
}

void TFrameTabBar::mouseMoveEvent(QMouseEvent* Event)
{
    QTabBar::mouseMoveEvent(Event);
    if (FDragFrom < 0)
        return;
    const QPoint pos = Event->position().toPoint();
    // The drag begins only after a manhattan distance of at least startDragDistance, so an
    // ordinary click never changes the cursor.
    if (!FDragging && (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance())
        FDragging = true;
    if (!FDragging)
        return;
    const int over = tabAt(pos);
    setCursor(over >= 0 && over != FDragFrom ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TFrameTabBar::mouseReleaseEvent(QMouseEvent* Event)
{
    QTabBar::mouseReleaseEvent(Event);
    // Saved before EndDrag resets FDragFrom to -1.
    const int from = FDragFrom;
    EndDrag();
    if (Event->button() != Qt::LeftButton || from < 0)
        return;
    const int to = tabAt(Event->position().toPoint());
    if (to >= 0 && to != from && OnTabDropped)
        OnTabDropped(from, to);
}

void TFrameTabBar::EndDrag()
{
    // Only a started drag has set a cursor.
    if (FDragging)
        unsetCursor();
    FDragging = false;
    FDragFrom = -1;
}
