// The Bottling example as a user first meets it: opened, saved back without
// a change, rendered into C, its ladder program compiled; the files the user
// owns stay as they were.
#include "CliFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

class CliBottlingTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        TTestInstall::copyFromSource("examples/Bottling", folder());
    }

    QString folder() const { return install.path("Projects/Bottling/"); }
    QString project() const { return folder() + "Bottling.hxp"; }
    QByteArray file(const QString& name) const { return ReadTestFile(folder() + name); }
    static QByteArray committed(const QString& name)
    {
        return ReadTestFile(TTestInstall::sourceDir() + "/examples/Bottling/" + name);
    }

    // Every file of the example as committed, by its path in the project folder.
    static std::map<QString, QByteArray> committedFiles()
    {
        std::map<QString, QByteArray> files;
        const QString base = TTestInstall::sourceDir() + "/examples/Bottling/";
        QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path.mid(base.size())] = ReadTestFile(path);
        }
        return files;
    }

    // Runs the program and expects it to succeed.
    TRun succeed(const QStringList& args)
    {
        const TRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
        return r;
    }
};

// The project file up to the information comment, which names the folder,
// the machine and the program's build.
QByteArray projectPart(const QByteArray& text)
{
    return text.left(text.indexOf("<!-- Information>"));
}

} // namespace

TEST_F(CliBottlingTest, OpensWithItsDevicesTagsAndProgram)
{
    const TRun r = succeed({"project-info", project()});
    for (const char* expected :
         {"Model: ZNT-7000", "Orientation: Landscape", "Files (3):", "Programs (1):\n  Bottling.ldx\n",
          "Connections (2):", "Devices (2):", "  LineIO: NEX_series NEX-DIO88 on TCP_192_168_10_20_502",
          "  TankIO: NEX_series NEX-AI8 on TCP_192_168_10_21_502", "Virtual tags (19):", "  [Recipes]\n",
          "Language support: English, font scaling on", "Pictures folder: [Pictures]"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(expected))) << expected << "\n" << r.out.toStdString();
}

// Saving the example through the model gives back the files as committed:
// they are in the form the program writes.
TEST_F(CliBottlingTest, SavesBackUnchanged)
{
    succeed({"resave", project()});
    succeed({"resave", folder() + "Bottling.hwd"});
    EXPECT_EQ(projectPart(file("Bottling.hxp")), projectPart(committed("Bottling.hxp")));
    EXPECT_EQ(file("Bottling.hwd"), committed("Bottling.hwd"));
}

// The render writes the generated files of the three frames, the tags and
// the program's files, and changes none of the files the user owns.
TEST_F(CliBottlingTest, RendersWithoutTouchingTheUsersFiles)
{
    const TRun r = succeed({"render", project()});
    EXPECT_TRUE(r.out.endsWith("Rendered " + folder() + "\n")) << r.out.toStdString();
    const QByteArray frames = file("frames.mk");
    for (const char* object : {"_frame0.o", "_Overview.o", "_Filler.o", "_Settings.o", "_dict.o", "ladder.o",
                               "imagedata.o", "bottling.o", "ladder_bottling_ldx.o"})
        EXPECT_TRUE(frames.contains(QByteArray("${TARGET}.axf: ") + object + "\r\n")) << object << "\n"
                                                                                     << frames.toStdString();
    EXPECT_TRUE(file("default.mk").startsWith("PORT=0\r\nTARGET=Bottling\r\n"));
    EXPECT_TRUE(file("_dict.c").contains("HVAR LineSpeed = {60, "));
    EXPECT_TRUE(file("_dict.c").contains("HVAR TankIO_AI0 = {"));
    EXPECT_TRUE(file("_dict.h").contains("#define MaxSpeed 120\r\n"));
    for (const auto& [name, bytes] : committedFiles())
        EXPECT_EQ(file(name), bytes) << name.toStdString();
}

// The ladder program finds every tag it names: the timer and the counter
// work on the project's tags.
TEST_F(CliBottlingTest, LadderProgramUsesTheProjectsTags)
{
    const TRun r = succeed({"ladder", folder() + "Bottling.ldx", "--project", project()});
    for (const char* expected : {"//@TON", "int iPT = VAR_VALUE(FillTime);", "//@CTU",
                                 "VAR_WRITE_DEVICE(BottleCount, iCV);", "VAR_VALUE(LineIO_DI3)",
                                 "VAR_WRITE_DEVICE(LineIO_DO4, "})
        EXPECT_TRUE(r.out.contains(QLatin1String(expected))) << expected << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}
