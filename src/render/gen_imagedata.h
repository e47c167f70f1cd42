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

// The data lines of one array in the panel's image format and the number of
// bytes they hold.
struct TImageLines {
    QStringList Lines;
    int ByteCount = 0;
};

// Appends arrays to an image data text.
class TImageData {
public:
    explicit TImageData(TImageDataText& AText) : FText(AText) {}
    // Lines for imagedata.c.
    void save2c(const QStringList& ALines);
    // One line for imagedata.h.
    void save2h(const QString& ALine);
    // The array named AName with its data lines to imagedata.c and its
    // declaration to imagedata.h.
    void AppendArray(const QString& AName, const TImageLines& AData);

private:
    TImageDataText& FText;
};
