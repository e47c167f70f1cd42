// The library's groups and items on disk, and items saved as bitmaps.
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uDrawingLib.h"
#include "document/uImportImages.h"
#include "document/uLibraryFolders.h"
#include "project/uErrors.h"

#include <QDir>
#include <QImage>

namespace {

class LibraryFoldersTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterTestControls();
    }
    // Reduces each path to its file name, e.g. "<work>/group/Arrow.hwd" becomes "Arrow.hwd", so
    // expected lists need not spell out the work directory.
    QStringList names(const QStringList& files) const
    {
        QStringList result;
        for (const QString& f : files)
            result << QFileInfo(f).fileName();
        return result;
    }
};

TEST_F(LibraryFoldersTest, GroupsAreTheImagesSubfoldersWithDefaultAndThePicturesFolder)
{
    struct Case {
        const char* name;
        QStringList folders;  // made under Images before listing
        bool project;
        QStringList groups;
    };
    // Each case gives the folders to create and the groups expected: "[Pictures]" comes first when
    // a project folder is given, the rest sort ignoring letter case, and "default" appears once
    // even when created twice or not at all.
    const std::vector<Case> cases{
        {"empty installation", {}, false, {"default"}},
        {"with a project", {}, true, {"[Pictures]", "default"}},
        {"sorted ignoring case", {"buttons", "Arrows", "Zeta", "default"}, true,
         {"[Pictures]", "Arrows", "buttons", "default", "Zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own Images folder, named after the case, so folders made by one case
        // never show up in the next.
        const QString images = workPath(QString("Images-%1").arg(c.name));
        for (const QString& f : c.folders)
            QDir().mkpath(images + "/" + f);
        // A loose file beside the folders checks that only directories become groups.
        WriteTestFile(images + "/loose.hwd", "a file is no group");
        const TLibraryFolders folders{images, c.project ? workPath("Project/[Pictures]") : QString()};
        EXPECT_EQ(folders.Groups(), c.groups);
        // In the first two cases nothing made "default" beforehand, so building TLibraryFolders
        // must have created the directory.
        EXPECT_TRUE(QFileInfo(images + "/default").isDir());
        EXPECT_EQ(folders.GroupDir("default"), images + "/default");
        EXPECT_EQ(folders.GroupDir("[Pictures]"), folders.PicturesDir);
        // A group name that climbs out of Images resolves to an empty path rather than to a
        // directory elsewhere.
        EXPECT_EQ(folders.GroupDir("../elsewhere"), QString());
    }
}

TEST_F(LibraryFoldersTest, FifthGroupIsChosenFirstWhenItExists)
{
    // Pairs of group count and chosen index: index 4, the fifth group, once there are at least
    // five groups, otherwise index 0.
    const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 0}, {4, 0}, {5, 4}, {9, 4}};
    for (const auto& [count, chosen] : cases)
        EXPECT_EQ(InitialLibraryGroup(count), chosen) << count;
}

TEST_F(LibraryFoldersTest, ItemsAreTheDrawingFilesSortedByName)
{
    const QString dir = workPath("group");
    // Only regular files ending in .hwd count, in either letter case: "Zip.HWD.bak", "notes.txt"
    // and the directory "folder.hwd" are left out, and the rest sort ignoring case.
    for (const char* name : {"lamp.hwd", "Arrow.hwd", "Zip.HWD.bak", "Tank.hwd", "notes.txt"})
        WriteTestFile(dir + "/" + name, "x");
    QDir().mkpath(dir + "/folder.hwd");
    EXPECT_EQ(names(LibraryItemFiles(dir)), QStringList({"Arrow.hwd", "lamp.hwd", "Tank.hwd"}));
    // Results are full paths inside the folder, not bare names.
    EXPECT_EQ(LibraryItemFiles(dir).first(), dir + "/Arrow.hwd");
    // A missing folder and an empty path both give an empty list rather than an error.
    EXPECT_TRUE(LibraryItemFiles(workPath("missing")).isEmpty());
    EXPECT_TRUE(LibraryItemFiles(QString()).isEmpty());
}

TEST_F(LibraryFoldersTest, DescriptionGivesSizeAndWholeKilobytes)
{
    // Bytes round up to whole kilobytes: 1 byte gives 1 KB, 2048 gives 2 and 2049 gives 3, while 0
    // stays 0.
    EXPECT_EQ(LibraryItemDescription(80, 40, 0), "Size: 80x40, 0 KB");
    EXPECT_EQ(LibraryItemDescription(80, 40, 1), "Size: 80x40, 1 KB");
    EXPECT_EQ(LibraryItemDescription(7, 3, 2048), "Size: 7x3, 2 KB");
    EXPECT_EQ(LibraryItemDescription(7, 3, 2049), "Size: 7x3, 3 KB");
}

TEST_F(LibraryFoldersTest, ItemIsSavedAsABitmapOfItsOwnSize)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // One blue pixel in the bottom-right corner makes a flipped or cropped bitmap fail the pixel
    // checks.
    image.setPixel(5, 3, qRgb(0, 0, 255));
    QDir().mkpath(workPath("lib"));
    QDir().mkpath(workPath("out"));
    SavePictureItemFile(workPath("lib/Lamp.hwd"), image);

    const QString written = SaveLibItemBitmap(workPath("lib/Lamp.hwd"), workPath("out"));
    // The bitmap takes the item's base name with a .bmp extension, in the output folder.
    EXPECT_EQ(written, workPath("out/Lamp.bmp"));
    const QImage bitmap(written, "BMP");
    ASSERT_EQ(bitmap.size(), QSize(6, 4));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(5, 3), qRgb(0, 0, 255));

    // A document with nothing in it cannot become a bitmap: the call throws and leaves no file
    // behind.
    WriteTestFile(workPath("lib/Broken.hwd"), "document D\r\nend\r\n");
    EXPECT_THROW(SaveLibItemBitmap(workPath("lib/Broken.hwd"), workPath("out")), Exception);
    EXPECT_FALSE(QFile::exists(workPath("out/Broken.bmp")));
}

} // namespace
