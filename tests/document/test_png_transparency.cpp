// How PNG files are transparent: files written by netpbm's pnmtopng and by
// Qt, and damaged ones.
#include "document/uPngTransparency.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes Image as PNG into memory through a QBuffer. If saving fails the bytes stay empty, which
// the test catches with ASSERT_FALSE(isEmpty).
QByteArray qtPng(const QImage& Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// A 4 x 4 picture of colour Fill written by pnmtopng with its arguments.
QByteArray pnmtopng(const QString& Fill, const QStringList& Arguments)
{
    // ppmmake's PPM output is read whole once it finishes and is fed to pnmtopng's standard input.
    // Closing the write channel ends that input so pnmtopng can finish. If either program cannot
    // run, the result is empty.
    QProcess make;
    make.start(QStringLiteral("ppmmake"), {Fill, QStringLiteral("4"), QStringLiteral("4")});
    make.waitForFinished();
    QProcess png;
    png.start(QStringLiteral("pnmtopng"), Arguments);
    png.waitForStarted();
    png.write(make.readAllStandardOutput());
    png.closeWriteChannel();
    png.waitForFinished();
    return png.readAllStandardOutput();
}

// Makes a 4 x 4 image with a three-entry palette. TransparentEntries sets alpha 0 on entries
// starting at 1, so entry 0 always stays opaque. Any HalfEntries above zero gives entry 2 alpha
// 128. Pixels cycle through (x + y) % 3, so every entry is used. indexed(1, 0) leaves only (200,
// 100, 50) transparent, and the test expects that to read as ptColor.
QImage indexed(int TransparentEntries, int HalfEntries)
{
    QImage image(4, 4, QImage::Format_Indexed8);
    QList<QRgb> table{qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(1, 2, 3)};
    for (int i = 0; i < TransparentEntries; ++i)
        table[i + 1] = qRgba(qRed(table[i + 1]), qGreen(table[i + 1]), qBlue(table[i + 1]), 0);
    for (int i = 0; i < HalfEntries; ++i)
        table[2] = qRgba(1, 2, 3, 128);
    image.setColorTable(table);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, uint((x + y) % 3));
    return image;
}

}

TEST(PngTransparency, KindAndColourOfRealFiles)
{
    struct TCase {
        const char* name;
        QByteArray data;
        TPngTransparencyKind kind;
        QRgb color;
    } cases[] = {
        {"rgb without transparency", pnmtopng(QStringLiteral("rgb:12/34/56"), {}), ptNone, 0},
        {"rgb with a transparent colour",
         pnmtopng(QStringLiteral("rgb:ff/00/ff"), {QStringLiteral("-transparent"), QStringLiteral("rgb:ff/00/ff")}),
         ptColor, qRgb(255, 0, 255)},
        {"palette with one transparent entry", qtPng(indexed(1, 0)), ptColor, qRgb(200, 100, 50)},
        {"palette with two transparent entries", qtPng(indexed(2, 0)), ptAlpha, 0},
        {"palette with a half transparent entry", qtPng(indexed(0, 1)), ptAlpha, 0},
        {"alpha channel", qtPng(QImage(3, 3, QImage::Format_ARGB32)), ptAlpha, 0},
        {"opaque rgb by Qt", qtPng(QImage(3, 3, QImage::Format_RGB32)), ptNone, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.data.isEmpty());
        const TPngTransparency t = ReadPngTransparency(c.data);
        EXPECT_EQ(t.Kind, c.kind);
        // Only red, green and blue are compared, so whatever alpha ReadPngTransparency puts in
        // Color does not matter.
        if (c.kind == ptColor) {
            EXPECT_EQ(qRgb(qRed(t.Color), qGreen(t.Color), qBlue(t.Color)), c.color);
        }
    }
}

TEST(PngTransparency, DamagedDataReadsAsNone)
{
    const QByteArray good =
        pnmtopng(QStringLiteral("rgb:ff/00/ff"), {QStringLiteral("-transparent"), QStringLiteral("rgb:ff/00/ff")});
    ASSERT_EQ(ReadPngTransparency(good).Kind, ptColor);
    QByteArray hugeLength = good;
    // Byte 8 is the high byte of the first chunk's big-endian length, just after the 8-byte
    // signature, so 0x7F makes that length over two billion.
    hugeLength[8] = char(0x7F);  // IHDR's length runs past the end
    // Empty data, a non-PNG signature, the signature alone, and cuts inside and after the header
    // chunk must all read as ptNone.
    const QByteArray cases[] = {QByteArray(), QByteArray("GIF89a"), good.left(8), good.left(20), good.left(40),
                                hugeLength};
    for (const QByteArray& data : cases)
        EXPECT_EQ(ReadPngTransparency(data).Kind, ptNone) << data.size();
}
