// The build driver with the real tools: the example projects rendered,
// compiled with the model's makefile and the cross compiler, wrapped; what
// the progress, the console, the results pane and the dialogs see.
#include "../render/PanelBuildFixture.h"
#include "BuildViewsRecording.h"

#include "build/uBuild.h"
#include "build/uBuildViews.h"
#include "document/uFlexWidget.h"
#include "project/ULang.h"

#include <QtEndian>

namespace {

class TDriverDialogs : public TRecordingDialogs {
public:
    void openSetupDevice() override { calls.push_back({"setupDevice", QString()}); }
};

// The judge reads the success line (it is built separately from the driver).
bool JudgeReadsSuccess()
{
    TBuildResults results;
    JudgeBuildOutput(SuccessLine, results);
    return results.Success;
}

class BuildDriverTest : public PanelBuildTest {
protected:
    void open(const QString& example)
    {
        ASSERT_NO_FATAL_FAILURE(copyProject("examples/" + example, example));
        reopen(projectFile);
        document = std::make_unique<TFlexPanel>();
        document->LoadFromFile(FrameDocumentPath(project()));
    }

    bool build(int flags)
    {
        TBuildContext context = RecordingContext(views, driverDialogs, state);
        context.HostAddresses = [] { return QStringList{"192.168.1.10"}; };  // the user settings' host
        context.SizeReport = [this] {
            ++sizeReports;
            return QStringList{"size report"};
        };
        const QByteArray path = qgetenv("PATH");
        const bool result = BuildAndDownload(context, document.get(), flags);
        EXPECT_EQ(qgetenv("PATH"), path) << "the program's own PATH stays as it is";
        EXPECT_FALSE(views.shown) << "the progress is hidden again";
        return result;
    }

    QStringList compiledSources() const { return views.lines.filter(QRegularExpression("^\\s*CC\\s")); }
    QByteArray file(const QString& name) const { return ReadTestFile(projectDir() + name); }
    bool exists(const QString& name) const { return QFileInfo::exists(projectDir() + name); }

    void writeProjectSetting(const QString& key, const QString& value)
    {
        project().INI()->WriteString("EthernetController", key, value);
    }

    TBuildState state;
    TRecordingViews views;
    TDriverDialogs driverDialogs;
    int sizeReports = 0;
};

} // namespace

// Build (render and compile) of a model that keeps its pictures in the
// external flash: the wrapped image with the pictures, the size report, the
// intermediate files gone; a second build after no change compiles nothing.
TEST_F(BuildDriverTest, BuildsBottlingIntoItsWrappedImageAndRebuildsNothingAfterNoChange)
{
    if (!JudgeReadsSuccess())
        GTEST_SKIP() << "the output judge does not read the success line yet";
    ASSERT_NO_FATAL_FAILURE(open("Bottling"));
    EXPECT_FALSE(build(bmRender | bmCompile));
    ASSERT_TRUE(state.BuildSuccess) << views.lines.join('\n').toStdString();
    EXPECT_EQ(state.TargetName, "Bottling");
    EXPECT_TRUE(views.lines.contains(SuccessLine));
    EXPECT_EQ(compiledSources().size(), Sources(projectDir()).size());
    EXPECT_EQ(views.captions.first(), "Rendering ...");
    EXPECT_TRUE(views.captions.contains("Building ..."));
    EXPECT_TRUE(views.captions.contains("_Overview compiling..."));
    // The compile counter stops at the frames (3) plus 6; make's end shows a full bar.
    for (const auto& [done, total] : views.positions)
        EXPECT_LE(done, total);
    EXPECT_EQ(views.positions.back(), std::make_pair(100, 100));
    EXPECT_TRUE(std::count(views.positions.begin(), views.positions.end(), std::make_pair(9, 9)) >= 1);
    EXPECT_EQ(driverDialogs.texts("status2"), (QStringList{QString(), BuildSuccessText}));
    EXPECT_TRUE(driverDialogs.texts("warning").isEmpty());
    EXPECT_EQ(views.pages, std::vector<TResultsPage>{TResultsPage::Output});

    const QByteArray bix = file("Bottling.bix");
    ASSERT_GE(bix.size(), 16);
    EXPECT_EQ(bix[3], 5) << "wrapped with the pictures";
    EXPECT_EQ(qFromLittleEndian<quint32>(bix.constData() + 8), quint32(file("imgd.bin").size()));
    EXPECT_TRUE(exists("imgd.bin"));
    EXPECT_FALSE(exists("imgd"));
    EXPECT_FALSE(exists("imgd.ld"));
    EXPECT_EQ(sizeReports, 1);
    EXPECT_EQ(views.lines.last(), "size report");

    const TFolderStamps before = StampFolder(projectDir());
    EXPECT_FALSE(build(bmRender | bmCompile));
    EXPECT_TRUE(state.BuildSuccess);
    EXPECT_TRUE(compiledSources().isEmpty()) << views.lines.join('\n').toStdString();
    const QStringList changed = ChangedFiles(before, StampFolder(projectDir()));
    EXPECT_TRUE(changed.filter(QRegularExpression("\\.(c|h|o|mk|axf)$|^makefile$")).isEmpty()) << changed.join(' ').toStdString();
}

// The batch build answers the success flag and shows no message at all.
TEST_F(BuildDriverTest, BatchBuildOfDemoAnswersTrueWithoutMessages)
{
    if (!JudgeReadsSuccess())
        GTEST_SKIP() << "the output judge does not read the success line yet";
    ASSERT_NO_FATAL_FAILURE(open("Demo"));
    EXPECT_TRUE(build(bmRender | bmCompile | bmBatch));
    for (const auto& call : driverDialogs.calls)
        EXPECT_TRUE(call.kind.startsWith("status")) << call.kind.toStdString() << ": " << call.text.toStdString();
    EXPECT_TRUE(views.pages.empty());
    EXPECT_TRUE(exists("Demo.bix"));
}

// A syntax error in a handler: no success, the warning, the Errors page; the
// image of the last good build stays as it was.
TEST_F(BuildDriverTest, ASyntaxErrorInAHandlerFailsAndKeepsTheLastImage)
{
    ASSERT_NO_FATAL_FAILURE(open("Demo"));
    EXPECT_FALSE(build(bmRender));
    const TToolRun good = make();
    ASSERT_TRUE(good.lines.contains(SuccessLine)) << good.text().toStdString();
    const QByteArray bin = file("Demo.bin"), bix = file("Demo.bix");

    WriteTestFile(projectDir() + "handlers.c", file("handlers.c").replace("+ 1);", "+ 1)"));
    EXPECT_FALSE(build(bmRender | bmCompile));
    EXPECT_FALSE(state.BuildSuccess);
    EXPECT_FALSE(views.lines.filter(QRegularExpression("^handlers\\.c:\\d+:\\d+: error: ")).isEmpty())
        << views.lines.join('\n').toStdString();
    EXPECT_EQ(driverDialogs.texts("warning"), QStringList{BuildFailureText});
    EXPECT_EQ(views.pages, std::vector<TResultsPage>{TResultsPage::Errors});
    EXPECT_EQ(views.resultsShown, 1);
    EXPECT_EQ(file("Demo.bin"), bin);
    EXPECT_EQ(file("Demo.bix"), bix);
    EXPECT_FALSE(build(bmRender | bmCompile | bmBatch)) << "a failed batch build answers false";
}

// A make that fails after it began to write the image (here the wrapper in
// the makefile's link step) leaves no image that could pass for a good one.
TEST_F(BuildDriverTest, AnImageThatAFailedBuildWroteIsRemoved)
{
    ASSERT_NO_FATAL_FAILURE(open("Demo"));
    EXPECT_FALSE(build(bmRender));
    ASSERT_TRUE(make().lines.contains(SuccessLine));
    // Another program image is linked; the wrapper writes half an image and fails.
    WriteTestFile(projectDir() + "handlers.c", file("handlers.c") + "int extraData[64] = {1};\r\n");
    const QString wrapper = rootPath("bin/zapwrap.exe");
    ASSERT_TRUE(QFile::remove(wrapper));
    WriteTestFile(wrapper, "#!/bin/sh\nprintf 'VX' > \"$2\"\necho 'zapwrap: disk full' >&2\nexit 1\n");
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    EXPECT_FALSE(build(bmCompile));
    EXPECT_FALSE(state.BuildSuccess);
    EXPECT_TRUE(views.lines.contains("zapwrap: disk full")) << views.lines.join('\n').toStdString();
    EXPECT_FALSE(exists("Demo.bin"));
    EXPECT_FALSE(exists("Demo.bix"));
}

// Compile alone regenerates no file: the sources are the ones on disk.
TEST_F(BuildDriverTest, CompileAloneRegeneratesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open("Demo"));
    EXPECT_FALSE(build(bmRender));
    const TFolderStamps rendered = StampFolder(projectDir());
    WriteTestFile(projectFile, file("Demo.hxp").replace("Name=\"Setpoint\" Default=\"50\"", "Name=\"Setpoint\" Default=\"60\""));
    reopen(projectFile);
    EXPECT_FALSE(build(bmCompile));
    const QStringList changed = ChangedFiles(rendered, StampFolder(projectDir()));
    EXPECT_TRUE(changed.filter(QRegularExpression("\\.(c|h|mk)$|^makefile$")).isEmpty()) << changed.join(' ').toStdString();
    EXPECT_FALSE(compiledSources().isEmpty());
    EXPECT_TRUE(driverDialogs.texts("warning").filter("Download").isEmpty());
}

// The network check asks for the panel's address only when a static address
// of a model with Ethernet is incomplete; the build goes on either way.
TEST_F(BuildDriverTest, NetworkCheckOnlyForAnIncompleteStaticAddress)
{
    ASSERT_NO_FATAL_FAILURE(open("Bottling"));
    // Were a download tool found, the panel it reaches is on this machine.
    Tdm().UserConfigIni()->WriteString("EthernetController", "DOWNLOAD_IP", "127.0.0.1");
    struct Case {
        const char* what;
        QString dhcp, ip;
        bool asks;
    };
    const Case cases[] = {
        {"DHCP without an address", "1", "", false},
        {"static without an address", "0", "", true},
        {"static with an address", "0", "192.168.1.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeProjectSetting("DHCP", c.dhcp);
        writeProjectSetting("IP", c.ip);
        writeProjectSetting("MASK", "255.255.255.0");
        writeProjectSetting("GATEWAY", "192.168.1.1");
        EXPECT_FALSE(build(bmDownload));
        EXPECT_EQ(driverDialogs.texts("setupDevice").size(), c.asks ? 1 : 0);
        // The download runs (its tool is not installed here) without a word.
        EXPECT_TRUE(driverDialogs.texts("warning").isEmpty());
    }
}

// The widgets that use the extended font are listed on every render; the
// box asking to install the font shows once per project.
TEST_F(BuildDriverTest, ExtendedFontUsesAreListedEveryTimeAndAskedForOnce)
{
    ASSERT_NO_FATAL_FAILURE(open("Bottling"));
    auto* widget = dynamic_cast<TFlexWidget*>(document->Schemes()->FindByName("BottleCount"));
    ASSERT_NE(widget, nullptr);
    widget->Font()->setHMIFontCodeString("Tolvek_eb_,Regular,26");
    const QString listed = "Overview: " + widget->UniqName() + " uses ebFont";
    const QString message = SharedLang().LangStr("Misc.MsgInstallebFont");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(build(bmRender));
        ASSERT_GE(views.lines.size(), 3);
        EXPECT_EQ(views.lines.mid(0, 3), (QStringList{listed, message, QString()}));
        EXPECT_EQ(driverDialogs.texts("information").size(), run == 0 ? 1 : 0);
    }
    EXPECT_TRUE(project().ebFontWarning);
}

// A render that stops (a file name make would run) reports its error and
// compiles nothing.
TEST_F(BuildDriverTest, ARenderErrorIsReportedAndNothingIsCompiled)
{
    ASSERT_NO_FATAL_FAILURE(copyProject("examples/Demo", "Demo"));
    editProjectFile("<File Name=\"handlers.c\" />", "<File Name=\"$(shell touch pwned).c\" />");
    reopen(projectFile);
    document = std::make_unique<TFlexPanel>();
    document->LoadFromFile(FrameDocumentPath(project()));
    EXPECT_FALSE(build(bmRender | bmCompile));
    EXPECT_FALSE(state.BuildSuccess);
    ASSERT_EQ(driverDialogs.texts("error").size(), 1);
    EXPECT_TRUE(driverDialogs.texts("error")[0].contains("$(shell touch pwned).c"));
    EXPECT_EQ(views.lines.last(), driverDialogs.texts("error")[0]);
    EXPECT_TRUE(compiledSources().isEmpty());
    EXPECT_FALSE(exists("pwned"));
}
