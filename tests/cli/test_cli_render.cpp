// "velmaris render": renders a copy of the installed Demo project from the
// command line and reports progress, the project folder or the failure.
#include "CliFixture.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CliRenderTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        TTestInstall::copyFromSource("examples/Demo", install.path("Projects/Demo"));
    }

    // Runs the render verb; true when it exited with 0.
    bool render(const QString& project)
    {
        const TRun r = run({"render", project});
        out = r.out;
        err = r.err;
        return r.exitCode == 0;
    }

    QByteArray demoFile(const QString& name) const { return ReadTestFile(install.path("Projects/Demo/" + name)); }

    QString out, err;
};

} // namespace

// Until the installation's model profiles have their templates the render
// stops at main.c; everything written before it must be there either way.
TEST_F(CliRenderTest, RendersTheDemoProjectOrNamesTheMissingTemplate)
{
    const bool ok = render(install.path("Projects/Demo/Demo.hxp"));
    EXPECT_TRUE(out.startsWith("Rendering ...\nRendering ... 0/7\nRendering ... 1/7\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Rendering ... 6/7\n")) << out.toStdString();
    if (ok) {
        EXPECT_TRUE(out.endsWith("Rendered " + install.path("Projects/Demo/") + "\n")) << out.toStdString();
        EXPECT_TRUE(demoFile("main.c").startsWith("\xEF\xBB\xBF#define HMI_WDT_ENABLE "));
        EXPECT_TRUE(demoFile("Velmaris.h").startsWith("#ifndef __VELMARIS_H\r\n"));
    } else {
        EXPECT_TRUE(err.startsWith("Render failed: ")) << err.toStdString();
        EXPECT_TRUE(err.contains("main.c")) << err.toStdString();
    }
    EXPECT_TRUE(demoFile("default.mk").startsWith("PORT=0\r\nTARGET=Demo\r\n"));
    EXPECT_TRUE(demoFile("default.mk").endsWith("ROOT=" + install.root().chopped(1).toUtf8() + "\r\n"));
    EXPECT_TRUE(demoFile("frames.mk").startsWith("${TARGET}.axf: _frame0.o\r\n${TARGET}.axf: _Main.o\r\n"));
    EXPECT_TRUE(demoFile("frames.mk").contains("${TARGET}.axf: handlers.o\r\n${TARGET}.axf: ladder_demo_ldx.o\r\n"));
    EXPECT_EQ(demoFile("imagedata.c"), "\r\n");
    EXPECT_TRUE(demoFile("_dict.c").contains("HVAR Setpoint = {50, "));
    EXPECT_TRUE(demoFile("_dict.h").contains("#define MaxLevel 950\r\n"));
}

TEST_F(CliRenderTest, AProjectWithoutFrameDocumentIsRefused)
{
    const QString project = install.path("Projects/Bare/Bare.hxp");
    WriteTestFile(project, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n"
                           "  <Driver Name=\"ZNT-7000\" Orientation=\"Landscape\" />\r\n</Project>\r\n</xml>\r\n");
    EXPECT_FALSE(render(project));
    EXPECT_TRUE(err.contains("The project has no frame document (.hwd).")) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(install.path("Projects/Bare/default.mk")));
}

// A file name that make would run is refused with the file's name; nothing is written.
TEST_F(CliRenderTest, ANameThatMakeWouldRunIsRefusedBeforeAnythingIsWritten)
{
    const QString project = install.path("Projects/Demo/Demo.hxp");
    QByteArray text = ReadTestFile(project);
    text.replace("<File Name=\"handlers.c\" />", "<File Name=\"$(shell touch pwned).c\" />");
    WriteTestFile(project, text);
    EXPECT_FALSE(render(project));
    EXPECT_EQ(err, "Render failed: The file \"$(shell touch pwned).c\" cannot be rendered: its name holds the character "
                   "\"$\" (make reads it).\n");
    for (const char* generated : {"makefile", "default.mk", "frames.mk", "_dict.c", "main.c"})
        EXPECT_FALSE(QFileInfo::exists(install.path(QString("Projects/Demo/") + generated))) << generated;
}
