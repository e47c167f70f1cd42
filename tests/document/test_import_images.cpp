// Picture files imported as library items of the pictures folder: the log,
// skipping and overwriting, PNG transparency, the formats read, and the
// failures that stop an import.
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uDrawingLib.h"
#include "document/uFlexPicture.h"
#include "document/uImportImages.h"
#include "project/uErrors.h"

#include <QDir>
#include <QImage>
#include <QProcess>

namespace {

class ImportImagesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        // The controls are registered here, before any test loads an item file back through
        // loadedPicture.
        DataModuleTest::SetUp();
        RegisterTestControls();
        // Each test imports into this Project folder under its work path; items land in its
        // "[Pictures]" subfolder and source pictures are made in "in".
        project = workPath("Project");
        QDir().mkpath(project);
    }
    // A picture of one colour saved by Qt in the format of its extension.
    QString picture(const QString& name, QSize size, QColor color, QImage::Format format = QImage::Format_RGB32)
    {
        // The default RGB32 format is opaque. Only the alpha-channel case passes ARGB32 to get
        // real transparency.
        QImage image(size, format);
        image.fill(color);
        const QString path = workPath("in/" + name);
        QDir().mkpath(workPath("in"));
        // QImage::save picks the file format from the extension. A failed save is reported without
        // stopping, and the path is still returned.
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
    // A picture of one colour made by netpbm: ppmmake piped into Converter.
    QString netpbm(const QString& name, const char* color, QSize size, const QStringList& converter)
    {
        QProcess make, convert;
        // The standard output of ppmmake feeds the standard input of the converter, and the
        // converter's output becomes the picture file.
        make.setStandardOutputProcess(&convert);
        const QString path = workPath("in/" + name);
        QDir().mkpath(workPath("in"));
        convert.setStandardOutputFile(path);
        // ppmmake takes the colour, then the width and height in pixels.
        make.start("ppmmake", {color, QString::number(size.width()), QString::number(size.height())});
        // The first entry of converter is the program and the rest are its arguments, e.g.
        // {"pnmtopng", "-transparent", color}.
        convert.start(converter.first(), converter.mid(1));
        EXPECT_TRUE(make.waitForFinished() && convert.waitForFinished());
        // A missing or failing netpbm tool shows up here with the name of the picture it was
        // making.
        EXPECT_EQ(convert.exitCode(), 0) << name.toStdString();
        return path;
    }
    // An 8 x 8 PNG whose one colour is its transparent colour.
    QString netpbmTransparentPng(const QString& name, const char* color)
    {
        // The same colour fills the picture and is named as the transparent colour, so every pixel
        // matches the key.
        return netpbm(name, color, {8, 8}, {"pnmtopng", "-transparent", color});
    }
    // Item files keep the picture's base name with the .hwd extension, inside the project's
    // "[Pictures]" folder.
    QString target(const QString& name) const { return project + "/[Pictures]/" + name; }
    // Lines reach the callback in import order and are collected as they come. Existing items are
    // skipped unless the caller asks for ioOverwrite.
    QStringList import(const QStringList& files, TImportOutput output = ioSkipExistent)
    {
        QStringList log;
        ImportImages(files, project, "[Pictures]", output, [&](const QString& line) { log << line; });
        return log;
    }
    // The picture of an item file, which must be a group holding just it.
    TFlexPicture* loadedPicture(TDrawingLib& lib, const QString& file)
    {
        lib.LoadFromFile(file);
        // A wrong top-level count returns null, so the caller's ASSERT_NE stops the case instead
        // of dereferencing.
        if (lib.ActiveLibItem()->Count() != 1)
            return nullptr;
        TFlexControl* group = lib.ActiveLibItem()->Control(0);
        EXPECT_EQ(group->ClassName(), "TFlexGroup");
        EXPECT_EQ(group->Count(), 1);
        // dynamic_cast yields null when the group's only child is not a TFlexPicture.
        return group->Count() == 1 ? dynamic_cast<TFlexPicture*>(group->Control(0)) : nullptr;
    }

    QString project;
};

TEST_F(ImportImagesTest, ItemIsAGroupWithOnePictureOfThePicturesSize)
{
    struct Case {
        const char* file;
        QSize size;
    };
    // GIF pictures come from netpbm: Qt reads them but does not write them.
    const std::vector<Case> cases{
        {"Lamp.png", {12, 7}}, {"Tank.bmp", {30, 40}}, {"Photo.jpg", {16, 16}},
        {"Anim.gif", {5, 9}},  {"Icon.ico", {32, 32}}, {"Two.dots.png", {3, 4}},
    };
    // GIF cases go through netpbm and every other case through Qt, both in pure blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString(c.file).endsWith(".gif")
                                 ? netpbm(c.file, "rgb:00/00/ff", c.size, {"ppmtogif"})
                                 : picture(c.file, c.size, QColor(0, 0, 255));
        // completeBaseName drops only the last extension, so "Two.dots.png" becomes
        // "Two.dots.hwd".
        const QString item = target(QFileInfo(c.file).completeBaseName() + ".hwd");
        const QStringList log = import({file});
        // PNG imports log a fourth line about transparency, so only the first three are compared
        // here.
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log.mid(0, 3), QStringList({"", "Read: " + file, "Write: " + item}));

        TDrawingLib lib;
        TFlexPicture* pic = loadedPicture(lib, item);
        ASSERT_NE(pic, nullptr);
        // Document units are 1000 per pixel, so a 12 x 7 picture spans 12000 x 7000 units from the
        // origin, and its group matches it exactly.
        EXPECT_EQ(pic->DocRect(), QRect(0, 0, c.size.width() * 1000, c.size.height() * 1000));
        EXPECT_EQ(pic->Parent()->DocRect(), pic->DocRect());
        EXPECT_EQ(pic->Image().size(), c.size);
        const QColor color = pic->Image().pixelColor(1, 1);
        // The colour is checked with a margin because JPEG is lossy.
        EXPECT_TRUE(color.blue() > 240 && color.red() < 16) << "the picture's colour survives";
        // The library's width is in pixels, not document units.
        EXPECT_EQ(lib.Width(), c.size.width());
    }
}

TEST_F(ImportImagesTest, ExistingItemIsSkippedOrOverwritten)
{
    struct Case {
        TImportOutput output;
        const char* verb;
        QSize second;  // the item's size after the second import
    };
    const std::vector<Case> cases{
        {ioSkipExistent, "Skip: ", {4, 3}},
        {ioOverwrite, "Overwrite: ", {6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        // The project is removed so the first import of each case always writes a new item.
        QDir(project).removeRecursively();
        const QString item = target("Lamp.hwd");
        const QString file = picture("Lamp.png", {4, 3}, Qt::red);
        import({file}, c.output);
        const QByteArray first = ReadTestFile(item);

        // The same path is overwritten with a picture of another size, so the second import reads
        // new content under the old name.
        picture("Lamp.png", {6, 2}, Qt::green);
        const QStringList log = import({file}, c.output);
        EXPECT_EQ(log.mid(0, 3), QStringList({"", "Read: " + file, c.verb + item}));
        TDrawingLib lib;
        lib.LoadFromFile(item);
        // Skipping keeps the first 4 x 3 item, while overwriting gives the new 6 x 2 one.
        EXPECT_EQ(QSize(lib.Width(), lib.Height()), c.second);
        if (c.output == ioSkipExistent) {
            // When skipped, the item file is byte for byte the one the first import wrote.
            EXPECT_EQ(ReadTestFile(item), first);
        }
    }
}

TEST_F(ImportImagesTest, PngTransparencyIsLoggedAndASingleColourBecomesTheMask)
{
    struct Case {
        const char* name;
        std::function<QString()> make;
        const char* logged;
        bool masked;
        // The colour is laid out with red in the low byte. rgb:00/80/ff has red 00, green 80 and
        // blue ff, so it reads 0xFF8000.
        qint32 maskColor;  // 0x00BBGGRR
    };
    const std::vector<Case> cases{
        {"opaque", [&] { return picture("Opaque.png", {8, 8}, QColor(0, 128, 255)); }, "PNG: No Transparency.", false, 0},
        {"one colour", [&] { return netpbmTransparentPng("Key.png", "rgb:00/80/ff"); }, "PNG: Use Transparent Color.",
         true, 0xFF8000},
        {"alpha channel",
         [&] { return picture("Alpha.png", {8, 8}, QColor(0, 128, 255, 100), QImage::Format_ARGB32); },
         "PNG: Skip Alpha Channel. (Not supported)", false, 0},
        {"upper-case extension", [&] { return netpbmTransparentPng("KEY2.PNG", "rgb:ff/00/ff"); },
         "PNG: Use Transparent Color.", true, 0xFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.make();
        const QString item = target(QFileInfo(file).completeBaseName() + ".hwd");
        // ioOverwrite makes each case write its item. The PNG line always comes after the Write
        // line.
        EXPECT_EQ(import({file}, ioOverwrite), QStringList({"", "Read: " + file, "Write: " + item, c.logged}));

        TDrawingLib lib;
        TFlexPicture* pic = loadedPicture(lib, item);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->Picture()->IsMasked(), c.masked);
        if (c.masked) {
            EXPECT_EQ(pic->Picture()->TransparentColor(), c.maskColor);
        }
        // The stored bitmap is opaque and keeps the colours; only the mask makes pixels transparent.
        const QImage stored = DecodeGraphic(pic->Picture()->GraphicData());
        // The raw stored bitmap is fully opaque even in masked cases. Alpha 0 appears only once
        // DecodePicture applies the mask.
        EXPECT_EQ(qAlpha(stored.pixel(3, 3)), 255);
        EXPECT_EQ(DecodePicture(pic->Picture()).pixelColor(3, 3).alpha(), c.masked ? 0 : 255);
    }
}

TEST_F(ImportImagesTest, OtherFormatsLogNoPngLines)
{
    const QString file = picture("Photo.bmp", {4, 4}, Qt::white);
    const QStringList log = import({file});
    // A non-PNG import logs exactly the three lines, with nothing after Write.
    EXPECT_EQ(log, QStringList({"", "Read: " + file, "Write: " + target("Photo.hwd")}));
}

TEST_F(ImportImagesTest, FilesGoFromLastToFirstAndAFailureStopsKeepingWhatWasWritten)
{
    const QString good = picture("Good.png", {2, 2}, Qt::red);
    // Missing.png is never created.
    const QString missing = workPath("in/Missing.png");
    const QString broken = workPath("in/Broken.png");
    // The file starts with a genuine PNG signature but has no image data after it, so it gets past
    // reading and fails later.
    WriteTestFile(broken, "\x89PNG\r\n\x1a\nnot really a picture");
    const QString first = picture("First.png", {2, 2}, Qt::red);

    QStringList log;
    try {
        // The files are handled from the last to the first: Good, then Missing, then Broken, and
        // First is never reached.
        ImportImages({first, broken, missing, good}, project, "[Pictures]", ioSkipExistent,
                     [&](const QString& line) { log << line; });
        ADD_FAILURE() << "the broken picture stops the import";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(broken)) << e.what();
    }
    // Each file opens with an empty line. A missing file logs only "Not found", and Broken logs
    // its Write line even though its item is not left on disk.
    EXPECT_EQ(log, QStringList({"", "Read: " + good, "Write: " + target("Good.hwd"), "PNG: No Transparency.",
                                "", "Not found: " + missing,
                                "", "Read: " + broken, "Write: " + target("Broken.hwd")}));
    EXPECT_TRUE(QFile::exists(target("Good.hwd")));
    EXPECT_FALSE(QFile::exists(target("Broken.hwd")));
    EXPECT_FALSE(QFile::exists(target("First.hwd"))) << "nothing after the failure";
}

TEST_F(ImportImagesTest, AFailedWriteStopsWithTheWritersError)
{
    const QString file = picture("Lamp.png", {2, 2}, Qt::red);
    // A folder in the way of the item file.
    QDir().mkpath(target("Lamp.hwd"));
    EXPECT_THROW(import({file}, ioOverwrite), EFileError);
    // The failed write leaves the directory in place.
    EXPECT_TRUE(QFileInfo(target("Lamp.hwd")).isDir());
}

TEST(ImportImages, TargetAndUnits)
{
    // Only the last extension is replaced, whatever its case: "Lamp.old.PNG" becomes
    // "Lamp.old.hwd".
    EXPECT_EQ(ImportTargetPath("/p/Proj", "[Pictures]", "/x/y/Lamp.old.PNG"), "/p/Proj/[Pictures]/Lamp.old.hwd");
    // Backslashes in the folder name become slashes.
    EXPECT_EQ(ImportTargetPath("/p/Proj", "Pics\\Icons", "Lamp.png"), "/p/Proj/Pics/Icons/Lamp.hwd");

    struct Case {
        qint64 pixels;
        std::optional<qint32> units;
    };
    const std::vector<Case> cases{
        {0, 0}, {640, 640000}, {2147483, 2147483000}, {2147484, std::nullopt}, {qint64(1) << 40, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        if (c.units)
            EXPECT_EQ(PixelsToUnits(c.pixels), *c.units);
        else
            EXPECT_THROW(PixelsToUnits(c.pixels), EIntOverflow);
    }
}

} // namespace
