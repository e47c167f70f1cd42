// The installation's desktop entry and project file type: the entry starts
// the installed program with the file, and the desktop's own MIME database
// tool accepts the type and maps project files to it.
#include "TestInstall.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The installation tree that the install build writes under the source folder; the test reads the
// desktop entry and the MIME package from it.
const QString Installed = QStringLiteral(VELMARIS_SOURCE_DIR "/out/velmaris");

QString EntryValue(const QString& entry, const QString& key)
{
    // Finds the first line that starts with "key=" in the entry text and answers the rest of that
    // line, or an empty text when no line has the key; for example, the key Exec on the line
    // Exec="/p" %f gives "/p" %f.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

} // namespace

TEST(DesktopEntry, OpensProjectsWithTheInstalledProgram)
{
    const QString entryFile = Installed + "/share/applications/velmaris.desktop";
    if (!QFileInfo::exists(entryFile))
        GTEST_SKIP() << "install the program first (velmaris_install_tree build)";
    const QString entry = QString::fromUtf8(ReadTestFile(entryFile));
    const QString program = EntryValue(entry, "TryExec");
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    // Exec must start the same quoted program that TryExec names, with one file argument (%f).
    EXPECT_EQ(EntryValue(entry, "Exec"), "\"" + program + "\" %f");
    EXPECT_EQ(EntryValue(entry, "MimeType"), "application/x-velmaris-project;");
    // The entry's Icon name must have a scalable SVG in the installation's hicolor theme.
    EXPECT_TRUE(QFileInfo::exists(Installed + "/share/icons/hicolor/scalable/apps/" + EntryValue(entry, "Icon") + ".svg"));

    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    if (tool.isEmpty())
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    QTemporaryDir mime;
    QDir().mkpath(mime.filePath("packages"));
    ASSERT_TRUE(QFile::copy(Installed + "/share/mime/packages/velmaris.xml", mime.filePath("packages/velmaris.xml")));
    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(tool, {mime.path()});
    // Waits up to 60 seconds; with merged channels, the tool's error text becomes part of the
    // failure message.
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAll().toStdString();
    // Lines of globs2 have the form weight:type:pattern, so this match holds whatever weight the
    // package gives.
    EXPECT_TRUE(ReadTestFile(mime.filePath("globs2")).contains(":application/x-velmaris-project:*.hxp"));
}
