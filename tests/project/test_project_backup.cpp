// Backups of a project folder with the installation's archiver (p7zip):
// what the options choose, and the archive the archiver leaves.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uProjectBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

// Each test works on a copy of the installed Demo example in the work folder, opened into an
// in-memory tree view, so the tests change only the copy.
class ProjectBackupTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Demo", workPath("Demo")));
        OpenProjectFile(workPath("Demo/Demo.hxp"), &tree);
    }
    TProject& project() { return *Tdm().Project(); }
    const QDateTime when{QDate(2026, 12, 13), QTime(9, 5, 7)};
    TMemoryTreeView tree;
};

TEST_F(ProjectBackupTest, OptionsChooseTheFolderAndTheirDefaultsAreKept)
{
    project().sCfgBackupOutputDir.clear();
    // With no output folder set, the plan falls back to the installation root plus Projects_Backup
    // and writes that back into the options; the archive name is the folder's base name, an
    // underscore, and the time as two-digit year, month, day, hour, minute and second.
    std::optional<TBackupJob> job = PlanBackup(project(), "/opt/v/", when);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->Folder, QDir::cleanPath(workPath("Demo")));
    EXPECT_EQ(job->ArchiveName, "Demo_261213_090507.7z");
    EXPECT_EQ(job->OutputDir, "/opt/v/Projects_Backup");
    EXPECT_EQ(project().sCfgBackupOutputDir, "/opt/v/Projects_Backup");

    project().bCfgBackupCurrent = false;
    // With the current project not chosen, the first entry of the semicolon-separated list,
    // trimmed, is archived; an empty list falls back to the root plus Projects and is stored back.
    project().sCfgDirsToBackup = " /srv/a ;/srv/b";
    EXPECT_EQ(PlanBackup(project(), "/opt/v/", when)->Folder, "/srv/a");
    project().sCfgDirsToBackup.clear();
    EXPECT_EQ(PlanBackup(project(), "/opt/v/", when)->ArchiveName, "Projects_261213_090507.7z");
    EXPECT_EQ(project().sCfgDirsToBackup, "/opt/v/Projects");

    project().bCfgBackupEnable = false;
    // Turning backups off yields no plan at all.
    EXPECT_FALSE(PlanBackup(project(), "/opt/v/", when));
}

TEST_F(ProjectBackupTest, ArchiveHoldsTheProjectWithoutBuildIntermediates)
{
    const QString archiver = QStandardPaths::findExecutable("7z");
    if (archiver.isEmpty())
        GTEST_SKIP() << "p7zip is not installed";
    for (const char* f : {"Demo.o", "Demo.d", "Demo.axf", "Demo.map", "sub/keep.o"})
        WriteTestFile(workPath(QStringLiteral("Demo/") + f), "x");
    project().sCfgBackupOutputDir = workPath("Backups");
    const TBackupJob job = *PlanBackup(project(), install->root(), when);
    qint64 pid = 0;
    ASSERT_TRUE(StartBackup(job, archiver, &pid));
    const QString archive = workPath("Backups/") + job.ArchiveName;
    // The archiver runs on its own: wait for it to leave.
    QElapsedTimer waited;
    waited.start();
    // Polls the process entry for the reported id every 20 ms, for at most 60 seconds.
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) && waited.elapsed() < 60000)
        QThread::msleep(20);
    QProcess list;
    list.start(archiver, {"l", "-ba", archive});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QString listing = QString::fromLocal8Bit(list.readAllStandardOutput());
    // Top-level build outputs are left out while sub/keep.o stays, and Demo.axf is gone from the
    // folder after the run.
    EXPECT_TRUE(listing.contains("Demo/Demo.hxp")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("Demo/sub/keep.o")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("Demo/Demo.o")) << listing.toStdString();
    EXPECT_FALSE(QFileInfo::exists(workPath("Demo/Demo.axf")));
}
