// The command-line verbs against hostile project folders: a full disk (a
// file-size limit on the child fails writes the same way), files of the wrong
// kind given as a project, and symbolic links that lead out of the folder.
// Nothing the user owns may be lost or written outside the project folder.
#include "CliFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>

namespace {

// Every entry below folder: a file's bytes, a link's target (links are not followed).
using TFolderState = std::map<QString, QByteArray>;

TFolderState folderState(const QString& folder)
{
    TFolderState state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString name = QDir(folder).relativeFilePath(fi.filePath());
        if (fi.isSymLink())
            state[name] = "-> " + fi.symLinkTarget().toUtf8();
        else
            state[name] = fi.isDir() ? QByteArray("(folder)") : ReadTestFile(fi.filePath());
    }
    return state;
}

QStringList changedEntries(const TFolderState& before, const TFolderState& after)
{
    QStringList changed;
    for (const auto& [name, bytes] : before)
        if (!after.count(name) || after.at(name) != bytes)
            changed << name;
    for (const auto& [name, bytes] : after)
        if (!before.count(name))
            changed << name + " (new)";
    return changed;
}

// In the child: writes beyond 64 bytes fail with EFBIG, as on a full disk.
// SIGXFSZ keeps its default action (ending the program): the program itself
// must ignore it to report the failure.
void limitFileSize()
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
}

class CliHostileFilesTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        TTestInstall::copyFromSource("examples/Demo", demoPath(QString()));
    }

public:  // the preparations of a table's cases use these too
    QString demoPath(const QString& name) const { return install.path("Projects/Demo/" + name); }
    QString outsidePath(const QString& name) const { return install.path("Outside/" + name); }

    // Replaces a file of the project by a link to a file outside the folder.
    void linkOutside(const QString& name, const QByteArray& outsideBytes)
    {
        WriteTestFile(outsidePath(name), outsideBytes);
        QFile::remove(demoPath(name));
        ASSERT_TRUE(QFile::link(outsidePath(name), demoPath(name)));
    }

protected:
    void expectFailure(const TRun& r, const QStringList& messageParts)
    {
        EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
        for (const QString& part : messageParts)
            EXPECT_TRUE(r.err.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << r.err.toStdString();
    }
};

TEST_F(CliHostileFilesTest, SavesOnAFullDiskFailAndKeepEveryOldFile)
{
    struct Case {
        const char* what;
        QStringList args;  // "%P" stands for the project folder
        QString failingFile;
        std::function<void(CliHostileFilesTest&)> prepare;
    };
    const auto withLegacySettings = [](CliHostileFilesTest& t) {
        WriteTestFile(t.demoPath("eth_cfg.hini"), "[EthernetController]\r\nIP=192.168.1.50\r\nDHCP=0\r\n");
        WriteTestFile(t.demoPath("Demo.hini"), "; the tag selection dialog's last scope\r\n[SelectVar]\r\nScope=2\r\n");
    };
    const auto rendered = [](CliHostileFilesTest& t) {
        WriteTestFile(t.demoPath("main.c"), "/* the previous main.c */");
        WriteTestFile(t.demoPath("default.mk"), "# the previous default.mk");
    };
    const Case cases[] = {
        {"project and backup", {"resave", "%P/Demo.hxp"}, "Demo.hxpb", {}},
        {"frame document", {"resave", "%P/Demo.hwd"}, "Demo.hwd", {}},
        {"generated file", {"render", "%P/Demo.hxp"}, "", rendered},
        {"companion INI", {"resave", "%P/Demo.hxp"}, "Demo.hini", withLegacySettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(demoPath(QString())).removeRecursively();
        TTestInstall::copyFromSource("examples/Demo", demoPath(QString()));
        WriteTestFile(demoPath("Demo.hxpb"), "the previous backup");
        QDir().mkpath(demoPath("[Pictures]"));
        if (c.prepare)
            c.prepare(*this);
        const TFolderState before = folderState(demoPath(QString()));
        QStringList args = c.args;
        args.replaceInStrings("%P", install.path("Projects/Demo"));

        const TRun r = run(args, QString(), limitFileSize);

        expectFailure(r, {"Cannot write file", "File too large", c.failingFile});
        EXPECT_FALSE(r.out.contains("Saved")) << r.out.toStdString();
        EXPECT_EQ(changedEntries(before, folderState(demoPath(QString()))), QStringList());
    }
}

TEST_F(CliHostileFilesTest, FilesThatHoldNoProjectAreRefusedUntouched)
{
    ASSERT_EQ(run({"resave", demoPath("Demo.hxp")}).exitCode, 0);  // a real backup to keep
    WriteTestFile(demoPath("Settings.hxp"), "<?xml version=\"1.0\"?>\r\n<xml>\r\n  <Settings Name=\"x\" />\r\n</xml>\r\n");
    WriteTestFile(demoPath("Network.hxp"), "[EthernetController]\r\nIP=10.0.0.1\r\n");
    struct Case {
        QString verb, file;
    };
    const Case cases[] = {
        {"resave", "Demo.ldx"},
        {"project-info", "Demo.ldx"},
        {"resave", "Settings.hxp"},
        {"render", "Settings.hxp"},
        {"resave", "Network.hxp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.verb + " " + c.file).toStdString());
        const TFolderState before = folderState(demoPath(QString()));
        const TRun r = run({c.verb, demoPath(c.file)});
        expectFailure(r, {"open project error!", c.file});
        EXPECT_EQ(changedEntries(before, folderState(demoPath(QString()))), QStringList());
    }
}

// A link whose target stays inside the project folder is written through.
TEST_F(CliHostileFilesTest, WritesNeverLeaveTheProjectFolderThroughALink)
{
    struct Case {
        const char* what;
        QString verb, argument, link;
        bool inside = false;  // the link leads to generated/<link> in the folder
    };
    const Case cases[] = {
        {"project file", "resave", "Demo.hxp", "Demo.hxp"},
        {"backup", "resave", "Demo.hxp", "Demo.hxpb"},
        {"frame document", "resave", "Demo.hwd", "Demo.hwd"},
        {"generated file", "render", "Demo.hxp", "main.c"},
        {"companion INI", "resave", "Demo.hxp", "Demo.hini"},
        {"generated file inside", "render", "Demo.hxp", "main.c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(demoPath(QString())).removeRecursively();
        QDir(outsidePath(QString())).removeRecursively();
        TTestInstall::copyFromSource("examples/Demo", demoPath(QString()));
        // Opening imports the legacy settings into the companion INI.
        WriteTestFile(demoPath("eth_cfg.hini"), "[EthernetController]\r\nIP=192.168.1.50\r\n");
        const QByteArray before = QFile::exists(demoPath(c.link)) ? ReadTestFile(demoPath(c.link)) : QByteArray("old");
        const QString target = c.inside ? demoPath("generated/" + c.link) : outsidePath(c.link);
        WriteTestFile(target, before);
        QFile::remove(demoPath(c.link));
        ASSERT_TRUE(QFile::link(c.inside ? "generated/" + c.link : target, demoPath(c.link)));
        const QByteArray backup = QFile::exists(demoPath("Demo.hxpb")) ? ReadTestFile(demoPath("Demo.hxpb")) : QByteArray();

        const TRun r = run({c.verb, demoPath(c.argument)});

        EXPECT_TRUE(QFileInfo(demoPath(c.link)).isSymLink());
        if (c.inside) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_NE(ReadTestFile(target), before);
            continue;
        }
        expectFailure(r, {c.link, "symbolic link"});
        EXPECT_EQ(ReadTestFile(target), before);
        if (c.link == "Demo.hxp") {  // refused before the backup is written
            EXPECT_EQ(QFile::exists(demoPath("Demo.hxpb")) ? ReadTestFile(demoPath("Demo.hxpb")) : QByteArray(), backup);
        }
    }
}

// Files linked to an endless device are refused by every reader instead of
// being read until the memory runs out (the child's address space is limited,
// so that such a read fails at once). Only verbs that read the linked file
// and never write it are used: a faulty writer could replace the device.
TEST_F(CliHostileFilesTest, ReadersRefuseFilesThatNeverEnd)
{
    struct Case {
        QString verb, file;  // file: the argument, linked to /dev/zero
    };
    const Case cases[] = {
        {"project-info", "Zero.hxp"},
        {"ladder", "Zero.ldx"},
        {"hwd-text", "Zero.hwd"},
    };
    // AddressSanitizer reserves terabytes of address space at start: a
    // sanitized program runs without the limit.
    const auto limitMemory = [] {
#ifndef __SANITIZE_ADDRESS__
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.verb + " " + c.file).toStdString());
        ASSERT_TRUE(QFile::link("/dev/zero", demoPath(c.file)));
        const TRun r = run({c.verb, demoPath(c.file)}, QString(), limitMemory);
        expectFailure(r, {c.file, "not a regular file"});
        QFile::remove(demoPath(c.file));
    }
}

TEST_F(CliHostileFilesTest, ProjectInfoChangesNothingOnDisk)
{
    // Everything that opening for editing would migrate, rename, create or
    // import, and a companion INI linked outside the folder.
    WriteTestFile(demoPath("Demo.ini"), "[EthernetController]\r\nIP=10.0.0.2\r\n");
    WriteTestFile(demoPath("eth_cfg.ini"), "[Cfg]\r\nIP=10.0.0.3\r\n");
    WriteTestFile(demoPath("eth_cfg.hini"), "[Cfg]\r\nIP=10.0.0.4\r\n");
    linkOutside("Demo.hini", "[EthernetController]\r\nIP=10.0.0.5\r\n");
    const TFolderState before = folderState(install.path("Projects"));
    const TFolderState outsideBefore = folderState(outsidePath(QString()));

    const TRun r = run({"project-info", demoPath("Demo.hxp")});

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Model: ")) << r.out.toStdString();
    EXPECT_EQ(changedEntries(before, folderState(install.path("Projects"))), QStringList());
    EXPECT_EQ(changedEntries(outsideBefore, folderState(outsidePath(QString()))), QStringList());
}

} // namespace
