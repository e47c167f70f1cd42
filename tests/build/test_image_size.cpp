// The size report of a wrapped image: the report's lines for the flash sizes
// of the models, the limits of both flashes, the locale's number format, and
// the inputs read from a built project.
#include "../project/ProjectTestFixture.h"
#include "CaseName.h"

#include "build/uImageSize.h"
#include "render/uRenderContext.h"

namespace {

// Fixes the grouping separator of the expected texts regardless of the machine's locale.
const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);
const QString Success = QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully.");

// A wrapped image: the wrapper's 16 bytes, the program and the pictures.
TImageSizes Image(qint64 program, qint64 pictures, int externalMB = 16, int backup = 0, int userFlashBlocks = 0)
{
    // Field order: whole image size, pictures, external flash in MB, backup flag, user flash
    // blocks. The report takes the program as the image less 16 less the pictures.
    return {16 + program + pictures, pictures, externalMB, backup, userFlashBlocks};
}

} // namespace

// Flash#1 is 1008 KB, which is 1,032,192 bytes, so a 300,000-byte program leaves 732,192. Flash#2
// is 16 MB less 2 MB, which is 14,680,064 bytes, so 1,000,000 bytes of pictures leave 13,680,064.
TEST(ImageSizeReport, OfASixteenMegabyteModel)
{
    EXPECT_EQ(ImageSizeReport(Image(300000, 1000000), UsEnglish),
              QStringList({"", "------------------",
                           "Flash#1 Size: 1008 KB ",
                           "Program Size: 300,000 bytes",
                           "Free Space  : 732,192 bytes",
                           "", "------------------",
                           "Flash#2 Size: 14 MB",
                           "Images Size : 1,000,000 bytes",
                           "User flash  : 0 bytes",
                           "Free Space  : 13,680,064 bytes",
                           "------------------", "",
                           Success}));
}

// The backup takes 16 KB of Flash#1: 992 KB is 1,015,808 bytes, and less 500,000 that leaves
// 515,808. Flash#2 is 62 MB, which is 65,011,712 bytes. Four user-flash blocks of 4,096 bytes are
// 16,384, so with 2,000,000 bytes of pictures 62,995,328 remain.
TEST(ImageSizeReport, OfASixtyFourMegabyteModelWithBackupAndUserFlash)
{
    EXPECT_EQ(ImageSizeReport(Image(500000, 2000000, 64, 1, 4), UsEnglish),
              QStringList({"", "------------------",
                           "Flash#1 Backup Params: 16 KB",
                           "Flash#1 Size: 992 KB ",
                           "Program Size: 500,000 bytes",
                           "Free Space  : 515,808 bytes",
                           "", "------------------",
                           "Flash#2 Size: 62 MB",
                           "Images Size : 2,000,000 bytes",
                           "User flash  : 16,384 bytes",
                           "Free Space  : 62,995,328 bytes",
                           "------------------", "",
                           Success}));
}

namespace {

struct TReportCase {
    const char* Name;
    TImageSizes Sizes;
    QLocale Locale;
    QStringList Lines;  // found in the report in this order; the last one ends it
};

// At the limits, a program of exactly 1008 KB leaves 0 free and passes, while one byte more leaves
// -1 and fails. The same holds at 992 KB with backup, and for pictures beside the user flash. With
// both files missing, the program is -1 - 16 - (-1) = -16, so Flash#1 shows 1,032,208 free and
// Flash#2 14,680,065.
const TReportCase ReportCases[] = {
    {"ProgramFillsTheFlash", Image(1008 * 1024, 0), UsEnglish, {"Free Space  : 0 bytes", Success}},
    {"ProgramOneByteTooLarge", Image(1008 * 1024 + 1, 0), UsEnglish,
     {"Program Size: 1,032,193 bytes", "Free Space  : -1 bytes", "Error! Program size is too large."}},
    {"ProgramTooLargeWithBackup", Image(992 * 1024 + 1, 0, 16, 1), UsEnglish,
     {"Flash#1 Size: 992 KB ", "Free Space  : -1 bytes", "Error! Program size is too large."}},
    // The user flash is taken from the external flash before the pictures.
    {"PicturesFillTheFlashBesideTheUserFlash", Image(100, 14 * 1024 * 1024 - 2 * 4096, 16, 0, 2), UsEnglish,
     {"User flash  : 8,192 bytes", "Free Space  : 0 bytes", Success}},
    {"PicturesOneByteTooLarge", Image(100, 14 * 1024 * 1024 - 2 * 4096 + 1, 16, 0, 2), UsEnglish,
     {"Free Space  : -1 bytes", "Error! Image size is too large."}},
    {"BothTooLarge", Image(1008 * 1024 + 1, 14 * 1024 * 1024 + 1), UsEnglish,
     {"Error! Program size is too large.", "Error! Image size is too large."}},
    // A missing file counts as -1 bytes.
    {"FilesMissing", {-1, -1, 16, 0, 0}, UsEnglish,
     {"Program Size: -16 bytes", "Free Space  : 1,032,208 bytes", "Images Size : -1 bytes", "Free Space  : 14,680,065 bytes",
      Success}},
    {"GermanNumbers", Image(2000000, 1000000), QLocale(QLocale::German, QLocale::Germany),
     {"Program Size: 2.000.000 bytes", "Free Space  : -967.808 bytes", "Images Size : 1.000.000 bytes",
      "Error! Program size is too large."}},
    // The C locale groups too.
    {"CNumbers", Image(2000000, 1000000), QLocale::c(), {"Program Size: 2,000,000 bytes", "Free Space  : -967,808 bytes", "Error! Program size is too large."}},
};

class ReportCase : public ::testing::TestWithParam<TReportCase> {};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const TReportCase& c, std::ostream* os) { *os << c.Name; }

} // namespace

TEST_P(ReportCase, HasItsLines)
{
    const TReportCase& c = GetParam();
    const QStringList report = ImageSizeReport(c.Sizes, c.Locale);
    // Each line is searched from just past the previous match, so the listed lines must appear in
    // this order, though other lines may lie between them.
    qsizetype at = 0;
    for (const QString& line : c.Lines) {
        at = report.indexOf(line, at);
        ASSERT_GE(at, 0) << line.toStdString() << "\n" << report.join('\n').toStdString();
        ++at;
    }
    // The last listed line must also be the report's last: the success line or the final error.
    EXPECT_EQ(report.last(), c.Lines.last());
}

// TNamedCase is passed as the name generator of the instances.
INSTANTIATE_TEST_SUITE_P(ImageSizeReport, ReportCase, ::testing::ValuesIn(ReportCases), TNamedCase());

namespace {

class ImageSizesOfAProject : public ProjectTest {};

} // namespace

// The sizes of the wrapped image and the pictures in the project folder, the
// model's external flash and the project's settings.
TEST_F(ImageSizesOfAProject, AreReadFromTheFolderTheProfileAndTheProject)
{
    // The backup flag is set in the project's .hini file.
    WriteTestFile(workPath("P/P.hini"), "[System]\r\nBackupParams=1\r\n");
    // The project names the driver that yields 64 MB of external flash and asks for three
    // user-flash blocks.
    openText(ProjectXml("  <Driver Name=\"ZNT-7000-64\" Orientation=\"Landscape\" />\r\n"
                        "  <Configuration>\r\n    <UserFlash Size=\"3\" />\r\n  </Configuration>"));
    // ReadImageSizes looks in the render context's output folder, so the files are written there.
    const TRenderContext context = MakeRenderContext(Tdm(), nullptr);
    // The wrapped image "<target>.bix" gives ImageSize, and imgd.bin gives the pictures' size.
    WriteTestFile(context.OutputFolder + "Plant.bix", QByteArray(1234, 'x'));
    WriteTestFile(context.OutputFolder + "imgd.bin", QByteArray(200, 'p'));

    const TImageSizes sizes = ReadImageSizes(context, "Plant");
    EXPECT_EQ(sizes.ImageSize, 1234);
    EXPECT_EQ(sizes.PicturesSize, 200);
    EXPECT_EQ(sizes.ExternalFlashMB, 64);
    EXPECT_EQ(sizes.BackupParams, 1);
    EXPECT_EQ(sizes.UserFlashBlocks, 3);

    QFile::remove(context.OutputFolder + "imgd.bin");
    // A missing pictures file gives -1, and so does a target name without its image.
    EXPECT_EQ(ReadImageSizes(context, "Plant").PicturesSize, -1);
    EXPECT_EQ(ReadImageSizes(context, "Other").ImageSize, -1);
}
