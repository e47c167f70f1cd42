/*
 * Keeps converted picture text on disk, one file per key, named by the key in hex plus ".txt". A
 * key hashes a format tag, each conversion tool's path, size, modification and metadata-change
 * times, and the bitmap's format, size, colour table and pixels, so a changed tool or picture
 * gives a new key. Find returns the entry's lines split on newlines, or nothing; Store writes them
 * through QSaveFile. An empty folder turns both into no-ops.
 */
#include "render/uImageCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Raised when the text an entry holds changes its meaning.
const QByteArray FormatTag = QByteArrayLiteral("velmaris picture cache 1");

void addToolIdentity(QCryptographicHash& AHash, const QString& ATool)
{
    const QFileInfo info(ATool);
    AHash.addData(ATool.toUtf8());
    AHash.addData(QByteArray::number(info.size()));
    // A tool rebuilt or replaced in place changes its size or times, and so every key.
    AHash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    AHash.addData(QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch()));
}

void addPixels(QCryptographicHash& AHash, const QImage& AImage)
{
    AHash.addData(QByteArray::number(int(AImage.format())) + ' ' + QByteArray::number(AImage.width()) + 'x' +
                  QByteArray::number(AImage.height()));
    for (const QRgb color : AImage.colorTable())
        AHash.addData(QByteArray::number(color) + ',');
    // Scanlines are padded to four bytes, so only the visible bytes are hashed. Depths under 8
    // bits hash each pixel's index as text instead.
    const qsizetype rowBytes = qsizetype(AImage.width()) * AImage.depth() / 8;
    for (int y = 0; y < AImage.height(); ++y) {
        if (AImage.depth() % 8 == 0) {
            AHash.addData(QByteArrayView(reinterpret_cast<const char*>(AImage.constScanLine(y)), rowBytes));
            continue;
        }
        for (int x = 0; x < AImage.width(); ++x)
            AHash.addData(QByteArray::number(AImage.pixelIndex(x, y)) + ',');
    }
}

} // namespace

TImageCache::TImageCache(const QString& AFolder) : FFolder(AFolder) {}

QByteArray TImageCache::ToolsIdentity(const QStringList& ATools)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& tool : ATools)
        addToolIdentity(hash, tool);
    // The raw 32-byte digest; Key mixes it into its own hash.
    return hash.result();
}

QByteArray TImageCache::Key(const QImage& ABitmap, const QStringList& ATools)
{
    return Key(ABitmap, ToolsIdentity(ATools));
}

QByteArray TImageCache::Key(const QImage& ABitmap, const QByteArray& AToolsIdentity)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(FormatTag);
    hash.addData(AToolsIdentity);
    addPixels(hash, ABitmap);
    // Hex makes the 64-character digest usable as a file name.
    return hash.result().toHex();
}

QString TImageCache::entryPath(const QByteArray& AKey) const
{
    return QDir(FFolder).filePath(QString::fromLatin1(AKey) + QStringLiteral(".txt"));
}

std::optional<QStringList> TImageCache::Find(const QByteArray& AKey) const
{
    if (FFolder.isEmpty())
        return std::nullopt;
    QFile file(entryPath(AKey));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // An empty entry counts as a miss.
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

void TImageCache::Store(const QByteArray& AKey, const QStringList& ALines) const
{
    // Empty line lists are never stored, so a stored entry never reads back as a miss. A failed
    // mkpath silently skips the store.
    if (FFolder.isEmpty() || ALines.isEmpty() || !QDir().mkpath(FFolder))
        return;
    QSaveFile file(entryPath(AKey));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ALines.join(QLatin1Char('\n')).toUtf8());
        // commit moves the finished file into place, so a failed write leaves any previous entry
        // intact.
        file.commit();
    }
}
