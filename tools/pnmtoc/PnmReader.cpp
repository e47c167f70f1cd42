/*
 * Reads a netpbm bitmap, greymap or pixmap, plain (P1 to P3) or raw (P4 to P6), into 0xRRGGBB
 * pixels. TPnmParser walks the bytes with one cursor: ReadHeader must run first, after which
 * raster samples are taken through PlainSample or RawByte. ReadPnm compares the least raster size
 * the header implies with the bytes left before reserving any memory, then TRasterReader pulls
 * samples row by row and scales each against the header's maximum value to 0 to 255. Every defect
 * in the file is reported as a Tool::TToolError.
 */
#include "PnmReader.h"

#include <cctype>

namespace {

using Tool::TToolError;

enum class TKind { Bitmap, Greymap, Pixmap };

struct THeader {
    TKind Kind = TKind::Pixmap;
    bool Plain = false;
    unsigned Width = 0;
    unsigned Height = 0;
    // Bitmaps have no maximum value in their header, so theirs stays 1.
    unsigned MaxValue = 1;
};

class TPnmParser {
public:
    explicit TPnmParser(const Tool::TBytes& bytes) : FBytes(bytes) {}

    THeader ReadHeader(unsigned maxSide)
    {
        THeader header = readMagic();
        header.Width = readSide("width", maxSide);
        header.Height = readSide("height", maxSide);
        if (header.Kind != TKind::Bitmap) {
            // The limit 65535 keeps every raw sample within two bytes.
            header.MaxValue = readNumber("maximum value", 65535);
            if (header.MaxValue == 0)
                throw TToolError("damaged header: the maximum value is 0");
        }
        // Plain rasters need no such separator, since the sample reader skips blanks and comments
        // itself.
        if (!header.Plain) {
            // Exactly one white-space character separates the header from the raster.
            if (FPos >= FBytes.size() || !std::isspace(FBytes[FPos]))
                throw TToolError("damaged header: no pixel data follows it");
            // No blanks or comments are skipped after this one character, so raw data may begin
            // with a byte that looks like white space.
            ++FPos;
        }
        return header;
    }

    size_t Remaining() const { return FBytes.size() - FPos; }

    // The next sample of a plain raster (a bitmap's "0" or "1" need no blank between them).
    unsigned PlainSample(bool bit)
    {
        skipBlanks();
        if (!bit)
            return readNumber("sample", 65535);
        if (FPos >= FBytes.size())
            throw truncated();
        const std::uint8_t c = FBytes[FPos++];
        if (c != '0' && c != '1')
            throw TToolError("damaged pixel data: a bitmap holds only 0 and 1");
        return c - '0';
    }
    // The next byte of a raw raster (the caller has checked the length).
    std::uint8_t RawByte() { return FBytes[FPos++]; }

    // The error is returned, not thrown, so each caller writes its own throw.
    static TToolError truncated() { return TToolError("the file ends before the pixel data is complete"); }

private:
    THeader readMagic()
    {
        if (FBytes.empty())
            throw TToolError("the file is empty");
        if (FBytes.size() < 2 || FBytes[0] != 'P' || FBytes[1] < '1' || FBytes[1] > '6')
            throw TToolError("not a netpbm image (PBM, PGM or PPM)");
        const int format = FBytes[1] - '0';
        FPos = 2;
        THeader header;
        header.Plain = format <= 3;
        // P1 and P4 give 0 (bitmap), P2 and P5 give 1 (greymap), P3 and P6 give 2 (pixmap).
        const int kind = (format - 1) % 3;
        header.Kind = kind == 0 ? TKind::Bitmap : kind == 1 ? TKind::Greymap : TKind::Pixmap;
        return header;
    }

    unsigned readSide(const char* what, unsigned maxSide)
    {
        const unsigned value = readNumber(what, maxSide);
        if (value == 0)
            throw TToolError(std::string("the image has no pixels (its ") + what + " is 0)");
        return value;
    }

    void skipBlanks()
    {
        while (FPos < FBytes.size()) {
            if (FBytes[FPos] == '#') {
                // A comment runs to the end of its line; the line break itself is skipped as white
                // space on the next pass.
                while (FPos < FBytes.size() && FBytes[FPos] != '\n' && FBytes[FPos] != '\r')
                    ++FPos;
            } else if (std::isspace(FBytes[FPos])) {
                ++FPos;
            } else {
                return;
            }
        }
    }

    unsigned readNumber(const char* what, unsigned max)
    {
        skipBlanks();
        if (FPos >= FBytes.size())
            throw truncated();
        if (!std::isdigit(FBytes[FPos]))
            throw TToolError(std::string("damaged image: the ") + what + " is not a number");
        std::uint64_t value = 0;
        while (FPos < FBytes.size() && std::isdigit(FBytes[FPos])) {
            value = value * 10 + (FBytes[FPos++] - '0');
            // Checking after every digit stops an overlong number before it can overflow the
            // 64-bit value; leading zeros are accepted.
            if (value > max)
                throw TToolError(std::string("the ") + what + " is larger than " + std::to_string(max));
        }
        return static_cast<unsigned>(value);
    }

    const Tool::TBytes& FBytes;
    size_t FPos = 0;
};

unsigned samplesPerPixel(const THeader& header) { return header.Kind == TKind::Pixmap ? 3 : 1; }

// The least number of bytes the raster can take, so that a header which claims
// more pixels than the file can hold is refused before anything is allocated.
std::uint64_t minimumRasterBytes(const THeader& header)
{
    const std::uint64_t rows = header.Height;
    if (header.Kind == TKind::Bitmap && !header.Plain)
        return (header.Width + 7) / 8 * rows;
    const std::uint64_t samples = std::uint64_t(header.Width) * rows * samplesPerPixel(header);
    // A plain sample takes at least one digit, so one byte each is a lower bound there; raw
    // samples above 255 take two bytes.
    const unsigned bytesPerSample = !header.Plain && header.MaxValue > 255 ? 2 : 1;
    return samples * bytesPerSample;
}

class TRasterReader {
public:
    TRasterReader(TPnmParser& parser, const THeader& header) : FParser(parser), FHeader(header) {}

    void ReadInto(TPnmImage& image)
    {
        for (unsigned y = 0; y < FHeader.Height; ++y) {
            // Resetting here drops the unused bits of the previous row's last byte; it has no
            // effect on other kinds.
            FBitsLeft = 0;  // raw bitmap rows start on a byte boundary
            for (unsigned x = 0; x < FHeader.Width; ++x)
                image.Pixels.push_back(readPixel());
        }
    }

private:
    std::uint32_t readPixel()
    {
        if (FHeader.Kind == TKind::Bitmap)
            return sample() ? 0x000000 : 0xFFFFFF;  // 1 is black
        const std::uint32_t first = scaled(sample());
        if (FHeader.Kind == TKind::Greymap)
            return first << 16 | first << 8 | first;
        const std::uint32_t green = scaled(sample());
        // Red and green are read in their own statements, so the three samples are taken in file
        // order.
        return first << 16 | green << 8 | scaled(sample());
    }

    unsigned sample()
    {
        if (FHeader.Plain)
            return FParser.PlainSample(FHeader.Kind == TKind::Bitmap);
        if (FHeader.Kind == TKind::Bitmap)
            return rawBit();
        const unsigned high = FParser.RawByte();
        // Two-byte samples come high byte first.
        return FHeader.MaxValue > 255 ? high << 8 | FParser.RawByte() : high;
    }

    unsigned rawBit()
    {
        if (FBitsLeft == 0) {
            FBitByte = FParser.RawByte();
            FBitsLeft = 8;
        }
        --FBitsLeft;
        // The most significant bit is the leftmost pixel.
        return FBitByte >> FBitsLeft & 1;
    }

    std::uint32_t scaled(unsigned value) const
    {
        // Raw samples are not checked anywhere else, so a byte of 200 under a maximum of 100 is
        // caught here.
        if (value > FHeader.MaxValue)
            throw TToolError("damaged pixel data: a sample is larger than the maximum value");
        // Rounded to nearest: with maximum 15, sample 7 gives (1785 + 7) / 15 = 119. At most 65535
        // × 255, which fits in 32 bits.
        return (value * 255u + FHeader.MaxValue / 2) / FHeader.MaxValue;
    }

    TPnmParser& FParser;
    const THeader& FHeader;
    unsigned FBitByte = 0;
    unsigned FBitsLeft = 0;
};

} // namespace

TPnmImage ReadPnm(const Tool::TBytes& bytes, unsigned maxSide)
{
    TPnmParser parser(bytes);
    const THeader header = parser.ReadHeader(maxSide);
    // For example a raw 100 × 100 pixmap of 8-bit samples needs 30000 bytes after the header.
    if (minimumRasterBytes(header) > parser.Remaining())
        throw TPnmParser::truncated();
    TPnmImage image;
    image.Width = header.Width;
    image.Height = header.Height;
    // Reserving only after the size check means that an oversized header never causes a large
    // allocation.
    image.Pixels.reserve(size_t(header.Width) * header.Height);
    TRasterReader(parser, header).ReadInto(image);
    return image;
}
