#pragma once
// Rescaling a frame document to another screen size: the document takes the
// new size and the controls on its frames keep their place and size in
// proportion to the screen.
#include <QtGlobal>

class TFlexPanel;

// Document units of a size in whole pixels (1000 units a pixel); EIntOverflow
// when they leave the 32-bit range.
qint32 DocumentUnitsOfPixels(qint64 pixels);

// Gives the document the size newWidthUnits x newHeightUnits (document units)
// and scales every control directly on a frame: with W, H the new and w, h the
// old size in whole pixels, left and width become W x value / w, top and height
// H x value / h (the product formed first, the quotient truncated). Controls
// inside a group follow their group. Returns false when the size is already
// the new one (nothing changes).
//
// All new values are worked out before any is set: when one leaves the 32-bit
// range (EIntOverflow), or a size is under one pixel (Exception), the document
// is left as it was. The change is no undo step; the document's earlier undo
// steps hold the old scale and are dropped.
bool ScaleDocumentToSize(TFlexPanel& doc, qint32 newWidthUnits, qint32 newHeightUnits);
