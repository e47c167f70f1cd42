/*
 * Turns a project's backup options into a job (the folder to archive, the output folder and the
 * archive name), then launches an external archiver on it without waiting. PlanBackup runs first.
 * StartBackup then calls PrepareBackup, which creates the output folder and deletes build
 * intermediates from the archived folder before the archiver starts, so the archive leaves them
 * out.
 */
#include "project/uProjectBackup.h"

#include "project/uProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A blank option is replaced by ARootDir joined with AName and written back through the reference,
// so the project keeps that default.
QString defaultBelowRoot(QString& AOption, const QString& ARootDir, const QString& AName)
{
    if (AOption.trimmed().isEmpty())
        AOption = QDir(ARootDir).filePath(AName);
    return AOption;
}

} // namespace

std::optional<TBackupJob> PlanBackup(TProject& AProject, const QString& ARootDir, const QDateTime& ANow)
{
    if (!AProject.bCfgBackupEnable)
        return std::nullopt;
    TBackupJob job;
    // When several folders are configured, only the first is archived: "C:/A; C:/B" gives "C:/A".
    if (AProject.bCfgBackupCurrent)
        job.Folder = AProject.ProjectDir();
    else
        job.Folder = defaultBelowRoot(AProject.sCfgDirsToBackup, ARootDir, QStringLiteral("Projects"))
                         .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                         .value(0)
                         .trimmed();
    job.Folder = QDir::cleanPath(job.Folder);
    job.OutputDir = defaultBelowRoot(AProject.sCfgBackupOutputDir, ARootDir, QStringLiteral("Projects_Backup"));
    // A folder "/p/Demo" gives "Demo_", then the yyMMdd_hhmmss stamp of ANow, then ".7z".
    job.ArchiveName = QFileInfo(job.Folder).fileName() + QLatin1Char('_') +
                      ANow.toString(QStringLiteral("yyMMdd_hhmmss")) + QStringLiteral(".7z");
    return job;
}

void RemoveBuildIntermediates(const QString& AFolder)
{
    const QDir folder(AFolder);
    const QStringList patterns = {QStringLiteral("*.d"), QStringLiteral("*.o"), QStringLiteral("*.axf"),
                                  QStringLiteral("*.map")};
    for (const QString& name : folder.entryList(patterns, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

bool PrepareBackup(const TBackupJob& AJob)
{
    if (!QDir().mkpath(AJob.OutputDir))
        return false;
    RemoveBuildIntermediates(AJob.Folder);
    return true;
}

QStringList ArchiverArguments(const TBackupJob& AJob) { return {QStringLiteral("a"), AJob.ArchiveName, AJob.Folder}; }

bool StartBackup(const TBackupJob& AJob, const QString& AArchiver, qint64* APid)
{
    if (!PrepareBackup(AJob))
        return false;
    QProcess archiver;
    archiver.setProgram(AArchiver);
    archiver.setArguments(ArchiverArguments(AJob));
    archiver.setWorkingDirectory(AJob.OutputDir);
    archiver.setStandardOutputFile(QProcess::nullDevice());
    archiver.setStandardErrorFile(QProcess::nullDevice());
    // The archiver is detached, so it outlives this QProcess object, and its output is discarded.
    // Because the archive name is relative, the archive is created in OutputDir.
    return archiver.startDetached(APid);
}
