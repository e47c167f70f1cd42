// Every form of the panel image format, as hmi_DrawImage draws it, and a
// round trip through the installation's picture converter.
#include "KitTest.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
// Differs from all four palette colours, so a pixel still in this colour was not drawn.
const unsigned long kBackground = 0x010203;

// Colours of the cases: R red, G green, B blue, W white, '.' not drawn.
unsigned long Colour(char c)
{
    // Any other character, '.' included, maps to the background.
    switch (c) {
    case 'R': return 0xFF0000;
    case 'G': return 0x00FF00;
    case 'B': return 0x0000FF;
    case 'W': return 0xFFFFFF;
    default: return kBackground;
    }
}

// Each case draws onto a 16 × 8 display filled with kBackground, so pixels the image leaves out
// stay recognisable.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDisplay(16, 8, &context, kBackground);
        hmi_FillRect(&context, 0, 0, 16, 8);
    }
    // The drawn colours of a w × h area at (1, 1), row by row.
    static std::string Drawn(int w, int h)
    {
        // Rows are joined with '|' like the expected strings. A colour that is neither a palette
        // colour nor the background shows as '?'.
        std::string text;
        for (int y = 0; y < h; ++y) {
            if (y)
                text += '|';
            for (int x = 0; x < w; ++x) {
                unsigned long p = Pixel(1 + x, 1 + y);
                const char* names = "RGBW";
                char c = '?';
                for (const char* n = names; *n; ++n)
                    if (Colour(*n) == p)
                        c = *n;
                text += p == kBackground ? '.' : c;
            }
        }
        return text;
    }
    tContext context;
};

// Image bytes: the red, green, blue and white palette entries (as blue,
// green, red) and the 1-bit colours.
const Bytes kPalette = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};

// Concatenates the parts in order, so a header, kPalette and pixel bytes can be written
// separately.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ImageCase {
    const char* name;
    Bytes image;
    int width, height;
    const char* expected;
};

// A 3 × 2 picture of palette indices 0 1 2 / 3 3 1 (R G B / W W G).
const ImageCase kCases[] = {
    {"1 bpp", {1, 0, 0, 0, 255, 255, 0, 0, 3, 0, 2, 0, 0x40, 0xC0}, 3, 2, "RBR|BBR"},
    {"1 bpp, colours stored exchanged", {1, 16, 255, 0, 0, 0, 0, 255, 3, 0, 2, 0, 0x40, 0xC0}, 3, 2, "RBR|BBR"},
    {"1 bpp, colour B transparent", {33, 1, 0, 0, 255, 255, 0, 0, 3, 0, 2, 0, 0x40, 0xC0}, 3, 2, "R.R|..R"},
    {"1 bpp, colour A transparent after exchange", {33, 16, 255, 0, 0, 0, 0, 255, 3, 0, 2, 0, 0x40, 0xC0}, 3, 2,
     ".B.|BB."},
    {"4 bpp", Join({{4, 3, 0, 2, 0, 3}, kPalette, {0x01, 0x20, 0x33, 0x10}}), 3, 2, "RGB|WWG"},
    {"4 bpp, entry 3 transparent", Join({{36, 15, 255, 3, 3, 0, 2, 0, 3}, kPalette, {0x01, 0x20, 0x33, 0x10}}), 3, 2,
     "RGB|..G"},
    {"8 bpp", Join({{8, 3, 0, 2, 0, 3}, kPalette, {0, 1, 2, 3, 3, 1}}), 3, 2, "RGB|WWG"},
    {"8 bpp, no transparent entry", Join({{40, 15, 255, 255, 3, 0, 2, 0, 3}, kPalette, {0, 1, 2, 3, 3, 1}}), 3, 2,
     "RGB|WWG"},
    // Literals 0 and 1, then 4 bytes copied from 2 back: the copy reads what
    // it has just written.
    {"8 bpp compressed, overlapping reference", Join({{136, 3, 0, 2, 0, 3}, kPalette, {0x20, 0, 1, 0x01, 0x01}}), 3,
     2, "RGR|GRG"},
    {"4 bpp compressed", Join({{132, 3, 0, 2, 0, 3}, kPalette, {0x00, 0x01, 0x20, 0x33, 0x10}}), 3, 2, "RGB|WWG"},
    {"compressed, reference before the start", Join({{136, 3, 0, 2, 0, 3}, kPalette, {0x80, 0x00, 0x05}}), 3, 2,
     "...|..."},
    {"palette index beyond the palette", Join({{8, 3, 0, 2, 0, 1}, {0, 0, 255, 0, 255, 0}, {0, 1, 9, 1, 0, 7}}), 3, 2,
     "RG.|GR."},
    {"16 bpp", {0x10, 2, 0, 1, 0, 0x00, 0xF8, 0xE0, 0x07}, 2, 1, "RG"},
    {"16 bpp, green transparent", {0x30, 0x0F, 0xE0, 0x07, 2, 0, 1, 0, 0x00, 0xF8, 0xE0, 0x07}, 2, 1, "R."},
    {"16 bpp with a broken transparency marker", {0x30, 0x0E, 0xE0, 0x07, 2, 0, 1, 0, 0x00, 0xF8, 0xE0, 0x07}, 2, 1,
     ".."},
    {"unknown format byte", {2, 2, 0, 1, 0, 0, 0, 0}, 2, 1, ".."},
};

// SetUp is called again for each case so that it starts on a fully repainted background.
TEST_F(ImageTest, EveryFormDrawsItsPixels)
{
    for (const ImageCase& c : kCases) {
        SetUp();
        hmi_DrawImage(&context, c.image.data(), 1, 1);
        EXPECT_EQ(Drawn(c.width, c.height), c.expected) << c.name;
    }
}

TEST_F(ImageTest, ImagesAreClipped)
{
    // Column 1, where the image starts, falls outside this region, so the image's first column
    // must stay background.
    tRectangle clip = {2, 0, 15, 7};
    GrContextClipRegionSet(&context, &clip);
    // The uncompressed 8 bpp case. Drawing it again at (-10, -10) puts it entirely off the
    // display, so nothing may change.
    const ImageCase& c = kCases[6];
    hmi_DrawImage(&context, c.image.data(), 1, 1);
    EXPECT_EQ(Drawn(3, 2), ".GB|.WG");
    hmi_DrawImage(&context, c.image.data(), -10, -10);
    EXPECT_EQ(Drawn(3, 2), ".GB|.WG");
}

// A complete image is accepted and reports its size. Every shorter prefix, including length 0, is
// rejected for a 1 bpp, a 4 bpp, a compressed 8 bpp and a 16 bpp image. A back-reference before
// the start is rejected even at full length.
TEST_F(ImageTest, CheckFindsTruncatedImages)
{
    long w = 0, h = 0;
    const Bytes& compressed = kCases[8].image;
    EXPECT_EQ(GrImageCheck(compressed.data(), compressed.size(), &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    for (const ImageCase* c : {&kCases[0], &kCases[4], &kCases[8], &kCases[12]})
        for (size_t cut = 0; cut < c->image.size(); ++cut)
            EXPECT_EQ(GrImageCheck(c->image.data(), cut, nullptr, nullptr), -1) << c->name << " cut at " << cut;
    EXPECT_EQ(GrImageCheck(kCases[10].image.data(), kCases[10].image.size(), nullptr, nullptr), -1);
}

// The picture converter's output completed as the environment completes it
// (format byte; for 1 bit per pixel flag and colours A and B) draws the
// picture it was made from.
Bytes PanelImage(const QByteArray& fragment, const std::vector<unsigned long>& pixels)
{
    // Each compressed code is its uncompressed code plus 128. The format is the first name that
    // appears on the converter's first output line.
    static const std::pair<const char*, unsigned char> formats[] = {
        {"1BPP_UNCOMP", 1}, {"4BPP_UNCOMP", 4}, {"8BPP_UNCOMP", 8}, {"1BPP_COMP", 129}, {"4BPP_COMP", 132},
        {"8BPP_COMP", 136}};
    QList<QByteArray> lines = fragment.split('\n');
    Bytes image;
    for (auto [name, code] : formats)
        if (image.empty() && lines.value(0).contains(name))
            image.push_back(code);
    if (image.empty())
        return image;
    // Only the 1 bpp codes, 1 and 129, are odd. A is the first pixel and B the first pixel that
    // differs from it, or A again for a single-colour picture.
    if (image[0] & 1) {
        unsigned long a = pixels[0], b = a;
        for (unsigned long p : pixels)
            if (p != a) {
                b = p;
                break;
            }
        // Each colour is stored low byte first, so red 0xFF0000 becomes 0, 0, 255.
        image.insert(image.end(), {0, (unsigned char)a, (unsigned char)(a >> 8), (unsigned char)(a >> 16),
                                   (unsigned char)b, (unsigned char)(b >> 8), (unsigned char)(b >> 16)});
    }
    // Every later line holds comma-separated decimal byte values. Empty items, such as those after
    // a trailing comma, are skipped.
    for (int i = 1; i < lines.size(); ++i)
        for (const QByteArray& item : lines[i].split(','))
            if (!item.trimmed().isEmpty())
                image.push_back((unsigned char)item.trimmed().toInt());
    return image;
}

TEST_F(ImageTest, ConverterOutputRoundTrips)
{
    const QString pnmtoc = QString::fromUtf8(KIT_PNMTOC);
    // The test is skipped, not failed, when no converter path was configured.
    if (pnmtoc.isEmpty())
        GTEST_SKIP() << "the picture converter is not built";
    QTemporaryDir dir;
    struct Picture {
        const char* name;
        std::string rows;   // of RGBW, 5 wide
    } pictures[] = {
        {"two colours", "RRBBR|BBBBR|RRRRR"},
        {"four colours", "RGBWR|WWWWW|GGGBB"},
        {"runs", "RRRRR|RRRRR|RRRRB"},
    };
    for (const Picture& picture : pictures) {
        std::vector<unsigned long> pixels;
        // A binary PPM of 5 × 3 pixels with a maximum of 255, then three bytes per pixel in red,
        // green, blue order.
        QByteArray ppm = "P6\n5 3\n255\n";
        for (char c : picture.rows)
            if (c != '|') {
                unsigned long rgb = Colour(c);
                pixels.push_back(rgb);
                ppm.append(char(rgb >> 16)).append(char(rgb >> 8)).append(char(rgb));
            }
        QFile file(dir.filePath("picture.ppm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ppm);
        file.close();
        QProcess tool;
        tool.start(pnmtoc, {"-c", "-f=" + file.fileName()});
        // Waits at most 30 seconds for the converter. Its image data is read from standard output.
        ASSERT_TRUE(tool.waitForFinished(30000));
        Bytes image = PanelImage(tool.readAllStandardOutput(), pixels);
        ASSERT_FALSE(image.empty()) << picture.name;
        // Repaints the background so that each picture is compared on an untouched display.
        SetUp();
        // The assembled bytes must pass GrImageCheck before they are drawn, so a malformed image
        // fails here rather than in the drawing.
        ASSERT_EQ(GrImageCheck(image.data(), image.size(), nullptr, nullptr), 0) << picture.name;
        hmi_DrawImage(&context, image.data(), 1, 1);
        EXPECT_EQ(Drawn(5, 3), picture.rows) << picture.name;
    }
}

} // namespace
