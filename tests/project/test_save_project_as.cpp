// "Save Project As" on a copy of the Bottling example: which folders are
// refused, and what the new folder holds.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uSaveProjectAs.h"

#include <QDir>
#include <QFileInfo>

// Copies the Bottling example from the source tree into the work folder and opens that copy. The
// tests therefore change only the copy, never the installed example.
class SaveProjectAsTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // An ASSERT in SetUp ends the test when the copy fails, before a missing project could be
        // opened.
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
        OpenProjectFile(workPath("Bottling/Bottling.hxp"), &tree);
    }
    // An in-memory tree view that the opened project fills with its nodes.
    TMemoryTreeView tree;
};

TEST_F(SaveProjectAsTest, RefusesItsOwnFolderAFolderInsideItAndAnExistingOne)
{
    QDir().mkpath(workPath("Taken"));
    // A folder is refused when it is the project's own folder (with or without a trailing slash),
    // the Copy folder under it, or a folder that already exists, like Taken.
    const struct {
        const char* folder;
        bool refused;
    } cases[] = {
        {"Bottling", true}, {"Bottling/", true},   {"Bottling/Copy", true}, {"Taken", true},
        {"Copy", false},    {"Bottling/a/b", false}, {"Other/Copy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveProjectAsRefused(workPath("Bottling"), workPath(c.folder)), c.refused) << c.folder;
}

TEST_F(SaveProjectAsTest, CopiesTheProjectUnderTheNewName)
{
    // Returns the path of the new .hxp file, which is named after the new project inside the new
    // folder.
    const QString project = CopyProjectAs(*Tdm().Project(), {"Overview", "Filler", "Settings"}, workPath("Line2"), "Line2");
    EXPECT_EQ(project, workPath("Line2/Line2.hxp"));
    const QDir to(workPath("Line2"));
    // The .hxp, .hwd and .ldx files take the new name, while sources and headers keep theirs. No
    // file under the old name may stay.
    for (const char* file : {"Line2.hxp", "Line2.hwd", "Line2.ldx", "bottling.c", "bottling.h", "__settings.h"})
        EXPECT_TRUE(to.exists(file)) << file;
    EXPECT_FALSE(to.exists("Bottling.hwd"));
    EXPECT_FALSE(to.exists("Bottling.ldx"));
    // The [Pictures] folder must hold the same file names as the original.
    EXPECT_EQ(QDir(workPath("Bottling/[Pictures]")).entryList(QDir::Files),
              QDir(workPath("Line2/[Pictures]")).entryList(QDir::Files));
    const QByteArray text = ReadTestFile(project);
    // The new project file starts with the UTF-8 byte order mark, and its file references name the
    // renamed files.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.contains("<File Name=\"Line2.hwd\" />"));
    EXPECT_TRUE(text.contains("Name=\"Line2.ldx\""));
    EXPECT_FALSE(text.contains("Bottling.hwd"));

    // The copy opens as a project of its own.
    TMemoryTreeView other;
    // A second tree view opens the copy on its own. The open project's name is then the copy's
    // path.
    OpenProjectFile(project, &other);
    EXPECT_EQ(Tdm().ProjectName(), project);
}

TEST_F(SaveProjectAsTest, ATargetFileThatExistsStopsTheCopy)
{
    WriteTestFile(workPath("Line3/bottling.c"), "int mine;\n");
    // A file already in the target folder makes the copy throw EFileError, and that file keeps its
    // contents.
    EXPECT_THROW(CopyProjectAs(*Tdm().Project(), {}, workPath("Line3"), "Line3"), EFileError);
    EXPECT_EQ(ReadTestFile(workPath("Line3/bottling.c")), "int mine;\n");
}
