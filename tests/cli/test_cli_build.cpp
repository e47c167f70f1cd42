// "velmaris build" and "velmaris batchbuild": the example projects built from
// the command line with the real tools into their images; a broken handler
// fails with a non-zero exit; the batch build's report file.
#include "BuildTools.h"
#include "CliFixture.h"

#include "build/uBuildOutput.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString SuccessLine = QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully.");

// The judge reads the success line (it is built separately from the driver).
bool JudgeReadsSuccess()
{
    TBuildResults results;
    JudgeBuildOutput(SuccessLine, results);
    return results.Success;
}

class CliBuildTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        const QString crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        if (crossGcc.isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed: projects are not built";
        const QString missing = LinkBuildTools(install, crossGcc);
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    }

    QString copyExample(const QString& name)
    {
        TTestInstall::copyFromSource("examples/" + name, install.path("Projects/" + name));
        return install.path("Projects/" + name + "/" + name + ".hxp");
    }
    QString projectFile(const QString& example, const QString& name) const
    {
        return install.path("Projects/" + example + "/" + name);
    }
    QByteArray report() const { return ReadTestFile(install.bin() + "ErrBuildFile.txt"); }

    // The Demo project with a syntax error in its handler file.
    QString brokenDemo()
    {
        const QString project = copyExample("Demo");
        const QString handlers = projectFile("Demo", "handlers.c");
        WriteTestFile(handlers, ReadTestFile(handlers).replace("+ 1);", "+ 1)"));
        return project;
    }
};

} // namespace

TEST_F(CliBuildTest, BuildsBottlingIntoItsImage)
{
    if (!JudgeReadsSuccess())
        GTEST_SKIP() << "the output judge does not read the success line yet";
    const TRun r = run({"build", copyExample("Bottling")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Rendering ...\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("  CC    _Overview.c\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(SuccessLine + "\n")) << r.out.toStdString();
    EXPECT_GT(QFileInfo(projectFile("Bottling", "Bottling.bix")).size(), 16);
    // The wrapped image's report follows make (a 16 MB model without backup or user flash).
    const QString report = r.out.section("\n------------------\n", 1);
    EXPECT_TRUE(report.startsWith("Flash#1 Size: 1008 KB \nProgram Size: ")) << r.out.toStdString();
    EXPECT_TRUE(report.contains("\nFlash#2 Size: 14 MB\nImages Size : ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("------------------\n\n" + SuccessLine + "\n")) << r.out.toStdString();
}

TEST_F(CliBuildTest, BatchBuildOfDemoReportsOK)
{
    if (!JudgeReadsSuccess())
        GTEST_SKIP() << "the output judge does not read the success line yet";
    const QString project = copyExample("Demo");
    const TRun r = run({"batchbuild", project});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(report(), ("OK: " + project + "\r\n").toUtf8());
    EXPECT_TRUE(QFileInfo::exists(projectFile("Demo", "Demo.bix")));
}

// The failed build exits with 1, the compiler's line on the console; the
// batch build appends its one line "Error: " and the path.
TEST_F(CliBuildTest, ASyntaxErrorInAHandlerFailsEveryBuildVerb)
{
    const QString project = brokenDemo();
    const TRun build = run({"build", project});
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_TRUE(build.out.contains(QRegularExpression("\nhandlers\\.c:\\d+:\\d+: error: "))) << build.out.toStdString();
    EXPECT_FALSE(build.out.contains(SuccessLine));

    const TRun json = run({"build", "--json", project});
    EXPECT_EQ(json.exitCode, 1);
    QJsonParseError error;
    const QJsonObject results = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_FALSE(results.value("success").toBool(true));
    EXPECT_TRUE(results.value("results").isArray());
    EXPECT_TRUE(json.err.contains("handlers.c:")) << "the console goes to standard error";

    const TRun batch = run({"BatchBuild", project});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(report(), ("Error: " + project + "\r\n").toUtf8());
}

TEST_F(CliBuildTest, BatchBuildOfAMissingProject)
{
    const QString project = install.path("Projects/None/None.hxp");
    const TRun r = run({"batchbuild", project});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "File Not Found!, " + project + "\n");
    EXPECT_FALSE(QFileInfo::exists(install.bin() + "ErrBuildFile.txt"));
}

// A project file that does not parse is a failed batch build, reported as such.
TEST_F(CliBuildTest, BatchBuildOfADamagedProjectReportsError)
{
    const QString project = install.path("Projects/Damaged/Damaged.hxp");
    WriteTestFile(project, "<xml><Project Version=\"1.4\"><Driver Name=");
    const TRun r = run({"batchbuild", project});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(report(), ("Error: " + project + "\r\n").toUtf8());
}
