#pragma once
// The grid of a document ("Grid", not stored): snapping and its look.
#include "document/uFlexControl.h"

#include <QPoint>
#include <QRect>

enum TFlexSnapItem { snLeft = 0x01, snTop = 0x02, snRight = 0x04, snBottom = 0x08, snCenter = 0x10, snAll = 0x20 };
Q_DECLARE_FLAGS(TFlexSnaps, TFlexSnapItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFlexSnaps)

enum TFlexGridStyle { gsLines, gsDots };

class TFlexGrid : public TFlexServiceControl {
    FLEX_CONTROL_CLASS(TFlexGrid)
public:
    using TFlexServiceControl::TFlexServiceControl;

    bool Snap = false;
    TFlexSnaps SnapTo = TFlexSnaps(snLeft) | snTop;
    bool ShowPixGrid = false;
    TFlexGridStyle Style = gsDots;
    qint32 Color = 0x808080;
    qint32 PixColor = 0xC0C0C0;
    qint32 HSize = 10000;  // document units
    qint32 VSize = 10000;
    qint32 HOffset = 0;
    qint32 VOffset = 0;

    // The offset that moves Rect onto the grid by SnapTo (none without Snap).
    QPoint SnapDelta(const QRect& Rect) const;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
};
