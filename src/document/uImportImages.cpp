/*
 * Turns picture files into drawing-library item files. ImportImages walks the file list, works out
 * each target with ImportTargetPath and lets AnnounceTarget decide whether to write it.
 * ImportImageToLibrary reads a file's bytes once and decodes them with ReadPicture; for a .png
 * name it also reads the transparency from the same bytes with PngMaskColor. The mask colour is
 * painted into fully transparent pixels by Opaque and stored as a document colour.
 * SavePictureItemFile then builds a group holding one picture in a scratch panel and saves it, and
 * any thrown exception ends the import.
 */
#include "document/uImportImages.h"

#include "document/uDrawingLib.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexScheme.h"
#include "document/uPngTransparency.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <limits>

namespace {

// A colour as a document colour (0x00BBGGRR).
qint32 DocumentColor(QRgb Color)
{
    // Red goes to the low byte and blue to the third, and alpha is dropped: qRgb(0x12, 0x34, 0x56)
    // becomes 0x00563412.
    return qint32(qRed(Color) | qGreen(Color) << 8 | qBlue(Color) << 16);
}

// Pictures have no partial transparency: every pixel becomes opaque, the
// transparent ones taking Transparent (their own colour when none is given).
QImage Opaque(const QImage& Image, std::optional<QRgb> Transparent)
{
    // ARGB32 lets each scan line be read as QRgb values, whatever the source format.
    QImage result = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (Transparent && qAlpha(line[x]) == 0)
                line[x] = *Transparent;
    }
    // RGB32 forces every alpha to opaque, so pixels that were not replaced keep their own colour.
    return result.convertToFormat(QImage::Format_RGB32);
}

QImage ReadPicture(const QByteArray& Bytes, const QString& FileName)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader picks the format from the bytes, not from the extension of FileName.
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        throw Exception(QString("Cannot read picture \"%1\": %2").arg(FileName, reader.errorString()));
    return image;
}

// The PNG's transparency, logged; the mask colour when it has a single transparent colour.
std::optional<QRgb> PngMaskColor(const QByteArray& Bytes, const TImportLog& Log)
{
    const TPngTransparency transparency = ReadPngTransparency(Bytes);
    switch (transparency.Kind) {
    case ptColor:
        Log(QStringLiteral("PNG: Use Transparent Color."));
        // The forced full alpha keeps the pixels that Opaque replaces with this colour opaque.
        return transparency.Color | 0xFF000000u;
    case ptAlpha:
        Log(QStringLiteral("PNG: Skip Alpha Channel. (Not supported)"));
        return std::nullopt;
    case ptNone:
        break;
    }
    Log(QStringLiteral("PNG: No Transparency."));
    return std::nullopt;
}

// Logs what happens to the item of FileName; false when it is skipped.
bool AnnounceTarget(const QString& Target, TImportOutput Output, const TImportLog& Log)
{
    if (!QFileInfo::exists(Target)) {
        Log("Write: " + Target);
        return true;
    }
    if (Output == ioSkipExistent) {
        Log("Skip: " + Target);
        return false;
    }
    Log("Overwrite: " + Target);
    return true;
}

} // namespace

QString ImportTargetPath(const QString& ProjectDir, const QString& PicturesFolder, const QString& FileName)
{
    const QString folder = QDir(ProjectDir).filePath(Platform::ToNativePath(PicturesFolder));
    // completeBaseName drops only the last extension: "a.b.png" gives "a.b.hwd".
    return folder + "/" + QFileInfo(FileName).completeBaseName() + ".hwd";
}

qint32 PixelsToUnits(qint64 Pixels)
{
    // The product is taken in 64 bits so the range check sees its true value: 2147484 pixels give
    // 2147484000 units, above the qint32 maximum, and throw.
    const qint64 units = Pixels * 1000;
    if (units > std::numeric_limits<qint32>::max() || units < std::numeric_limits<qint32>::min())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return qint32(units);
}

void SavePictureItemFile(const QString& Target, const QImage& Image, std::optional<qint32> MaskColor)
{
    const QRect rect(0, 0, PixelsToUnits(Image.width()), PixelsToUnits(Image.height()));
    // The scratch panel supplies the scheme and layer the group is created on, and the picture is
    // created inside that group.
    TFlexPanel scratch;
    scratch.NewDocument();
    auto* group = TFlexControl::Create<TFlexGroup>(&scratch, scratch.ActiveScheme(), scratch.ActiveLayer());
    auto* picture = TFlexControl::Create<TFlexPicture>(&scratch, group);
    picture->SetImage(Image);
    if (MaskColor) {
        picture->Picture()->SetPropValue(QStringLiteral("Masked"), true);
        picture->Picture()->SetPropValue(QStringLiteral("MaskColor"), *MaskColor);
    }
    // Both controls get the same rect, so the group is exactly the picture's size in units: a
    // 20x10 image gives 20000x10000.
    picture->SetDocRect(rect);
    group->SetDocRect(rect);
    SaveLibItemFile(Target, {group});
}

void ImportImageToLibrary(const QString& FileName, const QString& Target, const TImportLog& Log)
{
    const QByteArray bytes = Platform::ReadFileBytes(FileName);
    const QImage image = ReadPicture(bytes, FileName);
    std::optional<QRgb> mask;
    // Only a name ending in "png", in any case, has its transparency read.
    if (QFileInfo(FileName).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        mask = PngMaskColor(bytes, Log);
    std::optional<qint32> maskColor;
    if (mask)
        maskColor = DocumentColor(*mask);
    const QString folder = QFileInfo(Target).absolutePath();
    // The target folder is created first, because the item file is written into it.
    if (!QDir().mkpath(folder))
        throw EFileError(QString("Cannot create folder \"%1\"").arg(folder));
    // The mask colour is painted into transparent pixels before the alpha is dropped, so those
    // pixels match the colour the picture is masked with.
    SavePictureItemFile(Target, Opaque(image, mask), maskColor);
}

void ImportImages(const QStringList& Files, const QString& ProjectDir, const QString& PicturesFolder,
                  TImportOutput Output, const TImportLog& Log)
{
    // A signed index counts down from the last file; for an empty list it starts at -1 and the
    // loop does not run.
    for (qsizetype i = Files.size() - 1; i >= 0; --i) {
        const QString& file = Files[i];
        Log(QString());
        if (!QFileInfo::exists(file)) {
            Log("Not found: " + file);
            continue;
        }
        Log("Read: " + file);
        const QString target = ImportTargetPath(ProjectDir, PicturesFolder, file);
        if (AnnounceTarget(target, Output, Log))
            ImportImageToLibrary(file, target, Log);
    }
}
