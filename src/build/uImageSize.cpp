/*
 * Reads a build's wrapped image size, pictures file size, external flash, user flash and backup
 * setting, and turns them into the console's size report lines. flashUse works out the internal
 * and external flash limits once, and the report uses them both for its free-space lines and for
 * its fit checks.
 */
#include "build/uImageSize.h"

#include "project/uIniObject.h"
#include "project/uProject.h"
#include "render/uRenderContext.h"

#include <QFileInfo>

namespace {

constexpr qint64 KB = 1024;
constexpr qint64 MB = 1024 * 1024;
constexpr qint64 UserFlashBlock = 4096;
constexpr qint64 WrapHeader = 16;  // the wrapper's header in front of the program

const QString Rule = QStringLiteral("------------------");

// The flash sizes and what the image takes of them.
struct TFlashUse {
    qint64 InternalKB = 0;
    qint64 Program = 0;
    qint64 ExternalMB = 0;
    qint64 UserFlash = 0;
    qint64 ExternalSpace = 0;  // the external flash without the user flash
};

TFlashUse flashUse(const TImageSizes& ASizes)
{
    TFlashUse u;
    // The two sizes differ by the 16 KB that the report lists as Backup Params when BackupParams
    // is 1.
    u.InternalKB = ASizes.BackupParams == 1 ? 992 : 1008;
    // The program is what is left of the .bix file after the pictures and the wrapper header. For
    // example, an image of 600,016 bytes with 100,000 bytes of pictures gives a program of 500,000
    // bytes.
    u.Program = ASizes.ImageSize - ASizes.PicturesSize - WrapHeader;
    // Two megabytes of the external flash are held back, so 8 MB gives 6 MB. A model without
    // external flash gives 0.
    u.ExternalMB = ASizes.ExternalFlashMB >= 1 ? ASizes.ExternalFlashMB - 2 : 0;
    u.UserFlash = ASizes.UserFlashBlocks * UserFlashBlock;
    // For example, 6 MB with 2 user flash blocks gives 6,291,456 - 8,192 = 6,283,264 bytes left
    // for the pictures.
    u.ExternalSpace = u.ExternalMB * MB - u.UserFlash;
    return u;
}

qint64 fileSize(const QString& APath)
{
    const QFileInfo file(APath);
    // A missing path or a folder gives -1, which is the value TImageSizes uses for a missing file.
    return file.isFile() ? file.size() : -1;
}

} // namespace

QStringList ImageSizeReport(const TImageSizes& ASizes, const QLocale& ALocale)
{
    // Byte counts are always grouped, also in a locale that leaves it out by default.
    QLocale locale = ALocale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const auto bytes = [&locale](qint64 n) { return locale.toString(n) + QStringLiteral(" bytes"); };

    const TFlashUse u = flashUse(ASizes);
    QStringList lines{QString(), Rule};
    if (ASizes.BackupParams == 1)
        lines << QStringLiteral("Flash#1 Backup Params: 16 KB");
    lines << QStringLiteral("Flash#1 Size: %1 KB ").arg(u.InternalKB)
          << QStringLiteral("Program Size: ") + bytes(u.Program)
          << QStringLiteral("Free Space  : ") + bytes(u.InternalKB * KB - u.Program)
          << QString() << Rule
          << QStringLiteral("Flash#2 Size: %1 MB").arg(u.ExternalMB)
          << QStringLiteral("Images Size : ") + bytes(ASizes.PicturesSize)
          << QStringLiteral("User flash  : ") + bytes(u.UserFlash)
          << QStringLiteral("Free Space  : ") + bytes(u.ExternalSpace - ASizes.PicturesSize)
          << Rule << QString();
    // An exact fit counts as fitting. When both checks fail, both error lines are added, and the
    // success line appears only when neither fails.
    const bool programFits = u.InternalKB * KB >= u.Program;
    const bool picturesFit = u.ExternalSpace >= ASizes.PicturesSize;
    if (!programFits)
        lines << QStringLiteral("Error! Program size is too large.");
    if (!picturesFit)
        lines << QStringLiteral("Error! Image size is too large.");
    if (programFits && picturesFit)
        lines << QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully.");
    return lines;
}

TImageSizes ReadImageSizes(const TRenderContext& AContext, const QString& ATarget)
{
    TImageSizes s;
    s.ImageSize = fileSize(AContext.OutputFolder + ATarget + QStringLiteral(".bix"));
    s.PicturesSize = fileSize(AContext.OutputFolder + QStringLiteral("imgd.bin"));
    s.ExternalFlashMB = AContext.Profile.ExternalFlashSizeMB;
    // Without a project, UserFlashBlocks and BackupParams stay 0. That gives 1008 KB of internal
    // flash and no user flash taken from the external space.
    if (const TProject* project = AContext.Project) {
        s.UserFlashBlocks = project->HMI_USER_FLASH;
        if (const TIniObject* ini = project->INI())
            s.BackupParams = ini->ReadInteger(QStringLiteral("System"), QStringLiteral("BackupParams"), 0);
    }
    return s;
}
