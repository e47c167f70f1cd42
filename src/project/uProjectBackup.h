#pragma once
// The backup of projects when a project is closed: a 7-Zip archive of the
// project folder (or of the first of the folders the options name), named
// after the folder and the time, in the backup output folder. The archiver
// runs on its own; the environment does not wait for it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class TProject;

struct TBackupJob {
    QString Folder;       // what is archived
    QString OutputDir;    // where the archive goes (made when missing)
    QString ArchiveName;  // "<folder name>_yyMMdd_hhmmss.7z"
};

// The backup the project's options ask for, or none when backups are off.
// Empty options take their defaults below ARootDir (the installation root),
// and the project keeps them.
std::optional<TBackupJob> PlanBackup(TProject& AProject, const QString& ARootDir, const QDateTime& ANow);

// Deletes the build's intermediates (*.d, *.o, *.axf, *.map) in the folder
// itself, not in its subfolders.
void RemoveBuildIntermediates(const QString& AFolder);

// Makes the output folder and deletes the intermediates of the folder to
// archive; false when the output folder cannot be made.
bool PrepareBackup(const TBackupJob& AJob);
// The archiver's arguments: "a", the archive's name, the folder.
QStringList ArchiverArguments(const TBackupJob& AJob);

// Starts the archiver AArchiver ("a <archive> <folder>" in the output folder)
// without waiting; false when the output folder cannot be made or the
// archiver cannot be started.
bool StartBackup(const TBackupJob& AJob, const QString& AArchiver, qint64* APid = nullptr);
