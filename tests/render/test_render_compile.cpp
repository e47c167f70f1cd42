// Rendered projects against the real tools: every generated source compiles
// without warnings for the panel and for the host, the main program carries
// the project's and the model's values, and the model's makefile builds the
// image with make, compiling only what a change touched.
#include "PanelBuildFixture.h"

#include <QtEndian>

namespace {

// A project of the repository and what its main program must set up.
struct TProjectCase {
    const char* source;
    const char* configuration;  // as the probe prints it
};

const TProjectCase ProjectCases[] = {
    // A ZNT-7000 in landscape with static addresses from the project settings.
    {"tests/render/data/Plant",
     "title=Zentaro-Plant model=1070 orientation=0 size=800x480 dhcp=0 ip=192.168.1.50 mask=255.255.255.0 "
     "gateway=192.168.1.1 ntp=pool.ntp.org,15000,-350 userflash=4"},
    // A ZNT-4300 (landscape panel) mounted in portrait, addresses from the user settings.
    {"tests/render/data/Lines",
     "title=Zentaro-Lines model=1043 orientation=1 size=272x480 dhcp=1 ip=192.168.1.100 mask=255.255.255.0 "
     "gateway=192.168.1.1 ntp=pool.ntp.org,15000,850 userflash=0"},
    // A ZNT-2800 project without orientation, nick name or addresses: the
    // panel's own orientation (portrait) and empty address initialisers.
    {"tests/render/data/Handheld",
     "title=Zentaro- model=1028 orientation=1 size=240x320 dhcp=1 ip=0.0.0.0 mask=0.0.0.0 gateway=0.0.0.0 "
     "ntp=pool.ntp.org,15000,0 userflash=0"},
    {"examples/Demo",
     "title=Zentaro-Tolvek model=1070 orientation=0 size=800x480 dhcp=1 ip=192.168.1.100 mask=255.255.255.0 "
     "gateway=192.168.1.1 ntp=pool.ntp.org,15000,1000 userflash=0"},
    // The example of every shape, widget, picture depth and font.
    {"examples/Bottling",
     "title=Zentaro-Brunnhof model=1070 orientation=0 size=800x480 dhcp=1 ip=192.168.1.100 mask=255.255.255.0 "
     "gateway=192.168.1.1 ntp=pool.ntp.org,15000,100 userflash=0"},
};

// Includes the rendered main.c and prints the configuration it hands to the kit.
const char* const Probe = R"(#define main panel_main
#include "main.c"
#undef main
#include <stdio.h>

static void address(const char *name, const unsigned char *a)
{
  printf(" %s=%u.%u.%u.%u", name, a[0], a[1], a[2], a[3]);
}

int main(void)
{
  const tHMIConfig *c = &g_sHMIConfig;
  printf("title=%s model=%s orientation=%d size=%ux%u dhcp=%d", c->pcTitle, c->pcModel, c->iOrientation,
         c->usWidth, c->usHeight, c->bUseDHCP);
  address("ip", c->pucIPAddress);
  address("mask", c->pucNetMask);
  address("gateway", c->pucGateway);
  printf(" ntp=%s,%ld,%ld userflash=%d\n", c->pcNtpAddress, c->lNtpPeriodMs, c->lNtpZone, c->iUserFlash);
  return 0;
}
)";

class RenderedProject : public PanelBuildTest, public ::testing::WithParamInterface<TProjectCase> {};

} // namespace

TEST_P(RenderedProject, CompilesForPanelAndHostAndConfiguresTheKit)
{
    // The render reads the global macro table, which a fresh program starts empty.
    GlobalQV().Clear();
    ASSERT_NO_FATAL_FAILURE(renderCopy(GetParam().source, "Project"));
    QTemporaryDir out;
    const QString gcc = QStandardPaths::findExecutable("gcc");
    QStringList objects;  // of the host, for the probe that takes main.c's place
    for (const QString& source : Sources(projectDir())) {
        SCOPED_TRACE(source.toStdString());
        const TToolRun panel = compile(crossGcc, PanelFlags, projectDir() + source, out.filePath("panel.o"));
        EXPECT_EQ(panel.exitCode, 0) << panel.text().toStdString();
        const QString object = out.filePath(source + ".o");
        const TToolRun host = compile(gcc, {}, projectDir() + source, object);
        EXPECT_EQ(host.exitCode, 0) << host.text().toStdString();
        if (source != "main.c")
            objects << object;
    }
    // Linked with the host library, main.c reports what it hands to the kit.
    const TToolRun probe = runHostProbe(Probe, objects, out);
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_EQ(probe.text(), GetParam().configuration);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderedProject, ::testing::ValuesIn(ProjectCases), [](const auto& info) {
    return QFileInfo(QString::fromUtf8(info.param.source)).fileName().toStdString();
});

// Every model's profile (also through [EqDrivers]) provides the resource
// files and a main program that compiles with its Velmaris.h, and its
// makefile names a memory layout that the kit installs.
TEST_F(PanelBuildTest, EveryModelsProfileBuildsItsMainProgram)
{
    const QStringList models = Tdm().SystemIni()->ReadSectionEx("Drivers") + Tdm().SystemIni()->ReadSectionEx("Drivers2");
    ASSERT_GE(models.size(), 12);
    QTemporaryDir out;
    const QRegularExpression linkerScript(" -T (\\S+) ");
    for (const QString& model : models) {
        SCOPED_TRACE(model.toStdString());
        ASSERT_NO_FATAL_FAILURE(copyProject("tests/render/data/Handheld", model));
        editProjectFile("<Driver Name=\"ZNT-2800\"", "<Driver Name=\"" + model + "\"");
        render();
        EXPECT_EQ(project().DriverName(), model);
        const TToolRun compiled = compile(crossGcc, PanelFlags, projectDir() + "main.c", out.filePath("main.o"));
        EXPECT_EQ(compiled.exitCode, 0) << compiled.text().toStdString();
        writeMissingSources(projectDir());
        const TToolRun plan = make({"--dry-run"});
        EXPECT_EQ(plan.exitCode, 0) << plan.text().toStdString();
        const QRegularExpressionMatch script = linkerScript.match(plan.text());
        ASSERT_TRUE(script.hasMatch()) << plan.text().toStdString();
        EXPECT_TRUE(QFileInfo::exists(rootPath("lib/cortex-m4f/" + script.captured(1)))) << script.captured(1).toStdString();
    }
}

// ---- make with the model's makefile -----------------------------------------------------------

namespace {

class PanelMakeTest : public PanelBuildTest {
protected:
    // The Plant project (a ZNT-7000: wrapped image, pictures in the external
    // flash) in a folder whose name holds a blank, built once.
    void buildPlant()
    {
        ASSERT_NO_FATAL_FAILURE(renderCopy("tests/render/data/Plant", "My Plant"));
        writeMissingSources(projectDir());
        const TToolRun run = make();
        ASSERT_EQ(run.exitCode, 0) << run.text().toStdString();
        ASSERT_EQ(run.lines.value(run.lines.size() - 1), SuccessLine) << run.text().toStdString();
        EXPECT_EQ(run.compiled(), allSources) << run.text().toStdString();
    }

    QByteArray file(const QString& name) const { return ReadTestFile(projectDir() + name); }

    // The sources whose objects depend on a file, from the compiler's dependency files.
    QStringList dependantsOf(const QString& name) const
    {
        QStringList sources;
        for (const QString& source : allSources) {
            const QString deps = QString::fromUtf8(file(QFileInfo(source).completeBaseName() + ".d"));
            if (deps.contains(QRegularExpression("(^|[\\s/])" + QRegularExpression::escape(name) + "(\\s|$)")))
                sources << source;
        }
        return sources;
    }

    const QStringList allSources = {"_Overview.c", "_Pumps.c", "_dict.c", "_frame0.c", "imagedata.c", "ladder.c", "main.c"};
};

} // namespace

TEST_F(PanelMakeTest, BuildsTheWrappedImageAndThePictureData)
{
    ASSERT_NO_FATAL_FAILURE(buildPlant());
    const QByteArray bin = file("Plant.bin");
    ASSERT_FALSE(bin.isEmpty());
    // The makefile's wrapper line: header, program length, no pictures, the program.
    const QByteArray bix = file("Plant.bix");
    ASSERT_EQ(bix.size(), 16 + bin.size());
    const auto* header = reinterpret_cast<const uchar*>(bix.constData());
    EXPECT_EQ(bix.left(4), QByteArray("VX\x01\x00", 4));
    EXPECT_EQ(qFromLittleEndian<quint32>(header + 4), quint32(bin.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(header + 8), 0u);
    EXPECT_EQ(bix.mid(16), bin);

    // Without pictures the picture data is empty.
    const TToolRun empty = make({"imgdbin"});
    EXPECT_EQ(empty.exitCode, 0) << empty.text().toStdString();
    EXPECT_TRUE(QFileInfo(projectDir() + "imgd.bin").exists());
    EXPECT_EQ(file("imgd.bin").size(), 0);

    // Pictures (the constants of imagedata.c) leave the program image and
    // make up the picture data.
    WriteTestFile(projectDir() + "imagedata.c", file("imagedata.c") + "const unsigned char pucImage_Test[1000] = {1, 2, 3};\r\n");
    const TToolRun rebuilt = make();
    EXPECT_EQ(rebuilt.compiled(), QStringList{"imagedata.c"}) << rebuilt.text().toStdString();
    EXPECT_EQ(rebuilt.lines.value(rebuilt.lines.size() - 1), SuccessLine) << rebuilt.text().toStdString();
    EXPECT_EQ(file("Plant.bin"), bin);
    EXPECT_EQ(make({"imgdbin"}).exitCode, 0);
    const QByteArray pictures = file("imgd.bin");
    ASSERT_EQ(pictures.size(), 1000);
    EXPECT_EQ(pictures.left(4), QByteArray("\x01\x02\x03\x00", 4));
}

TEST_F(PanelMakeTest, RebuildsOnlyWhatAChangeTouches)
{
    ASSERT_NO_FATAL_FAILURE(buildPlant());
    struct Case {
        const char* what;
        QString from, to;         // the edit of the project file (none when empty)
        QStringList rewritten;    // generated files written anew
        QString compiledBecause;  // the sources that depend on this file compile again
    };
    const Case cases[] = {
        {"no change", {}, {}, {}, {}},
        {"a variable's default value", "Name=\"Setpoint\" Default=\"50\"", "Name=\"Setpoint\" Default=\"60\"",
         {"_dict.c"}, "_dict.c"},
        {"a constant's value", "Name=\"MaxLevel\" Default=\"950\"", "Name=\"MaxLevel\" Default=\"900\"", {"_dict.h"},
         "_dict.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.from.isEmpty())
            editProjectFile(c.from, c.to);
        const TFolderStamps before = StampFolder(projectDir());
        render();
        EXPECT_EQ(ChangedFiles(before, StampFolder(projectDir())), c.rewritten);
        const QStringList expected = c.compiledBecause.isEmpty() ? QStringList() : dependantsOf(c.compiledBecause);
        const TToolRun run = make();
        EXPECT_EQ(run.compiled(), expected) << run.text().toStdString();
        EXPECT_EQ(run.lines.value(run.lines.size() - 1), SuccessLine) << run.text().toStdString();
    }
    // Every source that includes the kit's velmaris.h reaches the constants.
    EXPECT_EQ(dependantsOf("_dict.h"), allSources.filter(QRegularExpression("^(?!imagedata)")));
}

TEST_F(PanelMakeTest, ACompileErrorIsReportedInTheCompilerFormWithoutSuccess)
{
    ASSERT_NO_FATAL_FAILURE(renderCopy("tests/render/data/Plant", "My Plant"));
    writeMissingSources(projectDir());
    WriteTestFile(projectDir() + "_Pumps.c", "#include \"velmaris.h\"\r\n\r\nvoid hmi_Pumps()\r\n{\r\n  undeclared = 1;\r\n}\r\n");
    const TToolRun run = make();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.lines.contains(SuccessLine)) << run.text().toStdString();
    const QRegularExpression diagnostic("^_Pumps\\.c:5:3: error: .*undeclared");
    EXPECT_FALSE(run.lines.filter(diagnostic).isEmpty()) << run.text().toStdString();
}
