#pragma once
// Converted pictures kept between renders: the converters' text of a bitmap,
// found again by a key made of the bitmap's pixels and the converters that
// made the text. A render after no change then starts no converter at all.
// Entries are written whole (a reader never sees half an entry) and a missing,
// unreadable or empty entry is simply converted again.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

class TImageCache {
public:
    // AFolder: where the entries live; empty keeps nothing.
    explicit TImageCache(const QString& AFolder);

    // The key of a bitmap's conversion by the given tools (absolute paths):
    // their size and times take part, so a changed converter never serves
    // the text of its predecessor. Only what the image shows counts, never
    // the unused bytes at the end of its rows.
    static QByteArray Key(const QImage& ABitmap, const QStringList& ATools);
    // The same key from the tools' identity (ToolsIdentity), worked out once
    // for many bitmaps.
    static QByteArray Key(const QImage& ABitmap, const QByteArray& AToolsIdentity);
    static QByteArray ToolsIdentity(const QStringList& ATools);

    std::optional<QStringList> Find(const QByteArray& AKey) const;
    // A cache that cannot be written is no error: the next render converts again.
    void Store(const QByteArray& AKey, const QStringList& ALines) const;

private:
    QString entryPath(const QByteArray& AKey) const;

    QString FFolder;
};
