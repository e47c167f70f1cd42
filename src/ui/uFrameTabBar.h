#pragma once
// The row of frame tabs under a frame editor's drawing area. Pressing a tab
// selects it; dragging it and releasing the button over another tab asks for
// the selected frame to move to that tab's place.
#include <QTabBar>
#include <functional>

class TFrameTabBar : public QTabBar {
public:
    explicit TFrameTabBar(QWidget* Parent = nullptr);

    // A tab was dragged from From and dropped on the tab at To (From != To).
    std::function<void(int From, int To)> OnTabDropped;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void EndDrag();

    int FDragFrom = -1;
    QPoint FPressPos;
    bool FDragging = false;
};
