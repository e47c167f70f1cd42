// The view of a frame document: zoom, scroll and the screen transform.
#include "document/uFlexView.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"

#include <algorithm>
#include <cmath>

void TFlexView::setScale(int Value)
{
    // Clamping comes first, so 0 becomes 1 and 80000 becomes 50000; listeners hear only of a real
    // change.
    Value = qBound(1, Value, 50000);
    if (Value == FScale)
        return;
    FScale = Value;
    FDocument->ControlNotify(FDocument->Schemes(), fnScale);
}

int TFlexView::AutoZoomScale(int ClientWidth, int ClientHeight) const
{
    // Document units divided by 1000 give pixels at 100 percent; the floor of 1 avoids a division
    // by zero for a document under 1000 units.
    const qint64 widthPx = std::max<qint64>(1, FDocument->DocWidth() / 1000);
    const qint64 heightPx = std::max<qint64>(1, FDocument->DocHeight() / 1000);
    // A 800000 x 600000 document is 800 x 600 pixels; in a 640 x 480 client it gives min(80, 80) =
    // 80 percent.
    const qint64 scale = std::min(qint64(ClientWidth) * 100 / widthPx, qint64(ClientHeight) * 100 / heightPx);
    return int(std::clamp<qint64>(scale, 1, 50000));
}

QPoint TFlexView::TransformPoint(qint32 X, qint32 Y) const
{
    // Document units times the percentage divided by 100000, minus the scroll origin: X = 50000 at
    // 200 percent with origin 0 gives 100 pixels. The 64-bit product keeps large coordinates from
    // overflowing.
    return QPoint(int(qint64(X) * FScale / 100000 - FOrigin.x()), int(qint64(Y) * FScale / 100000 - FOrigin.y()));
}

QPoint TFlexView::UnTransformPoint(qint32 X, qint32 Y) const
{
    // This is the inverse of TransformPoint; both divisions truncate, so a round trip can land a
    // few units off.
    return QPoint(int((qint64(X) + FOrigin.x()) * 100000 / FScale), int((qint64(Y) + FOrigin.y()) * 100000 / FScale));
}

QRect TFlexView::TransformRect(const QRect& R) const
{
    QPoint topLeft = TransformPoint(R.left(), R.top());
    // Both corners go through the point transform, so the size follows the same rounding as the
    // corners.
    QPoint bottomRight = TransformPoint(qint32(qint64(R.left()) + R.width()), qint32(qint64(R.top()) + R.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

qint32 TFlexView::HitBand() const
{
    // Division rounded up: at 100 percent this is 3000 units, and at 7 percent (300000 + 6) / 7 =
    // 42858.
    return qint32((qint64(3) * 100000 + FScale - 1) / FScale);
}

void TFlexView::Zoom(int AScale, const QRect* ZoomRect)
{
    // The centre is taken before setScale, because UnTransformPoint uses the current scale.
    const QPoint centre = ZoomRect ? QPoint(int(ZoomRect->left() + qint64(ZoomRect->width()) / 2),
                                            int(ZoomRect->top() + qint64(ZoomRect->height()) / 2))
                                   : UnTransformPoint(ClientSize.width() / 2, ClientSize.height() / 2);
    setScale(AScale);
    // The origin is chosen so that the centre lands in the middle of the client area at the new
    // scale; unlike Pan, it is not bounded.
    FOrigin = QPoint(int(qint64(centre.x()) * FScale / 100000 - ClientSize.width() / 2),
                     int(qint64(centre.y()) * FScale / 100000 - ClientSize.height() / 2));
}

void TFlexView::Pan(const QPoint& Displacement)
{
    // An axis whose scaled document fits the client area does not scroll. Otherwise the origin
    // moves against the mouse and is clamped to 0 ... extent - client: an extent of 1000 in a
    // client of 600 allows 0 ... 400.
    auto panAxis = [this](int Origin, int Move, qint64 Doc, int Client) {
        const qint64 extent = Doc * FScale / 100000;
        if (extent <= Client)
            return Origin;
        return int(std::clamp<qint64>(qint64(Origin) - Move, 0, extent - Client));
    };
    FOrigin = QPoint(panAxis(FOrigin.x(), Displacement.x(), FDocument->DocWidth(), ClientSize.width()),
                     panAxis(FOrigin.y(), Displacement.y(), FDocument->DocHeight(), ClientSize.height()));
}

int ZoomInScale(int Scale) { return std::min(Scale * 2, 50000); }

int ZoomOutScale(int Scale) { return std::max(Scale / 2, 1); }

int ZoomToMarqueeScale(int Scale, const QSize& Client, const QSize& MarqueePx)
{
    const double fx = MarqueePx.width() < 1 ? 1.0 : double(Client.width()) / MarqueePx.width();
    const double fy = MarqueePx.height() < 1 ? 1.0 : double(Client.height()) / MarqueePx.height();
    // The smaller factor makes the whole marquee fit; a side under 1 pixel counts as a factor of
    // 1.
    return std::clamp(int(std::lround(Scale * std::min(fx, fy))), 1, 50000);
}
