#include "render/uImageEncode.h"

#include "project/uFormat.h"

#include <QRegularExpression>
#include <optional>

namespace {

// The converter's format names in the order they are tested, with their format byte.
struct TFormatName {
    QLatin1String Name;
    int Code;
};
const TFormatName FormatNames[] = {
    {QLatin1String("1BPP_UNCOMP"), 1},  {QLatin1String("4BPP_UNCOMP"), 4},  {QLatin1String("8BPP_UNCOMP"), 8},
    {QLatin1String("1BPP_COMP"), 129}, {QLatin1String("4BPP_COMP"), 132}, {QLatin1String("8BPP_COMP"), 136},
};
constexpr int TransparencyFlag = 32;
constexpr int SwappedColorsFlag = 16;
constexpr int NoPaletteIndex = 255;
// A line of 16-bit pixels is emitted once it is longer than this (six pixels).
constexpr int HiColorLineLength = 70;

// The format byte the converter's first line names; none for an unknown line.
std::optional<int> formatCode(const QString& ALine)
{
    for (const TFormatName& f : FormatNames)
        if (ALine.contains(f.Name))
            return f.Code;
    return std::nullopt;
}

QString formatLine(int ACode)
{
    return Fmt(QStringLiteral("    %d,"), ACode);
}

QRgb rgbOf(QRgb AColor)
{
    return AColor & RGB_MASK;
}

// Blue, green and red of a colour, as the 1-bit form stores them.
QString colorLine(QRgb AColor)
{
    return Fmt(QStringLiteral("    %d, %d, %d,"), qBlue(AColor), qGreen(AColor), qRed(AColor));
}

// "0xLL, 0xHH, ": the low and the high byte of a 16-bit value. Written out
// by hand: it runs once for every pixel of a 16-bit picture.
void appendBytePair(QString& AText, unsigned AValue)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (const unsigned byte : {AValue & 0xFF, (AValue >> 8) & 0xFF}) {
        const char text[] = {'0', 'x', Digits[byte >> 4], Digits[byte & 0xF], ',', ' '};
        AText += QLatin1StringView(text, sizeof text);
    }
}

QString bytePair(unsigned AValue)
{
    QString text;
    appendBytePair(text, AValue);
    return text;
}

// The first colour met row by row from the top (A) and the first one that
// differs from it (B, none in a one-colour image).
struct TTwoColors {
    QRgb A = 0;
    std::optional<QRgb> B;
};

TTwoColors firstTwoColors(const QImage& ABitmap)
{
    TTwoColors colors;
    bool first = true;
    for (int y = 0; y < ABitmap.height(); ++y)
        for (int x = 0; x < ABitmap.width(); ++x) {
            const QRgb c = rgbOf(ABitmap.pixel(x, y));
            if (first) {
                colors.A = c;
                first = false;
            } else if (c != colors.A) {
                colors.B = c;
                return colors;
            }
        }
    return colors;
}

// Flag, colour A and colour B after the format line of a 1-bit image; the
// format byte loses its transparency when neither colour is the transparent one.
void completeOneBit(QStringList& ALines, int ACode, const QImage& ABitmap, const TPaletteOptions& AOptions)
{
    const QRgb transparent = rgbOf(AOptions.TransparentColor);
    TTwoColors colors = firstTwoColors(ABitmap);
    bool transparency = AOptions.Transparency;
    int flag = 0;
    if (!colors.B) {
        colors.B = transparent;
        flag = colors.A == transparent ? 0 : 1;
    } else if (transparency) {
        if (colors.A == transparent)
            flag = 0;
        else if (*colors.B == transparent)
            flag = 1;
        else
            transparency = false;
    }
    if (AOptions.SwapColors) {
        flag += SwappedColorsFlag;
        std::swap(colors.A, *colors.B);
    }
    ALines[0] = formatLine(ACode + (transparency ? TransparencyFlag : 0));
    ALines.insert(1, Fmt(QStringLiteral("    %d,"), flag));
    ALines.insert(2, colorLine(colors.A));
    ALines.insert(3, colorLine(*colors.B));
}

// The palette entry of the transparent colour in the converter's text (the
// format name, width and height, the number of entries less one, the entries
// as blue, green, red); NoPaletteIndex when it is not there.
int paletteIndex(const QStringList& AConverted, QRgb AColor)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList items = AConverted.join(QLatin1Char('\n')).split(separators, Qt::SkipEmptyParts);
    bool ok = false;
    const int last = items.value(5).toInt(&ok);
    if (!ok)
        return NoPaletteIndex;
    const QRgb color = rgbOf(AColor);
    for (int i = 0; i <= last && 6 + 3 * i + 2 < items.size(); ++i) {
        const int at = 6 + 3 * i;
        if (rgbOf(qRgb(items[at + 2].toInt(), items[at + 1].toInt(), items[at].toInt())) == color)
            return i;
    }
    return NoPaletteIndex;
}

void completePalette(QStringList& ALines, int ACode, const QStringList& AConverted, const TPaletteOptions& AOptions)
{
    if (!AOptions.Transparency) {
        ALines[0] = formatLine(ACode);
        return;
    }
    ALines[0] = formatLine(ACode + TransparencyFlag) + QStringLiteral(" 15,");
    ALines.insert(1, Fmt(QStringLiteral("    255, %d,"), paletteIndex(AConverted, AOptions.TransparentColor)));
}

int countCommas(const QStringList& ALines)
{
    int count = 0;
    for (const QString& line : ALines)
        count += int(line.count(QLatin1Char(',')));
    return count;
}

} // namespace

unsigned Rgb565(QRgb AColor)
{
    return unsigned(qRed(AColor) >> 3) << 11 | unsigned(qGreen(AColor) >> 2) << 5 | unsigned(qBlue(AColor) >> 3);
}

TImageLines EncodeHiColor(const QImage& AImage, bool ATransparency, QRgb ATransparent)
{
    const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
    TImageLines data;
    if (ATransparency)
        data.Lines << QStringLiteral("0x30,") << QStringLiteral("0x0F, ") + bytePair(Rgb565(ATransparent));
    else
        data.Lines << QStringLiteral("0x10,");
    data.Lines << bytePair(unsigned(image.width())) << bytePair(unsigned(image.height()));
    QString line;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            appendBytePair(line, Rgb565(pixels[x]));
            if (line.size() > HiColorLineLength) {
                data.Lines << line;
                line.clear();
            }
        }
    }
    if (!line.isEmpty())
        data.Lines << line;
    data.ByteCount = 5 + (ATransparency ? 3 : 0) + 2 * image.width() * image.height();
    return data;
}

TImageLines CompleteConverted(const QStringList& AConverted, const QImage& ABitmap, const TPaletteOptions& AOptions)
{
    TImageLines data;
    data.Lines = AConverted;
    const std::optional<int> code = AConverted.isEmpty() ? std::nullopt : formatCode(AConverted.first());
    if (code && AConverted.first().contains(QLatin1String("1BPP_")))
        completeOneBit(data.Lines, *code, ABitmap, AOptions);
    else if (code)
        completePalette(data.Lines, *code, AConverted, AOptions);
    data.ByteCount = countCommas(data.Lines);
    return data;
}

QImage ReduceTo8Bits(const QImage& AImage)
{
    // From a format without alpha Qt keeps the exact colours of an image of
    // at most 256 colours and quantises only larger ones.
    return AImage.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}
