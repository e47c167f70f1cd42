// The render driver: step order and progress, the generated file set with
// its encodings, Velmaris.h, stable output, the output folder and the current
// folder, and what a missing template leaves behind.
#include "RenderFixture.h"

#include "project/uErrors.h"
#include "render/uRenderCommon.h"

#include <QDateTime>
#include <QDir>

namespace {

// The UTF-8 byte order mark; of the generated files only _dict.c, _dict.h and main.c are expected
// to start with it.
const QByteArray BOM("\xEF\xBB\xBF");

using Progress = std::vector<std::pair<int, int>>;

// Builds the progress a render is expected to report: the pairs (0,7), (1,7) up to (last,7). For
// example, progressUpTo(0) is the single call (0,7), and progressUpTo(7) is eight calls ending at
// (7,7).
Progress progressUpTo(int last)
{
    Progress p;
    for (int i = 0; i <= last; ++i)
        p.emplace_back(i, 7);
    return p;
}

} // namespace

TEST_F(RenderTest, ReportsSevenStepsAndWritesTheFileSetInItsEncodings)
{
    openProject();
    setFrames({"Main"});
    // A complete render reports every done count from 0 to 7, each with a total of 7.
    EXPECT_EQ(render(), progressUpTo(7));

    struct Case {
        const char* file;
        bool bom;
    };
    const Case cases[] = {
        {"makefile", false}, {"makefile.inc", false}, {"default.mk", false}, {"frames.mk", false},
        {"imagedata.c", false}, {"imagedata.h", false}, {"_dict.c", true}, {"_dict.h", true},
        {"main.c", true}, {"Velmaris.h", false},
    };
    // Each generated file must be non-empty and must end with CRLF, and must begin with the byte
    // order mark exactly when its case says so.
    for (const Case& c : cases) {
        const QByteArray b = bytes(c.file);
        EXPECT_FALSE(b.isEmpty()) << c.file;
        EXPECT_EQ(b.startsWith(BOM), c.bom) << c.file;
        EXPECT_TRUE(b.endsWith("\r\n")) << c.file;
    }
    // A project without pictures still gets both image files, each holding only a line break.
    EXPECT_EQ(bytes("imagedata.c"), "\r\n");
    EXPECT_EQ(bytes("imagedata.h"), "\r\n");
}

TEST_F(RenderTest, ADocumentWithoutFramesStillYieldsTheSharedFiles)
{
    openProject();
    EXPECT_EQ(render(), progressUpTo(7));
    // The shared files, including _frame0.c and _frame0.h, are written even when the document has
    // no frame at all.
    for (const char* f : {"_frame0.c", "_frame0.h", "_dict.c", "_dict.h", "main.c", "makefile", "default.mk", "frames.mk"})
        EXPECT_TRUE(QFileInfo::exists(projectPath(f))) << f;
}

TEST_F(RenderTest, VelmarisHeaderWrapsTheProfileBodyExpandedWithTheProfileNameOnly)
{
    // PANEL-Y uses the profile of PANEL-X, so the profile name is PANEL-X.
    systemIni().WriteString("EqDrivers", "PANEL-Y", "PANEL-X");
    openText(ProjectXml("  <Driver Name=\"PANEL-Y\" Orientation=\"Landscape\" />"));
    render();
    // The header's include and TOUCH line come from the profile that EqDrivers maps PANEL-Y to, so
    // the include names PANEL-X, not the driver name.
    EXPECT_EQ(lines("Velmaris.h"), QStringList({"#ifndef __VELMARIS_H", "#define __VELMARIS_H",
                                                "#include \"hmi_PANEL-X.h\"", "#define TOUCH \"\"", "#endif"}));
}

TEST_F(RenderTest, RenderingTwiceChangesNoByteAndNoTimeStamp)
{
    openProject("  <Files>\r\n    <File Name=\"Panel.hwd\" />\r\n    <File Name=\"user.c\" />\r\n  </Files>");
    setFrames({"Main", "Setup"});
    render();
    // The file list is taken after the first render, so the second render must produce exactly the
    // same names.
    const QStringList files = QDir(Tdm().ProjectDir()).entryList(QDir::Files);
    // Every file is dated a year back, so any file the second render writes again shows a new
    // modification time even if its bytes are the same.
    const QDateTime old = QDateTime::currentDateTime().addYears(-1);
    std::map<QString, QByteArray> first;
    for (const QString& f : files) {
        first[f] = bytes(f);
        QFile file(projectPath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    render();
    EXPECT_EQ(QDir(Tdm().ProjectDir()).entryList(QDir::Files), files);
    for (const QString& f : files) {
        EXPECT_EQ(bytes(f), first[f]) << f.toStdString();
        EXPECT_EQ(QFileInfo(projectPath(f)).lastModified(), old) << f.toStdString();
    }
}

TEST_F(RenderTest, TheCurrentFolderStaysAsItIsAndGetsNoFile)
{
    openProject();
    const QString before = work.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(before));
    ASSERT_TRUE(QDir::setCurrent(before));
    render();
    // The first check runs after a successful render; the second, after the removed template
    // below, covers a render that throws.
    EXPECT_EQ(QDir::currentPath(), QDir(before).canonicalPath());

    // Without the profile's main.c template the render throws EFileError; the current folder must
    // still be unchanged and hold no file.
    QFile::remove(profileFile("main.c"));
    EXPECT_THROW(render(), EFileError);
    EXPECT_EQ(QDir::currentPath(), QDir(before).canonicalPath());
    EXPECT_EQ(QDir(before).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Without a folder to write into nothing is written, wherever the current folder is.
TEST_F(RenderTest, AnOutputFolderThatDoesNotExistEndsTheRenderBeforeAnyStep)
{
    openProject();
    const QString current = work.path() + "/current";
    ASSERT_TRUE(QDir().mkpath(current));
    const TInFolder in(current);
    // Both an empty folder name and a path that does not exist must throw EFileError before any
    // progress call.
    for (const QString& folder : {QString(), work.path() + "/missing"}) {
        TRenderContext c = context();
        c.OutputFolder = folder;
        Progress calls;
        EXPECT_THROW(RenderProject(c, [&calls](int done, int total, const QString&) { calls.emplace_back(done, total); }),
                     EFileError)
            << folder.toStdString();
        EXPECT_EQ(calls, Progress()) << folder.toStdString();
    }
    // The missing output folder must not be created by the failed render.
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/missing"));
    EXPECT_EQ(QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RenderTest, AMissingTemplateEndsTheRenderAndLaterFilesKeepTheirContents)
{
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        int lastProgress;
        QStringList written, kept;
    };
    // Each case breaks one input and lists the files the render writes before failing and the
    // files it never reaches. Losing main.c stops after progress 6, leaving main.c and Velmaris.h
    // with their old contents. An unreadable listed resource (startup.c) stops after makefile,
    // with only (0,7) reported.
    const Case cases[] = {
        {"main.c missing", [this] { QFile::remove(profileFile("main.c")); }, 6,
         {"makefile", "default.mk", "frames.mk", "imagedata.c", "_dict.c", "_dict.h"}, {"main.c", "Velmaris.h"}},
        {"listed resource file missing",
         [this] { systemIni().WriteSectionLines("RenderResFiles", {"makefile", "startup.c", "makefile.inc"}); },
         0, {"makefile"}, {"makefile.inc", "default.mk", "frames.mk", "_dict.c", "main.c", "Velmaris.h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps the profile broken by the previous case from
        // affecting this one.
        TearDown();
        SetUp();
        openProject();
        // Each listed file is seeded with "previous", so a rewrite shows up as changed contents.
        for (const QString& f : c.written + c.kept)
            WriteTestFile(projectPath(f), "previous");
        c.breakIt();

        Progress calls;
        try {
            RenderProject(context(), [&calls](int done, int total, const QString&) { calls.emplace_back(done, total); });
            // ADD_FAILURE records the error without leaving the loop, so the progress and file
            // checks still run.
            ADD_FAILURE() << "the render must fail";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains("Cannot open file")) << e.Message().toStdString();
        }
        EXPECT_EQ(calls, progressUpTo(c.lastProgress));
        for (const QString& f : c.written)
            EXPECT_NE(bytes(f), "previous") << f.toStdString();
        for (const QString& f : c.kept)
            EXPECT_EQ(bytes(f), "previous") << f.toStdString();
    }
}

TEST_F(RenderTest, TargetNameIsTheFirstFrameDocumentWithoutFolderAndExtension)
{
    struct Case {
        const char* files;
        const char* target;
    };
    // The first .hwd file wins whatever the case of its extension, and only the last extension is
    // removed: "Panel.v2.HWD" gives "Panel.v2". Without any .hwd file the target name is empty.
    const Case cases[] = {
        {"<File Name=\"user.c\" /><File Name=\"Panel.v2.HWD\" /><File Name=\"Other.hwd\" />", "Panel.v2"},
        {"<File Name=\"user.c\" />", ""},
    };
    for (const Case& c : cases) {
        openProject(QStringLiteral("  <Files>%1</Files>").arg(c.files));
        EXPECT_EQ(TargetName(project()), QString(c.target)) << c.files;
    }
}
