/*
 * Runs the two external converters on a bitmap and returns their C text as lines, looking in the
 * cache first. Convert finds the tools once, builds a key from the bitmap and the tools' identity,
 * and either returns the kept lines or calls convertFile. convertFile saves the bitmap as BMP into
 * a temporary folder made on first use, runs bmp2ppm and then pnmtoc through run, reads the C text
 * and removes its three files. Every failure is thrown as EFileError, and a failed conversion
 * stores nothing in the cache.
 */
#include "render/uImageTools.h"

#include "project/uErrors.h"
#include "project/uPlatform.h"
#include "render/uRenderCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString Bmp2ppm = QStringLiteral("bmp2ppm");
const QString Pnmtoc = QStringLiteral("pnmtoc");
// A converter that takes longer than this is taken for hanging.
constexpr int ToolTimeoutMs = 120000;

QString errorTextOf(QProcess& AProcess)
{
    const QString text = QString::fromLocal8Bit(AProcess.readAllStandardError()).trimmed();
    return text.isEmpty() ? QString() : QStringLiteral(": ") + text;
}

} // namespace

TImageConverter::TImageConverter(const QString& ABinDir, const QString& ACacheDir)
    : FBinDir(ABinDir), FCache(ACacheDir)
{
}

TImageConverter::~TImageConverter() = default;

QString TImageConverter::toolPath(const QString& AName) const
{
    // The installation folder comes first. The entry must be an executable regular file, so a
    // folder of the same name is passed over.
    if (!FBinDir.isEmpty()) {
        const QString installed = QDir(FBinDir).filePath(AName);
        if (QFileInfo(installed).isExecutable() && QFileInfo(installed).isFile())
            return installed;
    }
    const QString found = QStandardPaths::findExecutable(AName);
    if (found.isEmpty())
        throw EFileError(QStringLiteral("The picture converter \"%1\" was found neither in \"%2\" nor in PATH.")
                             .arg(AName, FBinDir));
    return found;
}

QString TImageConverter::folder()
{
    // Created on first use and kept until the converter is destroyed; every conversion shares it.
    if (!FFolder) {
        FFolder = std::make_unique<QTemporaryDir>();
        if (!FFolder->isValid())
            throw EFileError(QStringLiteral("Cannot create a temporary folder for the picture conversion: %1.")
                                 .arg(FFolder->errorString()));
    }
    return FFolder->path();
}

void TImageConverter::run(const QString& ATool, const QStringList& AArguments, const QString& AInput,
                          const QString& AOutputFile)
{
    QProcess process;
    process.setProgram(ATool);
    process.setArguments(AArguments);
    process.setWorkingDirectory(folder());
    // Standard input is the null device, so a tool that reads it gets end of file at once instead
    // of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(AOutputFile);
    process.start();
    // -1 waits for the start without a limit.
    if (!process.waitForStarted(-1))
        throw EFileError(QStringLiteral("Cannot start the picture converter \"%1\": %2.")
                             .arg(process.program(), process.errorString()));
    if (!process.waitForFinished(ToolTimeoutMs)) {
        // The process is killed and waited for, so none is left running when the exception leaves.
        process.kill();
        process.waitForFinished(-1);
        throw EFileError(QStringLiteral("The picture converter \"%1\" did not finish within %2 seconds.")
                             .arg(QFileInfo(ATool).fileName())
                             .arg(ToolTimeoutMs / 1000));
    }
    // The exit code is not read: the output tells whether the tool worked.
    if (QFileInfo(AOutputFile).size() <= 0)
        throw EFileError(QStringLiteral("The picture converter \"%1\" wrote no output for \"%2\"%3.")
                             .arg(QFileInfo(ATool).fileName(), AInput, errorTextOf(process)));
}

QStringList TImageConverter::Convert(const QImage& ABitmap)
{
    // The tools are looked for first (once per converter): a missing
    // converter is reported even for a kept conversion.
    if (FTools.isEmpty()) {
        // Both tools are found before either is stored: if the second is missing, FTools stays
        // empty and the next call searches again.
        const QStringList tools = {toolPath(Bmp2ppm), toolPath(Pnmtoc)};
        FToolsIdentity = TImageCache::ToolsIdentity(tools);
        FTools = tools;
    }
    const QByteArray key = TImageCache::Key(ABitmap, FToolsIdentity);
    // Kept lines are returned without running any tool.
    if (std::optional<QStringList> kept = FCache.Find(key))
        return *kept;
    QStringList lines = convertFile(ABitmap, FTools[0], FTools[1]);
    // Reached only after a conversion that did not throw.
    FCache.Store(key, lines);
    return lines;
}

QStringList TImageConverter::convertFile(const QImage& ABitmap, const QString& ABmp2ppm, const QString& APnmtoc)
{
    // ++FCount gives each conversion its own names (image1, image2, …) in the shared folder.
    const QString base = QDir(folder()).filePath(QStringLiteral("image%1").arg(++FCount));
    const QString bitmap = base + QStringLiteral(".bmp");
    const QString pixmap = base + QStringLiteral(".ppm");
    const QString output = base + QStringLiteral(".c");
    // The destructor removes the three files on return and on exception alike, including files a
    // tool never wrote.
    struct TRemoveFiles {
        QStringList Files;
        ~TRemoveFiles()
        {
            for (const QString& f : Files)
                QFile::remove(f);
        }
    } cleanup{{bitmap, pixmap, output}};
    // BMP, because bmp2ppm takes a Windows bitmap.
    if (!ABitmap.save(bitmap, "BMP"))
        throw EFileError(QStringLiteral("Cannot write the bitmap \"%1\" for the picture converter.").arg(bitmap));
    run(ABmp2ppm, {bitmap}, bitmap, pixmap);
    run(APnmtoc, {QStringLiteral("-c"), QStringLiteral("-f=") + pixmap}, pixmap, output);
    // The output is read while the return value is formed, before cleanup deletes the file.
    return TextLines(Platform::ReadTextFile(output));
}
