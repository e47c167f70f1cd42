#pragma once
// The text of imagedata.c and imagedata.h: every picture of the frames as a
// constant byte array, appended piece by piece while the frames are rendered
// and written once they are all done (UTF-8 without byte-order mark), so that
// a render that fails on the way leaves the previous files as they were.
#include "project/uFStrings.h"

struct TImageDataText {
    TFStrings C;
    TFStrings H;
};

// Appends arrays to an image data text.
class TImageData {
public:
    explicit TImageData(TImageDataText& AText) : FText(AText) {}
    // Lines for imagedata.c.
    void save2c(const QStringList& ALines);
    // One line for imagedata.h.
    void save2h(const QString& ALine);

private:
    TImageDataText& FText;
};
