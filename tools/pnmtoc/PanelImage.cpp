/*
 * Turns an image of 0xRRGGBB pixels into the panel's palette format. indexColours assigns indices
 * in the order colours are first met, bitsFor picks the pixel depth from the palette size, and
 * packPixels packs the indices into byte-aligned rows. EncodePanelImage then optionally compresses
 * those rows, keeping the compressed form only when it is smaller, and writes the size, the
 * palette and the pixel data.
 */
#include "PanelImage.h"

#include "Lzss.h"

#include <unordered_map>

namespace {

constexpr size_t kMaxColours = 256;

// The colours in the order they are first met, and each pixel's index.
struct TIndexedImage {
    std::vector<std::uint32_t> Palette;
    std::vector<std::uint8_t> Indices;
};

TIndexedImage indexColours(const TPnmImage& image)
{
    TIndexedImage indexed;
    indexed.Indices.reserve(image.Pixels.size());
    std::unordered_map<std::uint32_t, std::uint8_t> known;
    for (const std::uint32_t colour : image.Pixels) {
        auto found = known.find(colour);
        if (found == known.end()) {
            // Refusing the 257th colour keeps every index within a byte.
            if (indexed.Palette.size() == kMaxColours)
                throw Tool::TToolError("the image has more than 256 colours; reduce it to 8 bits per pixel first");
            found = known.emplace(colour, std::uint8_t(indexed.Palette.size())).first;
            indexed.Palette.push_back(colour);
        }
        indexed.Indices.push_back(found->second);
    }
    return indexed;
}

// For example 3 colours take 4 bits and 17 take 8; with one or two colours no palette is written.
unsigned bitsFor(size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

// Rows start on a byte boundary; the leftmost pixel sits in the highest bits.
Tool::TBytes packPixels(const TPnmImage& image, const TIndexedImage& indexed, unsigned bits)
{
    // A row is rounded up to whole bytes: width 5 at 4 bits is 20 bits, so 3 bytes, with the
    // padding bits left at 0.
    const size_t stride = (size_t(image.Width) * bits + 7) / 8;
    Tool::TBytes packed(stride * image.Height, 0);
    const unsigned perByte = 8 / bits;
    for (size_t y = 0; y < image.Height; ++y)
        for (size_t x = 0; x < image.Width; ++x) {
            // At 4 bits an even x shifts by 4 and an odd x by 0; at 1 bit, x = 0 shifts by 7.
            const unsigned shift = 8 - bits * (unsigned(x % perByte) + 1);
            packed[y * stride + x / perByte] |= std::uint8_t(indexed.Indices[y * image.Width + x] << shift);
        }
    return packed;
}

void appendWord(Tool::TBytes& out, unsigned value)
{
    // Low byte first.
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t(value >> 8));
}

void appendPalette(Tool::TBytes& out, const std::vector<std::uint32_t>& palette)
{
    // Storing count - 1 lets 256 colours fit in one byte; bits > 1 means at least three colours
    // are stored here.
    out.push_back(std::uint8_t(palette.size() - 1));
    for (const std::uint32_t colour : palette) {
        // The reader builds colours as red << 16 | green << 8 | blue, so the low byte is blue.
        out.push_back(std::uint8_t(colour));        // blue
        out.push_back(std::uint8_t(colour >> 8));   // green
        out.push_back(std::uint8_t(colour >> 16));  // red
    }
}

} // namespace

TPanelImage EncodePanelImage(const TPnmImage& image, bool allowCompression)
{
    const TIndexedImage indexed = indexColours(image);
    const unsigned bits = bitsFor(indexed.Palette.size());
    Tool::TBytes pixels = packPixels(image, indexed, bits);
    bool compressed = false;
    if (allowCompression) {
        Tool::TBytes packed = LzssCompress(pixels);
        // At equal size the plain data is kept.
        compressed = packed.size() < pixels.size();
        if (compressed)
            pixels = std::move(packed);
    }

    TPanelImage result;
    // For example 4 bits with compression taken gives "4BPP_COMP".
    result.FormatName = std::to_string(bits) + (compressed ? "BPP_COMP" : "BPP_UNCOMP");
    appendWord(result.Bytes, image.Width);
    appendWord(result.Bytes, image.Height);
    if (bits > 1)
        appendPalette(result.Bytes, indexed.Palette);
    result.Bytes.insert(result.Bytes.end(), pixels.begin(), pixels.end());
    return result;
}
