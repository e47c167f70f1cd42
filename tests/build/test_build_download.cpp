// The build driver's download step with stand-in download tools in the
// installation's bin folder: shell scripts that write what they were called
// with and print recorded tool output. What the console, the progress, the
// dialogs and the tools see.
#include "../render/PanelBuildFixture.h"
#include "BuildViewsRecording.h"

#include "build/uBuild.h"
#include "build/uDownload.h"
#include "project/uDM.h"

#include <QElapsedTimer>

namespace {

class TDownloadDialogs : public TRecordingDialogs {
public:
    void openSetupDevice() override { calls.push_back({"setupDevice", QString()}); }
};

// A progress window whose Cancel is pressed once the tool's output shows.
class TCancellingWindow : public IDownloadProgress {
public:
    QStringList texts;
    bool cancelOnOutput = false;
    bool shown = false;
    void showDownload(const QString&) override { shown = true; }
    void hideDownload() override { shown = false; }
    bool showProgressText(const QString& AText) override
    {
        texts << AText;
        FCancelled = cancelOnOutput;
        return !FCancelled;
    }
    bool cancelled() const override { return FCancelled; }

private:
    bool FCancelled = false;
};

class BuildDownloadTest : public PanelBuildTest {
protected:
    void SetUp() override
    {
        PanelBuildTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(copyProject("examples/Demo", "Demo"));
        reopen(projectFile);
        document = std::make_unique<TFlexPanel>();
        document->LoadFromFile(FrameDocumentPath(project()));
    }

    // A stand-in tool: records its folder and arguments in <tool>.calls, then
    // runs the script body.
    void standIn(const QString& ATool, const QString& ABody)
    {
        const QString path = rootPath("bin/" + ATool);
        WriteTestFile(path, ("#!/bin/sh\necho \"$(pwd) $*\" >> \"$0.calls\"\n" + ABody).toUtf8());
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QStringList calls(const QString& ATool) const
    {
        return QString::fromUtf8(ReadTestFile(rootPath("bin/" + ATool + ".calls"))).split('\n', Qt::SkipEmptyParts);
    }

    void download(const QString& AImage = QString(), IDownloadProgress* AWindow = nullptr)
    {
        TBuildContext context = RecordingContext(views, dialogs, state);
        context.DownloadProgress = AWindow;
        context.HostAddresses = [this] { return hosts; };
        context.AutoUSBNoticeShown = &usbNoticeShown;
        EXPECT_FALSE(BuildAndDownload(context, document.get(), bmDownload, AImage));
    }

    QString projectFolder() const { return QDir(projectDir()).absolutePath(); }

    TBuildState state;
    TRecordingViews views;
    TDownloadDialogs dialogs;
    QStringList hosts{"127.0.0.1", "192.168.1.10"};
    bool usbNoticeShown = false;
};

// The panel model downloads over Ethernet with the default template and a
// wrapped image; the tool's progress drives the progress, its repeated
// lines are tidied and its failure is a message with the advice.
TEST_F(BuildDownloadTest, EthernetDownloadRunsTheDefaultTemplateAndReportsTheToolsFailure)
{
    standIn("zapload", "printf 'Resend Magic Packet for BOOTP 1 times\\r\\nTFTP data downloading...\\r\\n'\n"
                       "printf '2048/4096\\r\\n2048/4096\\r\\n4096/4096\\r\\n'\n"
                       "echo 'zapload: error: the panel did not acknowledge the last block' >&2\n");
    download();
    EXPECT_EQ(calls("zapload"), QStringList{projectFolder() + " -e 192.168.1.10 -i 192.168.1.100 -m 02:00:00:10:00:01 Demo.bix"});
    EXPECT_EQ(views.lines, QStringList({"", "Resend Magic Packet for BOOTP 1 times", "TFTP data downloading...",
                                        "2048/4096", "4096/4096",
                                        "zapload: error: the panel did not acknowledge the last block"}))
        << views.lines.join('|').toStdString();
    EXPECT_TRUE(views.captions.contains("Download in progress ..."));
    EXPECT_EQ(views.positions.back(), std::make_pair(4096, 4096));
    const QStringList errors = dialogs.texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("zapload: error: the panel did not acknowledge the last block\n\n\nPlease check:\n"));
    EXPECT_TRUE(errors[0].endsWith("\n- Try to update Sabrix8 first (rotary switch = 1).")) << errors[0].toStdString();
    EXPECT_EQ(views.pages, std::vector<TResultsPage>{TResultsPage::Output});
}

TEST_F(BuildDownloadTest, AHostAddressNotOfThisComputerRunsNoToolAndOpensTheSetup)
{
    standIn("zapload", "echo never\n");
    hosts = {"127.0.0.1"};
    download();
    EXPECT_TRUE(calls("zapload").isEmpty());
    EXPECT_EQ(dialogs.texts("warning").size(), 1);
    EXPECT_EQ(dialogs.calls.back().kind, "setupDevice");
    EXPECT_EQ(views.lines, QStringList{""});
}

// A user's image file: the tool runs in the file's folder with its name.
TEST_F(BuildDownloadTest, AUserImageIsSentFromItsFolder)
{
    standIn("zapload", "echo done\n");
    QTemporaryDir folder;
    const QString image = folder.filePath("panel image.bin");
    WriteTestFile(image, "image");
    download(image);
    EXPECT_EQ(calls("zapload"), QStringList{QDir(folder.path()).absolutePath() +
                                            " -e 192.168.1.10 -i 192.168.1.100 -m 02:00:00:10:00:01 panel image.bin"});
}

// USB selected on the dual-interface model, with the automatic USB mode: the
// notice once per program run, the switch, then the download; complaints
// after the completed transfer are dropped.
TEST_F(BuildDownloadTest, USBDownloadSwitchesThePanelFirstAndDropsComplaintsAfterCompletion)
{
    project().INI()->WriteString("EthernetController", "DL_SEL", "1");
    Tdm().setAutoUSBMode(true);
    standIn("dfuprog", "case \"$1\" in -m) echo 'dfuprog: error: no panel in run mode (already in download mode?)';;\n"
                       "*) printf 'dfuprog 1.0 (C) Tolvek. All rights reserved.\\n256/512\\n512/512\\n'\n"
                       "   echo 'Error DFU_ERROR_LEAVE (ignored): dfu-util: Error during download get_status';;\nesac\n");
    download();
    download();
    Tdm().setAutoUSBMode(false);
    EXPECT_EQ(calls("dfuprog"), QStringList({projectFolder() + " -m", projectFolder() + " -f Demo.bix -a 0x4000",
                                             projectFolder() + " -m", projectFolder() + " -f Demo.bix -a 0x4000"}));
    EXPECT_TRUE(dialogs.texts("error").isEmpty()) << dialogs.texts("error").join('|').toStdString();
    EXPECT_TRUE(usbNoticeShown);
    EXPECT_TRUE(dialogs.texts("information").isEmpty()) << "the notice shows once";
    EXPECT_TRUE(views.lines.contains("512/512"));
    EXPECT_FALSE(views.lines.join('\n').contains("All rights reserved.")) << views.lines.join('|').toStdString();
    EXPECT_FALSE(views.lines.join('\n').contains("DFU_ERROR_LEAVE"));
}

// Cancel in the progress window ends the tool at once.
TEST_F(BuildDownloadTest, CancelEndsTheTool)
{
    standIn("zapload", "echo 'TFTP data downloading...'\nsleep 30\necho late\n");
    TCancellingWindow window;
    window.cancelOnOutput = true;
    QElapsedTimer timer;
    timer.start();
    download(QString(), &window);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(views.lines.contains("late"));
    EXPECT_EQ(window.texts.first(), "TFTP data downloading...\n");
}

} // namespace
