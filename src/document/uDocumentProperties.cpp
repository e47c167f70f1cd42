/*
 * Moves the document-properties values between the dialog and a frame document. Sizes are kept in
 * the document as thousandths of a pixel and shown as whole pixels. The title, comment and user
 * data belong to the root of the schemes. Reading formats the version, and applying never touches
 * it.
 */
#include "document/uDocumentProperties.h"

#include "document/uFlexPanel.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexScheme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 UnitsPerPixel = 1000;

// Rounds to the nearest pixel, with halves going away from zero. For example, 1500 units give 2
// and 1499 give 1.
int toPixels(qint64 units) { return int(std::lround(double(units) / UnitsPerPixel)); }

qint32 toUnits(int pixels)
{
    const qint64 units = qint64(pixels) * UnitsPerPixel;
    // Clamps to the qint32 range instead of wrapping. For example, 3000000 pixels make 3e9 units,
    // which become 2147483647.
    return qint32(std::clamp<qint64>(units, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
}

TDocumentProperties ReadDocumentProperties(const TFlexPanel& Panel)
{
    TDocumentProperties v;
    const TFlexSchemes* root = Panel.Schemes();
    v.Title = root->Name();
    v.Comment = root->Hint()->Items();
    v.UserData = root->UserData()->Items();
    v.DocWidth = toPixels(Panel.DocWidth());
    v.DocHeight = toPixels(Panel.DocHeight());
    v.ConnectorsMinGap = toPixels(Panel.ConnectorsMinGap());
    v.SaveAsBinary = Panel.SaveAsBinary;
    // The version is an integer of major times 100 plus minor. For example, 205 is shown as "2.5".
    v.Version = QStringLiteral("%1.%2").arg(root->Version() / 100).arg(root->Version() % 100);
    return v;
}

void ApplyDocumentProperties(TFlexPanel& Panel, const TDocumentProperties& Values)
{
    TFlexSchemes* root = Panel.Schemes();
    root->setName(Values.Title);
    root->Hint()->setItems(Values.Comment);
    root->UserData()->setItems(Values.UserData);
    Panel.setDocWidth(toUnits(Values.DocWidth));
    Panel.setDocHeight(toUnits(Values.DocHeight));
    Panel.setConnectorsMinGap(toUnits(Values.ConnectorsMinGap));
    Panel.SaveAsBinary = Values.SaveAsBinary;
}
