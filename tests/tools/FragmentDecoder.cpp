/*
 * Decodes a text fragment into an image's width, height, palette and per-pixel indices, and
 * rejects any inconsistency with an error message. The fragment is a format-name line followed by
 * comma-terminated decimal byte lines. DecodeFragment looks the first line up in kFormats, has
 * parseBytes turn the rest into bytes, then reads the header and palette. It takes the pixel rows
 * either as they stand or through expand, then unpacks the indices and checks the row padding.
 * Every step reports failure by returning false with error set, and result fields already filled
 * stay as they are.
 */
#include "FragmentDecoder.h"

#include <QList>
#include <QRegularExpression>

namespace {

struct TFormat {
    const char* Name;
    int Bits;
    bool Compressed;
};

// Bits is bits per pixel; the names are matched exactly against the fragment's first line, letter
// case included.
const TFormat kFormats[] = {{"1BPP_UNCOMP", 1, false}, {"4BPP_UNCOMP", 4, false}, {"8BPP_UNCOMP", 8, false},
                            {"1BPP_COMP", 1, true},    {"4BPP_COMP", 4, true},    {"8BPP_COMP", 8, true}};

// "12, 0, 255," ...: every byte followed by a comma, blanks between them.
bool parseBytes(const QByteArray& body, QVector<quint8>& bytes, QString& error)
{
    // A line such as "  12, 0, 255," passes; a line without the final comma, or with a four-digit
    // number, fails before any byte is taken from it.
    static const QRegularExpression line(QStringLiteral("^ *(\\d{1,3}, ?)*\\d{1,3},$"));
    for (const QByteArray& l : body.split('\n')) {
        if (l.isEmpty())
            continue;
        if (!line.match(QString::fromLatin1(l)).hasMatch()) {
            error = QStringLiteral("malformed byte line: ") + QString::fromLatin1(l);
            return false;
        }
        for (const QByteArray& item : l.split(',')) {
            const QByteArray value = item.trimmed();
            // The piece after each line's trailing comma is empty and is skipped here.
            if (value.isEmpty())
                continue;
            const int v = value.toInt();
            // The pattern allows any three digits, so values 256 to 999 reach this check.
            if (v > 255) {
                error = QStringLiteral("byte out of range: %1").arg(v);
                return false;
            }
            bytes << quint8(v);
        }
    }
    return true;
}

// Fills out until it holds expected bytes; each flag byte governs up to eight items, most
// significant bit first, with a 0 bit meaning one literal byte and a 1 bit meaning a two-byte back
// reference.
bool expand(const quint8* data, int size, int expected, QVector<quint8>& out, QString& error)
{
    int pos = 0;
    while (out.size() < expected) {
        if (pos >= size) {
            error = QStringLiteral("compressed data ends early");
            return false;
        }
        const quint8 flags = data[pos++];
        // Flag bits left over once out is full are ignored.
        for (int bit = 7; bit >= 0 && out.size() < expected; --bit) {
            if (!(flags >> bit & 1)) {
                if (pos >= size)
                    return error = QStringLiteral("literal missing"), false;
                out << data[pos++];
                continue;
            }
            if (pos + 1 >= size)
                return error = QStringLiteral("reference cut off"), false;
            const int b0 = data[pos], b1 = data[pos + 1];
            pos += 2;
            // The low nibble gives a length of 3 to 18, and the high nibble with the second byte
            // gives an offset of 1 to 4096; 0x12 0x05 means length 5, offset 0x105 + 1 = 262.
            const int length = (b0 & 0x0F) + 3;
            const int offset = (((b0 >> 4) << 8) | b1) + 1;
            if (offset > out.size())
                return error = QStringLiteral("reference before the start"), false;
            if (out.size() + length > expected)
                return error = QStringLiteral("reference runs past the end"), false;
            // Bytes are copied one at a time, so an offset shorter than the length repeats the
            // run: offset 1 and length 4 after "A" append "AAAA".
            for (int i = 0; i < length; ++i)
                out << out[out.size() - offset];
        }
    }
    // The stream must end exactly where the output is complete.
    if (pos != size)
        return error = QStringLiteral("%1 bytes after the compressed data").arg(size - pos), false;
    return true;
}

} // namespace

bool DecodeFragment(const QByteArray& text, TDecodedFragment& result, QString& error)
{
    const int firstBreak = text.indexOf('\n');
    const QByteArray first = text.left(firstBreak);
    const TFormat* format = nullptr;
    for (const TFormat& f : kFormats)
        if (first == f.Name)
            format = &f;
    if (!format)
        return error = QStringLiteral("unknown format line: ") + QString::fromLatin1(first), false;
    result.FormatName = QString::fromLatin1(first);
    result.Bits = format->Bits;
    result.Compressed = format->Compressed;

    QVector<quint8> bytes;
    if (!parseBytes(text.mid(firstBreak + 1), bytes, error))
        return false;
    result.ByteCount = bytes.size();
    if (bytes.size() < 5)
        return error = QStringLiteral("too short"), false;
    // Width and height are 16-bit little-endian, so bytes 64, 1 give 320.
    result.Width = bytes[0] | bytes[1] << 8;
    result.Height = bytes[2] | bytes[3] << 8;
    int pos = 4;
    if (result.Bits > 1) {
        // The palette size is stored minus one, followed by three bytes per entry in blue, green,
        // red order; 1 BPP formats have no palette, so their pixels start at byte 4.
        const int entries = bytes[pos++] + 1;
        if (entries > (1 << result.Bits) || pos + 3 * entries > bytes.size())
            return error = QStringLiteral("bad palette"), false;
        for (int i = 0; i < entries; ++i, pos += 3)
            result.Palette << qRgb(bytes[pos + 2], bytes[pos + 1], bytes[pos]);
    }
    // Rows are padded to whole bytes: width 5 at 4 bits is 20 bits, so stride is (20 + 7) / 8 = 3
    // and expected is 3 * height.
    const int stride = (result.Width * result.Bits + 7) / 8;
    const int expected = stride * result.Height;
    QVector<quint8> pixels;
    if (result.Compressed) {
        if (!expand(bytes.constData() + pos, bytes.size() - pos, expected, pixels, error))
            return false;
    } else {
        pixels = bytes.mid(pos);
        if (pixels.size() != expected)
            return error = QStringLiteral("pixel data has %1 bytes, not %2").arg(pixels.size()).arg(expected), false;
    }
    const int perByte = 8 / result.Bits;
    const int mask = (1 << result.Bits) - 1;
    for (int y = 0; y < result.Height; ++y)
        for (int x = 0; x < result.Width; ++x) {
            // Pixels are packed high bits first: at 4 bits, x = 0 shifts by 4 (high nibble) and x
            // = 1 by 0.
            const int shift = 8 - result.Bits * (x % perByte + 1);
            const int index = pixels[y * stride + x / perByte] >> shift & mask;
            if (result.Bits > 1 && index >= result.Palette.size())
                return error = QStringLiteral("index outside the palette"), false;
            result.Indices << index;
        }
    // Padding bits at the end of a row are 0.
    const int usedBits = result.Width * result.Bits;
    // For width 5 at 4 bits, 20 % 8 = 4, so the low four bits of each row's last byte must be
    // zero.
    if (usedBits % 8)
        for (int y = 0; y < result.Height; ++y)
            if (pixels[y * stride + stride - 1] & ((1 << (8 - usedBits % 8)) - 1))
                return error = QStringLiteral("padding bits not 0"), false;
    return true;
}
