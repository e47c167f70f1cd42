#pragma once
// A netpbm image in the panel's palette image format: 1, 4 or 8 bits per pixel
// by the number of colours, the palette in the order the colours are first met
// (rows from the top, each left to right), the pixel data plain or compressed.
#include "PnmReader.h"

#include <string>

struct TPanelImage {
    std::string FormatName;  // "1BPP_UNCOMP", "4BPP_COMP", ...
    // Width (2), height (2), for 4 and 8 bits the palette count - 1 and the
    // palette as blue, green, red, then the pixel data.
    Tool::TBytes Bytes;
};

// The largest width and height the format can hold.
constexpr unsigned kPanelImageMaxSide = 65535;

// With allowCompression the compressed pixel data is taken when it is smaller.
// Throws Tool::TToolError for more than 256 colours.
TPanelImage EncodePanelImage(const TPnmImage& image, bool allowCompression);
