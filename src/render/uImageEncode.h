#pragma once
// The data lines of the panel's image format: 16-bit images are encoded
// here; the palette forms come from the converter (pnmtoc) and are completed
// here with the format byte, the colours of 1-bit images and the transparent
// palette entry.
#include "render/gen_imagedata.h"

#include <QImage>

// How a converted palette image is completed.
struct TPaletteOptions {
    // 1 bit per pixel: the two colours stored the other way round (flag + 16).
    bool SwapColors = false;
    bool Transparency = false;
    QRgb TransparentColor = 0;  // red, green, blue (alpha ignored)
};

// A colour as the panel's 16-bit value: red in bits 15 to 11, green in
// 10 to 5, blue in 4 to 0 (the top bits of each component).
unsigned Rgb565(QRgb AColor);

// The 16-bit encoding of the image: the format byte (with the transparent
// colour when ATransparency is set), width, height and the pixels row by row,
// low byte first, six pixels to a line.
TImageLines EncodeHiColor(const QImage& AImage, bool ATransparency, QRgb ATransparent);

// The converter's text (its lines) completed into data lines. ABitmap is the
// bitmap the converter was given: the colours of a 1-bit image are read from it.
TImageLines CompleteConverted(const QStringList& AConverted, const QImage& ABitmap, const TPaletteOptions& AOptions);

// The image at 8 bits per pixel: its own colours when it has at most 256,
// otherwise a fixed colour cube, dithered; what the converter accepts.
QImage ReduceTo8Bits(const QImage& AImage);
