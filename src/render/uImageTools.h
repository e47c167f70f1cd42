#pragma once
// The installation's picture converters, run as programs with argument lists
// (never through a shell): bmp2ppm writes a Windows bitmap as a portable
// pixmap to its standard output, and pnmtoc with "-c -f=<pixmap>" writes the
// pixmap in the panel's palette image format as C text (docs/image-format.md).
// The files of a conversion live in a temporary folder that goes with the
// converter; what the tools wrote is kept in a picture cache, so the same
// bitmap is converted once.
#include "render/uImageCache.h"

#include <QImage>
#include <QStringList>
#include <memory>

class QTemporaryDir;

class TImageConverter {
public:
    // The tools are looked for in ABinDir (the installation's program
    // folder; empty: nowhere) first, then in PATH. ACacheDir holds the
    // conversions kept between renders (empty: none are kept).
    explicit TImageConverter(const QString& ABinDir, const QString& ACacheDir = QString());
    ~TImageConverter();
    TImageConverter(const TImageConverter&) = delete;
    TImageConverter& operator=(const TImageConverter&) = delete;

    // The converter's text of a bitmap of at most 256 colours, as lines. The
    // tools' exit codes are not read: EFileError when a tool cannot be found
    // or started, does not finish, or leaves no output.
    QStringList Convert(const QImage& ABitmap);

private:
    QString toolPath(const QString& AName) const;
    QString folder();
    // Runs a tool on AInput with its standard output going to AOutputFile.
    void run(const QString& ATool, const QStringList& AArguments, const QString& AInput, const QString& AOutputFile);

    QStringList convertFile(const QImage& ABitmap, const QString& ABmp2ppm, const QString& APnmtoc);

    QString FBinDir;
    TImageCache FCache;
    // bmp2ppm and pnmtoc as found, and their identity for the cache keys.
    QStringList FTools;
    QByteArray FToolsIdentity;
    std::unique_ptr<QTemporaryDir> FFolder;
    int FCount = 0;
};
