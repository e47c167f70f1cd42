#pragma once
// The size report of a wrapped image: how much of the panel's internal flash
// the program takes and how much of the external flash the pictures take,
// written to the console after a build of a model that wraps its image.
#include <QLocale>
#include <QString>
#include <QStringList>

struct TRenderContext;

// What the report is made of.
struct TImageSizes {
    qint64 ImageSize = -1;     // <target>.bix in bytes; -1: missing
    qint64 PicturesSize = -1;  // imgd.bin in bytes; -1: missing
    int ExternalFlashMB = 0;   // the model's external flash
    int BackupParams = 0;      // the project's "System" / "BackupParams": 1 reserves parameter space
    int UserFlashBlocks = 0;   // the project's user flash in blocks of 4096 bytes
};

// The report's lines; byte counts carry the locale's thousands separator.
QStringList ImageSizeReport(const TImageSizes& ASizes, const QLocale& ALocale = QLocale());

// The sizes of <target>.bix and imgd.bin in the output folder, and the
// model's and the project's values, of a build with this context.
TImageSizes ReadImageSizes(const TRenderContext& AContext, const QString& ATarget);
