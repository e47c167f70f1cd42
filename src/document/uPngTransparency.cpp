/*
 * Reads a PNG's chunks up to the image data to tell whether the file has an alpha channel, a
 * single transparent colour or no transparency. ReadPngTransparency walks the chunks and collects
 * the bit depth and colour type from IHDR, and the palette from PLTE, into a TPngHeader. The first
 * tRNS chunk is then decoded by chunkTransparency according to the colour type. Palette images are
 * handed on to paletteTransparency.
 */
#include "document/uPngTransparency.h"

#include <vector>

namespace {

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

quint32 readBE32(const QByteArray& Data, qsizetype At)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(Data[At + i]);
    return v;
}

quint16 readBE16(const QByteArray& Data, qsizetype At) { return quint16((quint8(Data[At]) << 8) | quint8(Data[At + 1])); }

// A sample of BitDepth bits as 8 bits.
int sampleTo8(quint16 Sample, int BitDepth)
{
    if (BitDepth >= 16)
        return Sample >> 8;
    if (BitDepth == 8)
        return Sample & 0xFF;
    // Samples below 8 bits are scaled to 0..255: at 4 bits, 15 gives 255 and 5 gives 85. A 16-bit
    // sample keeps only its high byte.
    const int max = (1 << BitDepth) - 1;
    return max > 0 ? (Sample & max) * 255 / max : 0;
}

struct TChunk {
    QByteArray Type;
    qsizetype Data = 0;
    quint32 Length = 0;
};

struct TPngHeader {
    int BitDepth = 0;
    int ColorType = -1;
    std::vector<QRgb> Palette;
};

TPngTransparency paletteTransparency(const QByteArray& Data, const TChunk& Trns, const TPngHeader& Header)
{
    int transparent = -1;
    // Palette entries that tRNS does not list count as opaque. For example, [255, 0, 255] picks
    // index 1. A second 0, or any value from 1 to 254, makes the result an alpha channel, and all
    // 255 gives ptNone.
    for (quint32 i = 0; i < Trns.Length; ++i) {
        const int alpha = quint8(Data[Trns.Data + i]);
        if (alpha == 255)
            continue;
        if (alpha != 0 || transparent >= 0)
            return {ptAlpha, 0};
        transparent = int(i);
    }
    // A transparent index that has no palette entry gives ptNone.
    if (transparent < 0 || size_t(transparent) >= Header.Palette.size())
        return {};
    return {ptColor, Header.Palette[size_t(transparent)]};
}

TPngTransparency chunkTransparency(const QByteArray& Data, const TChunk& Trns, const TPngHeader& Header)
{
    switch (Header.ColorType) {
    case 0:
        if (Trns.Length >= 2) {
            const int g = sampleTo8(readBE16(Data, Trns.Data), Header.BitDepth);
            return {ptColor, qRgb(g, g, g)};
        }
        return {};
    case 2:
        if (Trns.Length >= 6)
            return {ptColor, qRgb(sampleTo8(readBE16(Data, Trns.Data), Header.BitDepth),
                                  sampleTo8(readBE16(Data, Trns.Data + 2), Header.BitDepth),
                                  sampleTo8(readBE16(Data, Trns.Data + 4), Header.BitDepth))};
        return {};
    case 3:
        return paletteTransparency(Data, Trns, Header);
    default:
        return {};
    }
}

void readPalette(const QByteArray& Data, const TChunk& Plte, TPngHeader& Header)
{
    // Only whole triples are read: a length of 7 gives two colours.
    for (quint32 i = 0; i + 2 < Plte.Length; i += 3)
        Header.Palette.push_back(qRgb(quint8(Data[Plte.Data + i]), quint8(Data[Plte.Data + i + 1]),
                                      quint8(Data[Plte.Data + i + 2])));
}

}

TPngTransparency ReadPngTransparency(const QByteArray& Data)
{
    if (!Data.startsWith(QByteArray(PngSignature, 8)))
        return {};
    TPngHeader header;
    qsizetype at = 8;
    while (at + 12 <= Data.size()) {
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC; Data holds the
        // offset of the data.
        TChunk chunk{Data.mid(at + 4, 4), at + 8, readBE32(Data, at)};
        // The length must leave room for the data and the CRC, so a file that is cut short reads
        // as ptNone.
        if (chunk.Length > quint32(Data.size() - at - 12))
            return {};
        if (chunk.Type == "IHDR" && chunk.Length >= 13) {
            header.BitDepth = quint8(Data[chunk.Data + 8]);
            header.ColorType = quint8(Data[chunk.Data + 9]);
            // Colour types 4 and 6 carry alpha in every pixel, so the result is decided without
            // looking at tRNS.
            if (header.ColorType == 4 || header.ColorType == 6)
                return {ptAlpha, 0};
        } else if (chunk.Type == "PLTE") {
            readPalette(Data, chunk, header);
        } else if (chunk.Type == "tRNS") {
            return chunkTransparency(Data, chunk, header);
        } else if (chunk.Type == "IDAT" || chunk.Type == "IEND") {
            return {};
        }
        // The next chunk starts after this chunk's data and its 4-byte CRC.
        at = chunk.Data + qsizetype(chunk.Length) + 4;
    }
    return {};
}
