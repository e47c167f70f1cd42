// Converted pictures kept between renders: what makes a key, and that a kept
// conversion saves the converters without ever standing in for a converter
// that changed or went missing. The converters are the build tree's real
// ones behind small wrappers that log each start.
#include "project/uErrors.h"
#include "render/uImageCache.h"
#include "render/uImageTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an 8-bit indexed image with a three-colour table, where each pixel is (x + y) % 3. For
// 3×2 the rows read 0 1 2 and 1 2 0, so neighbouring pixels differ and all three colours are used.
QImage Indexed(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x + y) % 3));
    return image;
}

// The build tree is the parent of the folder holding VELMARIS_PROGRAM, and the converters lie in
// its tools/bin.
QString BuiltTool(const char* name)
{
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    return build.filePath(QStringLiteral("tools/bin/") + QLatin1String(name));
}

class ImageCacheTest : public ::testing::Test {
protected:
    // Each test gets its own folder of wrappers and its own cache. If either built converter is
    // missing, the test is skipped rather than failed.
    void SetUp() override
    {
        for (const char* tool : {"bmp2ppm", "pnmtoc"}) {
            if (!QFileInfo::exists(BuiltTool(tool)))
                GTEST_SKIP() << "build the picture converters first";
            writeWrapper(tool, "");
        }
    }

    // A converter that logs its start and runs the real one; AExtra changes
    // the wrapper's text (and so its size) to make it another converter.
    void writeWrapper(const char* ATool, const QByteArray& AExtra) const
    {
        QFile file(bin.filePath(QLatin1String(ATool)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script appends the tool's name as one line to the log, then execs the real converter
        // with the same arguments. The output is therefore the real one's, while the log counts
        // every start.
        file.write("#!/bin/sh\n" + AExtra + "echo " + ATool + " >> '" + log().toLocal8Bit() + "'\nexec '" +
                   BuiltTool(ATool).toLocal8Bit() + "' \"$@\"\n");
        file.close();
        // Without the owner's execute bit the wrapper could not be started as a converter.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    QString log() const { return bin.filePath(QStringLiteral("starts.log")); }

    QStringList starts() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A missing log means no converter has started yet, so the list is empty.
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList convert(const QImage& AImage) const
    {
        // Each call builds a new converter that shares only the cache folder with earlier calls.
        // Any saving between calls must therefore come from the entries on disk.
        TImageConverter converter(bin.path(), cache.path());
        return converter.Convert(AImage);
    }

    QTemporaryDir bin;
    QTemporaryDir cache;
};

} // namespace

TEST(ImageCacheKey, CountsWhatTheImageShowsAndTheConvertersOnly)
{
    const QStringList tools = {"/opt/v/bin/bmp2ppm", "/opt/v/bin/pnmtoc"};
    // Each 8-bit row of 3 pixels takes 3 bytes, and QImage pads every scan line to 4. The byte at
    // index 3 is padding, which the next lines overwrite.
    const QImage image = Indexed(3, 2);  // rows of 3 bytes, stored in 4
    const QByteArray key = TImageCache::Key(image, tools);

    QImage padded = image.copy();
    for (int y = 0; y < padded.height(); ++y)
        padded.scanLine(y)[3] = uchar(0xA5 + y);
    EXPECT_EQ(TImageCache::Key(padded, tools), key) << "bytes past the row's end are not the picture";

    QImage onePixel = image.copy();
    onePixel.setPixel(2, 1, 1);
    QImage oneColour = image.copy();
    oneColour.setColor(2, qRgb(0, 0, 255));
    // Each of these differs from the original in one thing: one pixel, one table colour, the shape
    // (2×3 has the same six pixels as 3×2), or the path of one converter. Each must yield another
    // key.
    for (const QByteArray& other :
         {TImageCache::Key(onePixel, tools), TImageCache::Key(oneColour, tools),
          TImageCache::Key(Indexed(2, 3), tools), TImageCache::Key(image, {"/opt/w/bin/bmp2ppm", tools[1]})})
        EXPECT_NE(other, key);
}

TEST_F(ImageCacheTest, SameBitmapIsConvertedOnceUntilAConverterChanges)
{
    const QImage image = Indexed(5, 4);
    const QStringList first = convert(image);
    // The first conversion starts each converter once, bmp2ppm before pnmtoc.
    EXPECT_EQ(starts(), QStringList({"bmp2ppm", "pnmtoc"}));
    ASSERT_FALSE(first.isEmpty());

    EXPECT_EQ(convert(image), first);
    EXPECT_EQ(starts().size(), 2) << "a kept conversion starts no converter";

    // The added comment line changes the wrapper's size, so the cache must take it for another
    // converter. The result is still the same, since the real converter runs, but two more starts
    // are logged, 2 + 2 = 4.
    writeWrapper("pnmtoc", "# another build of the converter\n");
    EXPECT_EQ(convert(image), first);
    EXPECT_EQ(starts().size(), 4) << "a changed converter converts again";
}

TEST_F(ImageCacheTest, UnreadableEntryIsConvertedAgain)
{
    const QImage image = Indexed(4, 4);
    const QStringList first = convert(image);
    // Truncating every cache file leaves the entries in place but empty. The next conversion must
    // start both converters again rather than return nothing.
    for (const QString& entry : QDir(cache.path()).entryList(QDir::Files)) {
        QFile file(QDir(cache.path()).filePath(entry));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_EQ(convert(image), first);
    EXPECT_EQ(starts().size(), 4);
}

TEST_F(ImageCacheTest, MissingConverterIsReportedEvenWhenItsConversionIsKept)
{
    // If pnmtoc can be found in PATH, the removed wrapper might be replaced by it, and the test
    // would prove nothing.
    if (!QStandardPaths::findExecutable("pnmtoc").isEmpty())
        GTEST_SKIP() << "pnmtoc is in PATH";
    const QImage image = Indexed(3, 3);
    convert(image);
    // The kept conversion is still on disk, yet the next call must throw an EFileError whose
    // message names "pnmtoc" in quotes.
    QFile::remove(bin.filePath("pnmtoc"));
    try {
        convert(image);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("\"pnmtoc\"")) << e.Message().toStdString();
    }
}
