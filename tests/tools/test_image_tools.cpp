// bmp2ppm and pnmtoc end to end: Qt writes the bitmap, netpbm's bmptopnm (run
// by bmp2ppm) turns it into a netpbm image, pnmtoc writes the fragment, and a
// reference reader of the panel image format decodes it pixel by pixel.
#include "CaseName.h"
#include "FragmentDecoder.h"
#include "ToolRefusal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Program paths come from the build as string literals.
const QString kBmp2ppm = QStringLiteral(BMP2PPM_PROGRAM);
const QString kPnmtoc = QStringLiteral(PNMTOC_PROGRAM);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A file that cannot be opened fails the current test, naming the path; the write itself is
    // not checked.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The colours of an image in the order they are first met, rows from the top.
QVector<QRgb> coloursInOrder(const QImage& image)
{
    QVector<QRgb> colours;
    // Alpha is forced to opaque, so colours compare alike whatever format the image is in;
    // contains() keeps only the first occurrence.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!colours.contains(image.pixel(x, y) | 0xFF000000u))
                colours << (image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// Every pixel of the decoded fragment has the colour of the source pixel, and
// the palette (for 1 bit: the meaning of 0 and 1) is in first-met order.
void expectSamePixels(const TDecodedFragment& decoded, const QImage& source)
{
    ASSERT_EQ(decoded.Width, source.width());
    ASSERT_EQ(decoded.Height, source.height());
    const QVector<QRgb> colours = coloursInOrder(source);
    // For 1 bit the decoded palette is empty, so index 0 stands for the first colour met and 1 for
    // the second; in TwoColoursChecker pixel (0,0) is red, so 0 means red.
    if (decoded.Bits > 1) {
        EXPECT_EQ(decoded.Palette, colours);
    }
    const QVector<QRgb>& table = decoded.Bits > 1 ? decoded.Palette : colours;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // Indices are row-major, the same order coloursInOrder walks.
            const int index = decoded.Indices[y * source.width() + x];
            // Stops at the first out-of-range index, before it is used to read the table.
            ASSERT_LT(index, table.size());
            ASSERT_EQ(table[index], source.pixel(x, y) | 0xFF000000u) << "pixel " << x << "," << y;
        }
}

TDecodedFragment decodeOrFail(const QByteArray& text)
{
    TDecodedFragment decoded;
    QString error;
    // On a failed decode the reason and the first 400 bytes of the fragment are printed, and the
    // partly filled result is returned anyway.
    EXPECT_TRUE(DecodeFragment(text, decoded, error)) << error.toStdString() << "\n" << text.left(400).constData();
    return decoded;
}

// Each test works in its own temporary folder, where the tools also run.
class ImageToolsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // bmp2ppm on a bitmap file of the folder; the netpbm image it printed.
    QByteArray bmp2ppm(const QString& bitmap)
    {
        // bmp2ppm gets the bitmap's name relative to the folder it runs in.
        const TProgramRun run = RunProgram(kBmp2ppm, {bitmap}, dir.path());
        EXPECT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.constData();
        return run.Out;
    }
    TProgramRun pnmtoc(const QByteArray& pnm, bool compress)
    {
        writeFile(path("image.pnm"), pnm);
        // "-c", when asked for, is put before "-f=image.pnm".
        QStringList arguments{"-f=image.pnm"};
        if (compress)
            arguments.prepend("-c");
        return RunProgram(kPnmtoc, arguments, dir.path());
    }
    // Converts, expects a normal end with exit 0, and decodes the fragment pnmtoc printed.
    TDecodedFragment convert(const QByteArray& pnm, bool compress)
    {
        const TProgramRun run = pnmtoc(pnm, compress);
        EXPECT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.constData();
        return decodeOrFail(run.Out);
    }
};

// --- Bitmaps made by Qt, through both tools ---

QImage indexedImage(int width, int height, const QVector<QRgb>& table, const std::function<int(int, int)>& index)
{
    // Up to two colours make a one-bit bitmap and more make an 8-bit indexed one, so the saved BMP
    // is palette-based in both cases.
    QImage image(width, height, table.size() <= 2 ? QImage::Format_Mono : QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint(index(x, y)));
    return image;
}

QVector<QRgb> rainbow(int count)
{
    QVector<QRgb> table;
    // The green part 255-i differs for each i up to 255, so all entries are distinct; i=2 gives
    // (74, 253, 182).
    for (int i = 0; i < count; ++i)
        table << qRgb(i * 37 % 256, 255 - i, i * 91 % 256);
    return table;
}

QVector<QRgb> greys(int count)
{
    QVector<QRgb> table;
    for (int i = 0; i < count; ++i)
        table << qRgb(i, i, i);
    return table;
}

// Noise that still uses every colour of the table (the first pixels name them all).
std::function<int(int, int)> noise(int width, int colours)
{
    return [width, colours](int x, int y) {
        const int n = y * width + x;
        // The first `colours` pixels in row order take indices 0, 1, 2 and so on; later ones draw
        // from a generator seeded with the pixel's position, so the same pixel always gets the
        // same index. The image must hold at least `colours` pixels.
        return n < colours ? n : int(QRandomGenerator(uint(n)).bounded(colours));
    };
}

// What "-c" must give: the compressed form, the plain one, or either (small
// images where the two are close).
enum class TPacking { Compressed, Plain, Either };

// One bitmap fed through both tools, with the bit depth pnmtoc must choose: the cases below give 1
// bit for two colours, 4 bits for 3 to 16 and 8 bits for more.
struct TBitmapCase {
    const char* Name;
    int Width;
    int Height;
    QVector<QRgb> Table;                   // empty: a true-colour image
    std::function<QRgb(int x, int y)> At;  // the pixel's index, or its colour without a table
    int Bits;
    TPacking Packing;
};

QImage makeBitmap(const TBitmapCase& c)
{
    // With a table, At's value is used as the index; without one, as the pixel's colour in a
    // true-colour image.
    if (!c.Table.isEmpty())
        return indexedImage(c.Width, c.Height, c.Table, [&](int x, int y) { return int(c.At(x, y)); });
    QImage image(c.Width, c.Height, QImage::Format_RGB32);
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            image.setPixel(x, y, c.At(x, y));
    return image;
}

class BitmapThroughTools : public ImageToolsTest, public ::testing::WithParamInterface<TBitmapCase> {};

TEST_P(BitmapThroughTools, EveryPixelSurvives)
{
    const QImage source = makeBitmap(GetParam());
    // The BMP is written by Qt into the test folder, where bmp2ppm reads it by name.
    ASSERT_TRUE(source.save(path("pic.bmp"), "BMP"));
    const QByteArray pnm = bmp2ppm("pic.bmp");
    ASSERT_FALSE(pnm.isEmpty());

    const TDecodedFragment plain = convert(pnm, false);
    EXPECT_EQ(plain.Bits, GetParam().Bits);
    EXPECT_FALSE(plain.Compressed);
    expectSamePixels(plain, source);

    const TDecodedFragment packed = convert(pnm, true);
    EXPECT_EQ(packed.Bits, GetParam().Bits);
    if (GetParam().Packing != TPacking::Either) {
        EXPECT_EQ(packed.Compressed, GetParam().Packing == TPacking::Compressed);
    }
    // Asking for compression never gives more bytes than the plain form.
    EXPECT_LE(packed.ByteCount, plain.ByteCount);
    expectSamePixels(packed, source);
}

const QRgb kRed = qRgb(200, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

INSTANTIATE_TEST_SUITE_P(
    Tools, BitmapThroughTools,
    ::testing::Values(
        TBitmapCase{"TwoColoursChecker", 13, 9, {kRed, kBlue}, [](int x, int y) { return (x + y) % 2; },
                    1, TPacking::Compressed},
        TBitmapCase{"BlackAndWhiteIsBitmap", 21, 12, {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                    [](int x, int y) { return x * y % 3 == 1; }, 1, TPacking::Compressed},
        TBitmapCase{"OneColour", 1, 1, {kRed, kBlue}, [](int, int) { return 0; }, 1, TPacking::Plain},
        TBitmapCase{"SixteenColoursNoise", 31, 17, rainbow(16), noise(31, 16), 4, TPacking::Plain},
        TBitmapCase{"SixteenColoursStripes", 64, 40, rainbow(16), [](int x, int) { return x / 4 % 16; },
                    4, TPacking::Compressed},
        TBitmapCase{"ThreeColoursOddWidth", 3, 5, rainbow(3), [](int x, int y) { return (x + 2 * y) % 3; },
                    4, TPacking::Either},
        TBitmapCase{"GreyLevelsAsGreymap", 50, 30, greys(100), noise(50, 100), 8, TPacking::Plain},
        TBitmapCase{"TwoHundredFiftySixNoise", 64, 64, rainbow(256), noise(64, 256), 8, TPacking::Plain},
        TBitmapCase{"TwoHundredFiftySixGradient", 256, 40, rainbow(256), [](int x, int) { return x; },
                    8, TPacking::Compressed},
        TBitmapCase{"TrueColourFewColours", 40, 10, {},
                    [](int x, int y) { return y == x % 10 ? qRgb(250, x % 5 * 50, 7) : qRgb(1, 2, 3); },
                    4, TPacking::Compressed}),
    TNamedCase());

TEST_F(ImageToolsTest, MoreThan256ColoursIsRefused)
{
    QImage image(30, 10, QImage::Format_RGB32);
    // 300 pixels, each with its own colour: red runs 0 to 255 and green turns to 1 for i from 256,
    // so no two (red, green) pairs repeat.
    for (int i = 0; i < 300; ++i)
        image.setPixel(i % 30, i / 30, qRgb(i % 256, i / 256, 9));
    ASSERT_TRUE(image.save(path("many.bmp"), "BMP"));
    const TProgramRun run = pnmtoc(bmp2ppm("many.bmp"), true);
    EXPECT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.contains("more than 256 colours")) << run.Err.constData();
}

TEST_F(ImageToolsTest, BitmapWhoseNameLooksLikeAnOption)
{
    ASSERT_TRUE(indexedImage(4, 4, rainbow(5), noise(4, 5)).save(path("-c.bmp"), "BMP"));
    // A file named like the "-c" option must be read as a bitmap, giving a raw pixmap that starts
    // with "P6".
    EXPECT_TRUE(bmp2ppm("-c.bmp").startsWith("P6"));
}

// --- Every netpbm variant, read by pnmtoc directly ---

struct TPnmCase {
    const char* Name;
    QByteArray Bytes;
    int Width;
    // The expected colour of every pixel, row-major, for an image Width wide.
    QVector<QRgb> Pixels;
};

class NetpbmVariants : public ImageToolsTest, public ::testing::WithParamInterface<TPnmCase> {};

TEST_P(NetpbmVariants, ReadAsTheyAreMeant)
{
    const TDecodedFragment decoded = convert(GetParam().Bytes, false);
    ASSERT_EQ(decoded.Width, GetParam().Width);
    ASSERT_EQ(decoded.Width * decoded.Height, GetParam().Pixels.size());
    // For 1 bit the palette is empty, so index 0 means the first colour met in the expected pixels
    // and 1 the second.
    const QVector<QRgb> colours = decoded.Bits > 1 ? decoded.Palette : [&] {
        QVector<QRgb> firstMet;
        for (QRgb c : GetParam().Pixels)
            if (!firstMet.contains(c))
                firstMet << c;
        return firstMet;
    }();
    for (int i = 0; i < GetParam().Pixels.size(); ++i)
        EXPECT_EQ(colours[decoded.Indices[i]], GetParam().Pixels[i]) << "pixel " << i;
}

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    Tools, NetpbmVariants,
    ::testing::Values(
        TPnmCase{"PlainBitmapWithComment", "P1\n# made by hand\n3 2\n1 0 1\n010\n", 3,
                 {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}},
        TPnmCase{"RawBitmapRowsPadded", QByteArray("P4\n10 2\n\x80\x40\x00\xC0", 12), 10,
                 {kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack,
                  kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack, kBlack}},
        TPnmCase{"PlainGreymapMaxval15", "P2\n2 2\n15\n0 15\n7 8\n", 2,
                 {kBlack, kWhite, qRgb(119, 119, 119), qRgb(136, 136, 136)}},
        TPnmCase{"RawGreymap", QByteArray("P5 3 1 255\n\x00\x80\xff", 14), 3,
                 {kBlack, qRgb(128, 128, 128), kWhite}},
        TPnmCase{"PlainPixmap", "P3 2 1 255 255 0 0  0 0 255\n", 2, {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
        TPnmCase{"RawPixmap16Bit",
                 QByteArray("P6\n#c\n2 1\n65535\n\xff\xff\x00\x00\x00\x00\x80\x80\x00\x00\x00\xff", 28), 2,
                 {qRgb(255, 0, 0), qRgb(128, 0, 1)}}),
    TNamedCase());

// --- Damaged input: a message, a non-zero exit, no output ---

struct TDamagedCase {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
};

class DamagedNetpbm : public ImageToolsTest, public ::testing::WithParamInterface<TDamagedCase> {};

TEST_P(DamagedNetpbm, RefusedWithAMessage)
{
    writeFile(path("image.pnm"), GetParam().Bytes);
    // pnmtoc must prefix the message with the file's name; ExpectRefused adds "pnmtoc: " before
    // it.
    const QByteArray message = "image.pnm: " + QByteArray(GetParam().Message);
    ExpectRefused(kPnmtoc, "pnmtoc", {{"-c", "-f=image.pnm"}, 1, message.constData()}, dir.path());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DamagedNetpbm,
    ::testing::Values(
        TDamagedCase{"Empty", "", "the file is empty"},
        TDamagedCase{"NotNetpbm", "hello", "not a netpbm image"},
        TDamagedCase{"Truncated", "P6\n2 2\n255\nabc", "the file ends before the pixel data is complete"},
        TDamagedCase{"HugeClaim", "P6\n65535 65535\n255\nabc", "the file ends before the pixel data is complete"},
        TDamagedCase{"SixteenBitTruncated", QByteArray("P6 2 2 256\n123456789012", 23),
                     "the file ends before the pixel data is complete"},
        TDamagedCase{"PlainTruncated", "P3\n1 1\n255\n1 2\n", "the file ends before the pixel data is complete"},
        TDamagedCase{"NoPixels", "P6\n0 5\n255\n", "the image has no pixels (its width is 0)"},
        TDamagedCase{"TooWide", "P6\n70000 1\n255\n", "the width is larger than 65535"},
        TDamagedCase{"ZeroMaxval", "P2\n1 1\n0\n0\n", "damaged header: the maximum value is 0"},
        TDamagedCase{"SampleAboveMaxval", "P2\n2 1\n10\n5 11\n",
                     "damaged pixel data: a sample is larger than the maximum value"},
        TDamagedCase{"BitmapDigit", "P1\n2 1\n1 2\n", "damaged pixel data: a bitmap holds only 0 and 1"},
        TDamagedCase{"NoRaster", "P6\n2 2\n255", "damaged header: no pixel data follows it"},
        TDamagedCase{"LetterForWidth", "P6\nx 2\n255\n", "damaged image: the width is not a number"}),
    TNamedCase());

// Argument errors exit 2, and a file that cannot be opened exits 1.
TEST_F(ImageToolsTest, PnmtocArgumentErrors)
{
    const TRefusal cases[] = {
        {{}, 2, "no image file given"},
        {{"-c"}, 2, "no image file given"},
        {{"-x", "-f=a.ppm"}, 2, "unknown argument \"-x\""},
        {{"-f=missing.ppm"}, 1, "cannot open missing.ppm"},
    };
    for (const TRefusal& c : cases)
        ExpectRefused(kPnmtoc, "pnmtoc", c, dir.path());
}

TEST_F(ImageToolsTest, DamagedBitmapsAreRefused)
{
    ASSERT_TRUE(indexedImage(8, 8, rainbow(5), noise(8, 5)).save(path("good.bmp"), "BMP"));
    QFile good(path("good.bmp"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    writeFile(path("empty.bmp"), "");
    writeFile(path("text.bmp"), "BM this is no bitmap");
    // The first 60 bytes of a real bitmap: it starts like a valid file but stops short.
    writeFile(path("cut.bmp"), bytes.left(60));

    for (const char* name : {"empty.bmp", "text.bmp", "cut.bmp"}) {
        const QByteArray message = QByteArray(name) + " is not a bitmap";
        // Each damaged file gets the same message naming it, with exit 1.
        ExpectRefused(kBmp2ppm, "bmp2ppm", {{name}, 1, message.constData()}, dir.path());
    }
}

TEST_F(ImageToolsTest, Bmp2ppmArgumentAndSetupErrors)
{
    writeFile(path("any.bmp"), "BM");
    // An environment whose PATH names only the temporary folder, where no bmptopnm lies.
    QProcessEnvironment noNetpbm;
    noNetpbm.insert("PATH", dir.path());

    const TRefusal cases[] = {
        {{}, 2, "usage: bmp2ppm <file.bmp>"},
        {{"a.bmp", "b.bmp"}, 2, "usage: bmp2ppm <file.bmp>"},
        {{"missing.bmp"}, 1, "cannot open missing.bmp"},
        {{"any.bmp"}, 1, "bmptopnm was not found", noNetpbm},
    };
    for (const TRefusal& c : cases)
        ExpectRefused(kBmp2ppm, "bmp2ppm", c, dir.path());
}

} // namespace
