// The program's command-line verbs on the example project and on documents.
#include "CliFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CliTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        TTestInstall::copyFromSource("examples/Demo", install.path("Projects/Demo"));
        demo = install.path("Projects/Demo/Demo.hxp");
    }

    QString demo;
};

TEST_F(CliTest, VersionNamesTheProductAndEdition)
{
    const TRun r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Velmaris STD ")) << r.out.toStdString();
}

TEST_F(CliTest, HelpListsEveryCommandWithItsArguments)
{
    const TRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* call : {"--version", "resave <project.hxp>|<frames.hwd>", "render <project.hxp>",
                             "build [--json] <project.hxp>", "batchbuild <project.hxp>",
                             "ladder <file.ldx> [--project <project.hxp>]", "project-info <project.hxp>",
                             "hwd-text <frames.hwd>", "hwd-convert --binary|--text <in.hwd> <out.hwd>"})
        EXPECT_TRUE(r.out.contains(QStringLiteral("\n  %1\n      ").arg(QLatin1String(call)))) << call;
    const TRun unknown = run({"--hlep"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("velmaris --help")) << unknown.err.toStdString();
}

TEST_F(CliTest, ResaveIsStableAndWritesTheBackup)
{
    TRun r = run({"resave", demo});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray first = ReadTestFile(demo);
    r = run({"resave", demo});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadTestFile(demo), first);
    EXPECT_EQ(ReadTestFile(install.path("Projects/Demo/Demo.hxpb")), first);
    EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n"));
    EXPECT_TRUE(QFileInfo(install.path("Projects/Demo/[Pictures]")).isDir());
}

TEST_F(CliTest, ProjectInfoSummarisesTheProject)
{
    const TRun r = run({"project-info", demo});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* expected : {"Model: ZNT-7000", "Orientation: Landscape", "Connections (", "Devices (",
                                 "Virtual tags (", "Options:"})
        EXPECT_TRUE(r.out.contains(QLatin1String(expected))) << expected << "\n" << r.out.toStdString();
}

TEST_F(CliTest, FailuresExitNonZeroWithAMessageAndLeaveTheFile)
{
    const QString broken = install.path("Projects/Broken/Broken.hxp");
    WriteTestFile(broken, "<?xml version=\"1.0\"?>\r\n<xml><Project Version=\"1.4\">\r\n");
    const QByteArray before = ReadTestFile(broken);

    struct Case {
        QStringList args;
        // Each case breaks a different stage: a project that fails to parse, a path that does not
        // exist, a missing argument and an unknown verb.
        const char* message;
    };
    const Case cases[] = {
        {{"resave", broken}, "open project error!"},
        {{"project-info", broken}, "open project error!"},
        {{"resave", install.path("Projects/Missing/Missing.hxp")}, "not found"},
        {{"resave"}, "Expected one project file"},
        {{"no-such-verb"}, "Unknown command"},
    };
    for (const Case& c : cases) {
        const TRun r = run(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // None of the failed runs rewrites the broken project or leaves a Demo-style .hxpb backup
    // beside it.
    EXPECT_EQ(ReadTestFile(broken), before);
    EXPECT_FALSE(QFile::exists(install.path("Projects/Broken/Broken.hxpb")));
}

TEST_F(CliTest, FrameDocumentsConvertBetweenTextAndBinary)
{
    const QString text = install.path("Projects/Demo/Demo.hwd");
    const QString binary = install.path("Projects/Demo/Demo.bin.hwd");
    const QString back = install.path("Projects/Demo/Back.hwd");
    const QByteArray original = ReadTestFile(text);

    // Text to binary: the binary form is recognised by its "flexbinary" header line.
    ASSERT_EQ(run({"hwd-convert", "--binary", text, binary}).exitCode, 0);
    EXPECT_TRUE(ReadTestFile(binary).startsWith("flexbinary\r\n"));
    const TRun printed = run({"hwd-text", binary});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // hwd-text prints the binary document as text that is byte-identical to the original, so
    // nothing is lost in either direction.
    EXPECT_EQ(printed.out.toUtf8(), original);

    // resave keeps each file's own form
    ASSERT_EQ(run({"resave", binary}).exitCode, 0);
    EXPECT_TRUE(ReadTestFile(binary).startsWith("flexbinary\r\n"));
    ASSERT_EQ(run({"resave", text}).exitCode, 0);
    EXPECT_EQ(ReadTestFile(text), original);

    // The full round trip, text to binary to text, reproduces the original bytes.
    ASSERT_EQ(run({"hwd-convert", "--text", binary, back}).exitCode, 0);
    EXPECT_EQ(ReadTestFile(back), original);
}

TEST_F(CliTest, DamagedFrameDocumentIsReportedAndLeftAlone)
{
    const QString damaged = install.path("Projects/Demo/Damaged.hwd");
    // The content is not a valid frame document in either form, so every verb that reads it must
    // fail.
    WriteTestFile(damaged, "garbage\r\nend\r\n");
    for (const QStringList& args : {QStringList{"resave", damaged}, QStringList{"hwd-text", damaged},
                                    QStringList{"hwd-convert", "--binary", damaged, damaged + ".out"}}) {
        const TRun r = run(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Data format error")) << r.err.toStdString();
    }
    EXPECT_EQ(ReadTestFile(damaged), QByteArray("garbage\r\nend\r\n"));
    // A failed hwd-convert leaves no partial output file behind.
    EXPECT_FALSE(QFile::exists(damaged + ".out"));
    // An unknown format flag also ends with a non-zero exit.
    EXPECT_NE(run({"hwd-convert", "--zip", damaged, damaged + ".out"}).exitCode, 0);
}

}
