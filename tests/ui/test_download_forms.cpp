// The download's windows: the progress window reading tool output and its
// Cancel, the serial-port dialog, the results console's tidied lines, and the
// main window's download commands with a stand-in download tool.
#include "project/uDM.h"
#include "MainWindowFixture.h"
#include "TestInstall.h"

#include "build/uBuild.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "ui/uMainActions.h"
#include "ui/uProgressForm.h"
#include "ui/uResultsPanel.h"
#include "ui/uSetupSerialDeviceForm.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the download windows on the data-module fixture alone.
class DownloadFormsTest : public DataModuleTest {};

// The progress window turns each chunk of download-tool output into a caption and a gauge. Cancel
// hides it and makes it refuse further output until the next download starts.
TEST_F(DownloadFormsTest, ProgressWindowFollowsTheToolAndCancelStopsIt)
{
    TProgressForm form;
    form.showDownload("Download in progress ...");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Download Progress");
    EXPECT_EQ(form.caption(), "Download in progress ...");
    EXPECT_EQ(form.height(), 110);

    struct Step {
        QString chunk;
        QString caption;
        int position, total;
    };
    // A "n/total" line sets the gauge, and a lower value later on leaves it where it was.
    // "Programming...57%" switches to 57 of 100. A plain line only replaces the caption.
    const Step steps[] = {
        {"Resend Magic Packet for BOOTP 2 times\r\n", "Waiting for the panel: magic packet sent again (2 times)", 0, 100},
        {"TFTP data downloading...\r\n512/2048\r\n", "Downloading ...", 512, 2048},
        {"256/2048\r\n", "Downloading ...", 512, 2048},  // never backwards
        {"Resend the most recent TFTP data packet 1 times\r\n",
         "Transfer repeated: TFTP data packet sent again (1 times)", 512, 2048},
        {"Erasing Page 3\n", "Erasing Page 3", 512, 2048},
        {"Programming...57%\n", "Programming...57%", 57, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.chunk.toStdString());
        EXPECT_TRUE(form.showProgressText(s.chunk));
        EXPECT_EQ(form.caption(), s.caption);
        EXPECT_EQ(form.position(), s.position);
        EXPECT_EQ(form.total(), s.total);
    }

    QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(form.cancelled());
    EXPECT_FALSE(form.isVisible());
    // Once cancelled, output is refused with false, so the caller can stop feeding it.
    EXPECT_FALSE(form.showProgressText("1024/2048\r\n"));

    form.showDownload("Download in progress ...");
    EXPECT_FALSE(form.cancelled()) << "a new download starts without the old Cancel";
    EXPECT_EQ(form.position(), 0);
    // A count without a line ending is still read.
    EXPECT_TRUE(form.showProgressText("100/2048"));
    EXPECT_EQ(form.position(), 100) << "the gauge starts over";
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.cancelled());
}

// Serial ports named ttySn are listed as COM(n+1) in numeric order, and other devices come last
// and cannot be selected. The stored PORT number preselects its entry, and only OK stores a new
// one.
TEST_F(DownloadFormsTest, SerialPortsAreListedAsTheDownloadNamesThem)
{
    TIniObject& user = *Tdm().UserConfigIni();
    user.WriteInteger("SerialController", "PORT", 2);
    TSetupSerialDeviceForm form(user, {"ttyS1", "ttyUSB0", "ttyS10", "ttyS0"});
    QListWidget* list = form.PortList();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    // ttyS10 becomes COM11 and sorts after ttyS1, by number rather than by text.
    EXPECT_EQ(entries, QStringList({"COM1 (/dev/ttyS0)", "COM2 (/dev/ttyS1)", "COM11 (/dev/ttyS10)", "/dev/ttyUSB0"}));
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->currentItem()->text(), "COM2 (/dev/ttyS1)");
    EXPECT_FALSE(list->item(3)->flags() & Qt::ItemIsSelectable) << "an adapter has no COM number";

    form.reject();
    EXPECT_EQ(user.ReadInteger("SerialController", "PORT", 0), 2);
    list->setCurrentRow(2);
    form.accept();
    // Row 2 is COM11, so OK stores 11. Cancel had kept the earlier 2.
    EXPECT_EQ(user.ReadInteger("SerialController", "PORT", 0), 11);
}

// setLines(i, lines) replaces everything from line i on with lines. On a two-line console, index 2
// appends, and index 3 overwrites the partial "512/".
TEST_F(DownloadFormsTest, ResultsConsoleLinesAreReplacedFromAnIndex)
{
    TResultsPanel panel;
    panel.addLine("make done");
    panel.addLine("");
    panel.setLines(2, {"TFTP data downloading...", "512/"});
    panel.setLines(3, {"512/1024", "1024/1024"});
    EXPECT_EQ(panel.output()->toPlainText(), "make done\n\nTFTP data downloading...\n512/1024\n1024/1024");
    // A shorter replacement also drops the lines that followed.
    panel.setLines(1, {"x"});
    EXPECT_EQ(panel.output()->toPlainText(), "make done\nx");
    panel.setLines(0, {"a", "b"});
    EXPECT_EQ(panel.output()->toPlainText(), "a\nb");
}

// Runs the main window's download commands against a copied example project.
class DownloadCommandsTest : public MainWindowTest {
protected:
    // Copies the Demo example into the work folder and returns the path of its project file.
    QString copyDemo()
    {
        EXPECT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Demo", workPath("Demo")));
        return workPath("Demo/Demo.hxp");
    }
    // A download tool that writes its folder and arguments beside itself.
    void standInZapload()
    {
        const QString path = install->path("bin/zapload");
        // The script writes its working folder and arguments to "<script>.calls", then prints a
        // download line and a count for the progress reader.
        WriteTestFile(path, "#!/bin/sh\necho \"$(pwd) $*\" > \"$0.calls\"\necho 'TFTP data downloading...'\necho '4/4'\n");
        // The owner needs execute permission so the script can be started as a program.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

TEST_F(DownloadCommandsTest, DownloadCommandsAreOffered)
{
    // None of the four download actions is flagged as "coming".
    for (const char* name : {"Run2", "DownloadOnly", "DownloadFile", "SetupDevice"})
        EXPECT_FALSE(form->Actions().action(QLatin1String(name))->property("coming").toBool()) << name;
}

// The user's image: the dialog offers the model's kind of image (the wrapped
// one here); the chosen file goes to the panel from its folder, and a file
// that is not there is not downloaded.
TEST_F(DownloadCommandsTest, DownloadFileSendsTheChosenImage)
{
    ASSERT_TRUE(form->OpenProject(copyDemo()));
    standInZapload();
    // The Ethernet host address that ends up after -e on the tool's command line.
    Tdm().UserConfigIni()->WriteString("EthernetController", "ETHERNET", "127.0.0.1");
    const QString image = workPath("images/user.bix");
    WriteTestFile(image, "image");
    QString filter;
    QString answer = workPath("images/missing.bix");
    // Records the filter the dialog offers and returns whatever answer currently holds.
    form->askOpenFile = [&](const QString&, const QString&, const QString& AFilter) {
        filter = AFilter;
        return answer;
    };
    form->DownloadUserFile();
    EXPECT_EQ(filter, "*.bix");
    // The missing file is not downloaded, so the script never runs and writes no calls file.
    EXPECT_FALSE(QFileInfo::exists(install->path("bin/zapload.calls")));

    answer = image;
    form->DownloadUserFile();
    // The tool runs in the image's folder and gets only the file name after the host, panel and
    // MAC options.
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(install->path("bin/zapload.calls"))).trimmed(),
              QDir(workPath("images")).absolutePath() + " -e 127.0.0.1 -i 192.168.1.100 -m 02:00:00:10:00:01 user.bix");
    EXPECT_TRUE(form->Results()->output()->toPlainText().endsWith("TFTP data downloading...\n4/4"))
        << form->Results()->output()->toPlainText().toStdString();
    // The tool's output is appended to the results console, and the progress window is hidden once
    // the tool ends.
    EXPECT_FALSE(form->DownloadProgress()->isVisible());
    EXPECT_TRUE(dialogs.texts("error").isEmpty());
}

} // namespace
