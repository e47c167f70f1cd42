// The installation's 7z launcher hands everything to p7zip.
#include "ToolRefusal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// LAUNCHER_7Z_PROGRAM comes from the build and, since it goes through QStringLiteral, must be a
// string literal.
const QString kLauncher = QStringLiteral(LAUNCHER_7Z_PROGRAM);

TEST(ArchiverLauncher, ArchivesAFolderAndListsItBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("My Project/sub"));
    // A folder name with a space and a nested subfolder; each file holds its own name fifty times
    // so neither is empty.
    for (const char* name : {"My Project/demo.hxp", "My Project/sub/frame.hwd"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(name).repeated(50));
    }

    // Run inside the temporary folder, so the archive and the paths stored in it are relative to
    // that folder.
    const TProgramRun add = RunProgram(kLauncher, {"a", "backup.7z", "My Project"}, dir.path());
    ASSERT_TRUE(add.Finished);
    ASSERT_EQ(add.ExitCode, 0) << add.Out.constData() << add.Err.constData();
    ASSERT_TRUE(QFile::exists(dir.filePath("backup.7z")));

    // "-slt" gives the technical listing with one "Path = " line per entry, which the checks below
    // match.
    const TProgramRun list = RunProgram(kLauncher, {"l", "-slt", "backup.7z"}, dir.path());
    ASSERT_EQ(list.ExitCode, 0) << list.Err.constData();
    EXPECT_TRUE(list.Out.contains("Path = My Project/demo.hxp")) << list.Out.constData();
    EXPECT_TRUE(list.Out.contains("Path = My Project/sub/frame.hwd")) << list.Out.constData();
}

// Listing an archive that does not exist must end normally with a non-zero code rather than a
// crash or a zero.
TEST(ArchiverLauncher, PassesFailuresThrough)
{
    QTemporaryDir dir;
    const TProgramRun run = RunProgram(kLauncher, {"l", "missing.7z"}, dir.path());
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
}

} // namespace
