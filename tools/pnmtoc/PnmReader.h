#pragma once
// Reads the netpbm formats: PBM, PGM and PPM, plain (P1-P3) and raw (P4-P6),
// with any maximum value up to 65535. Only the first image of a file is read.
#include "ToolSupport.h"

#include <cstdint>
#include <vector>

// An image with 8-bit components, each pixel 0xRRGGBB, rows from the top.
struct TPnmImage {
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// Throws Tool::TToolError saying what is wrong with a damaged or foreign file.
// Width and height are at most maxSide; the pixels are only allocated once the
// file has been found long enough to hold them.
TPnmImage ReadPnm(const Tool::TBytes& bytes, unsigned maxSide);
