// Rescaling a frame document to another screen size.
#include "document/uScaleDocument.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uHistory.h"
#include "project/uErrors.h"

#include <limits>
#include <vector>

namespace {

// Narrows a 64-bit result to 32 bits, throwing EIntOverflow instead of wrapping.
qint32 checked32(qint64 v)
{
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return qint32(v);
}

// One axis: the new and the old size in whole pixels.
struct TAxisScale {
    qint64 to;
    qint64 from;
    // The product is formed in 64 bits before the division. For example, to 1920, from 1280 and
    // value 640000 give 1920 x 640000 / 1280 = 960000, although the product alone leaves the
    // 32-bit range.
    qint32 operator()(qint32 value) const { return checked32(to * value / from); }
};

TAxisScale axisScale(qint32 newUnits, qint32 oldUnits)
{
    // Units are divided by 1000 into whole pixels, truncating: 1999 units count as 1 pixel, and
    // 999 units count as 0, which throws.
    const TAxisScale s{newUnits / 1000, oldUnits / 1000};
    if (s.to <= 0 || s.from <= 0)
        throw Exception(QStringLiteral("The frame document cannot be scaled to a size under one pixel."));
    return s;
}

struct TScaledControl {
    TFlexControl* control;
    qint32 left, top, width, height;
};

std::vector<TScaledControl> scaledControls(const TFlexPanel& doc, const TAxisScale& x, const TAxisScale& y)
{
    // Only the direct children of each frame are collected. All scaled values are computed here,
    // so any overflow throws before anything is set.
    std::vector<TScaledControl> result;
    const TFlexSchemes* frames = doc.Schemes();
    for (int f = 0; f < frames->Count(); ++f) {
        const TFlexControl* frame = frames->Control(f);
        for (int i = 0; i < frame->Count(); ++i) {
            TFlexControl* c = frame->Control(i);
            result.push_back({c, x(c->Left()), y(c->Top()), x(c->Width()), y(c->Height())});
        }
    }
    return result;
}

} // namespace

qint32 DocumentUnitsOfPixels(qint64 pixels)
{
    if (pixels > std::numeric_limits<qint32>::max() / 1000 || pixels < std::numeric_limits<qint32>::min() / 1000)
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return qint32(pixels * 1000);
}

bool ScaleDocumentToSize(TFlexPanel& doc, qint32 newWidthUnits, qint32 newHeightUnits)
{
    // Checked before axisScale, so an unchanged size returns false even when it is under one
    // pixel.
    if (doc.DocWidth() == newWidthUnits && doc.DocHeight() == newHeightUnits)
        return false;
    const TAxisScale x = axisScale(newWidthUnits, doc.DocWidth());
    const TAxisScale y = axisScale(newHeightUnits, doc.DocHeight());
    const std::vector<TScaledControl> scaled = scaledControls(doc, x, y);

    {
        // Recording is off while the new values are set, so setting them makes no undo step.
        TNoRecording off(doc.History());
        doc.setDocWidth(newWidthUnits);
        doc.setDocHeight(newHeightUnits);
        for (const TScaledControl& s : scaled) {
            // Each control's four values are set between BeginUpdate and EndUpdate, so they are
            // applied as one update.
            s.control->BeginUpdate();
            s.control->setLeft(s.left);
            s.control->setTop(s.top);
            s.control->setWidth(s.width);
            s.control->setHeight(s.height);
            s.control->EndUpdate();
        }
    }
    if (doc.History())
        doc.History()->Clear();
    doc.setModified(true);
    return true;
}
