// Run (F9) end to end: the main window renders and compiles a copy of the
// Demo example with the cross tools, wraps its image and sends it with
// zapload to a panel stand-in in a network namespace of the test's own:
// tftpd-hpa takes the image, zapload_peer.py answers the magic packet with
// its BOOTP request. This thread sits in the host's namespace while the
// build runs, so that the host-address check sees 10.78.0.1 and zapload,
// started from here, runs there.
#include "project/uDM.h"
#include "BuildTools.h"
#include "MainWindowFixture.h"
#include "NetNamespaces.h"
#include "ProgramRun.h"
#include "TestInstall.h"

#include "build/uBuild.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uBuildProgressBar.h"
#include "ui/uProgressForm.h"
#include "ui/uResultsPanel.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kTftpd = QStringLiteral("/usr/sbin/in.tftpd");
const QString kPanelMac = QStringLiteral("02:5A:17:00:00:3D");

// The setup dialog's opening is a call to note too.
class TSetupRecordingDialogs : public TRecordingDialogs {
public:
    void openSetupDevice() override { calls.push_back({"openSetupDevice", QString()}); }
};

// A program on the panel's side for the length of the test.
class TPanelProgram {
public:
    explicit TPanelProgram(const QStringList& ACommand)
    {
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(ACommand.first(), ACommand.mid(1));
        FProcess.waitForStarted();
    }
    ~TPanelProgram()
    {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    bool WaitFor(const QByteArray& AText, int AMilliseconds = 10000)
    {
        for (QDeadlineTimer deadline(AMilliseconds); !Output().contains(AText) && !deadline.hasExpired();)
            FProcess.waitForReadyRead(50);
        return Output().contains(AText);
    }
    QByteArray Output()
    {
        FOutput += FProcess.readAll();
        return FOutput;
    }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// What the progress window showed (and the status bar's caption beside it),
// sampled on every turn of the wait and on every move of its gauge; a state
// is kept once however long it lasted.
struct TShown {
    bool Visible = false;
    QString Caption;
    int Position = 0, Total = 0;
    QString Status;
    qint64 At = 0;  // milliseconds since recording began
    bool sameAs(const TShown& A) const
    {
        return Visible == A.Visible && Caption == A.Caption && Position == A.Position && Total == A.Total
               && Status == A.Status;
    }
};

class TProgressRecorder {
public:
    TProgressRecorder(TProgressForm& AForm, const TBuildProgressBar& AStatus) : FForm(AForm), FStatus(AStatus)
    {
        FClock.start();
        auto* gauge = AForm.findChild<QProgressBar*>(QStringLiteral("gauge"));
        QObject::connect(gauge, &QProgressBar::valueChanged, &FTimer, [this] { sample(); });
        QObject::connect(&FTimer, &QTimer::timeout, [this] { sample(); });
        FTimer.start(5);
    }
    void sample()
    {
        const TShown now{FForm.isVisible(), FForm.caption(), FForm.position(), FForm.total(), FStatus.caption(),
                         FClock.elapsed()};
        if (Shown.empty() || !Shown.back().sameAs(now))
            Shown.push_back(now);
    }
    // The states while the window was up, as the test's log shows them.
    QStringList Visible() const
    {
        QStringList lines;
        for (const TShown& s : Shown)
            if (s.Visible)
                lines << QStringLiteral("%1 ms: \"%2\" %3/%4 (status bar: \"%5\")")
                             .arg(s.At)
                             .arg(s.Caption)
                             .arg(s.Position)
                             .arg(s.Total)
                             .arg(s.Status);
        return lines;
    }

    std::vector<TShown> Shown;

private:
    TProgressForm& FForm;
    const TBuildProgressBar& FStatus;
    QTimer FTimer;
    QElapsedTimer FClock;
};

// zapload of the build tree, where the cross tools and the kit are linked.
QString zaploadProgram()
{
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    return build.filePath(QStringLiteral("tools/bin/zapload"));
}

bool run(const QStringList& ACommand)
{
    const TProgramRun r = RunProgram(ACommand.first(), ACommand.mid(1));
    return r.Finished && r.ExitCode == 0;
}

class RunDownloadE2ETest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        form->setDialogs(&setupDialogs);
        // The console's batches follow real time, as in the program.
        QElapsedTimer* clock = &realClock;
        clock->start();
        Tdm().Clock = [clock] { return clock->elapsed(); };
    }
    // Empty when the run can take place; else why not.
    QString prepare()
    {
        const QString crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        if (crossGcc.isEmpty())
            return QStringLiteral("the cross compiler is not installed");
        if (::geteuid() != 0 || !QFileInfo(kTftpd).isExecutable())
            return QStringLiteral("tftpd-hpa needs root and /usr/sbin/in.tftpd");
        QString why;
        net = TNetPair::Make(&why);
        if (!net)
            return why;
        if (const QString missing = LinkBuildTools(*install, crossGcc); !missing.isEmpty())
            return missing;
        if (!QFile::link(zaploadProgram(), install->path(QStringLiteral("bin/zapload"))))
            return zaploadProgram() + QStringLiteral(" is missing: build zapload first");
        return QString();
    }
    // The panel: its TFTP server writes into served(), the stand-in wants one
    // magic packet more before it asks for its address by BOOTP.
    void startPanel()
    {
        ASSERT_TRUE(QDir().mkpath(served()));
        // tftpd-hpa drops its privileges: the folder it writes into is open to all.
        QFile::setPermissions(served(), QFileDevice::Permissions(0x7777));
        tftpd = std::make_unique<TPanelProgram>(
            net->OnPanel(kTftpd, {"-L", "-c", "-s", served(), "-a", net->PanelIp + QStringLiteral(":69")}));
        const QStringList listening = net->OnPanel(QStringLiteral("ss"), {"-Hnul", "sport = :69"});
        for (QDeadlineTimer deadline(10000); RunProgram(listening.first(), listening.mid(1)).Out.trimmed().isEmpty();)
            ASSERT_FALSE(deadline.hasExpired()) << tftpd->Output().constData();
        standIn = std::make_unique<TPanelProgram>(net->OnPanel(
            QStringLiteral("python3"),
            {VELMARIS_SOURCE_DIR "/tests/tools/zapload_peer.py", "wake", "--dir", served(), "--mac", kPanelMac, "--dev",
             net->PanelDevice, "--host", net->HostIp, "--expect-ip", net->PanelIp, "--ignore-magic", "1"}));
        ASSERT_TRUE(standIn->WaitFor("ready")) << standIn->Output().constData();
    }
    // The link runs at the pace of a slow panel (5 kB/s: the Demo's image of
    // about 15 kB takes three seconds), so that the console's batches, one a
    // second, show the transfer going.
    void slowLink()
    {
        ASSERT_TRUE(run(net->OnHost(QStringLiteral("tc"), {"qdisc", "add", "dev", net->HostDevice, "root", "tbf", "rate",
                                                          "40kbit", "burst", "3000", "latency", "5s"})));
    }
    void writeSettings()
    {
        TIniObject& user = *Tdm().UserConfigIni();
        user.WriteString("EthernetController", "ETHERNET", net->HostIp);
        user.WriteString("EthernetController", "DOWNLOAD_IP", net->PanelIp);
        TIniObject& project = *Tdm().Project()->INI();
        project.WriteString("EthernetController", "MAC", kPanelMac);
        project.WriteInteger("EthernetController", "DHCP", 0);
        project.WriteString("EthernetController", "IP", net->PanelIp);
        project.WriteString("EthernetController", "MASK", "255.255.255.0");
        project.WriteString("EthernetController", "GATEWAY", net->HostIp);
    }
    QString served() const { return workPath(QStringLiteral("panel")); }

    TSetupRecordingDialogs setupDialogs;
    QElapsedTimer realClock;
    std::unique_ptr<TNetPair> net;
    std::unique_ptr<TPanelProgram> tftpd, standIn;  // go before the namespaces
};

TEST_F(RunDownloadE2ETest, RunBuildsTheDemoAndThePanelReceivesItsImage)
{
    if (const QString why = prepare(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Demo", workPath("Demo")));
    ASSERT_TRUE(form->OpenProject(workPath("Demo/Demo.hxp")));
    writeSettings();
    startPanel();
    slowLink();
    TProgressRecorder recorder(*form->DownloadProgress(), *form->Progress());

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    {
        TInNamespace host(net->HostSpace);
        ASSERT_TRUE(host.Ok());
        QTest::keyClick(form.get(), Qt::Key_F9);
    }

    const QString console = form->Results()->output()->toPlainText();
    std::printf("The progress window showed:\n  %s\n", qPrintable(recorder.Visible().join("\n  ")));
    EXPECT_TRUE(setupDialogs.texts("status2").contains(BuildSuccessText)) << console.toStdString();
    for (const char* kind : {"error", "warning", "information", "openSetupDevice"})
        EXPECT_TRUE(setupDialogs.texts(kind).isEmpty()) << kind << ": " << setupDialogs.texts(kind).join("\n").toStdString();

    // The panel has the wrapped image, byte for byte.
    const QByteArray image = ReadTestFile(workPath("Demo/Demo.bix"));
    ASSERT_FALSE(image.isEmpty()) << console.toStdString();
    EXPECT_TRUE(standIn->WaitFor("ok bootp reply " + net->PanelIp.toUtf8())) << standIn->Output().constData();
    EXPECT_EQ(ReadTestFile(served() + "/Demo.bix"), image) << tftpd->Output().constData();

    // zapload's lines in the Results console.
    const QString size = QString::number(image.size());
    for (const QString& line : {QStringLiteral("Resend Magic Packet for BOOTP 1 times"),
                                "BOOTP request from " + kPanelMac + " answered with " + net->PanelIp,
                                QStringLiteral("TFTP data downloading..."), size + "/" + size})
        EXPECT_TRUE(console.split('\n').contains(line)) << line.toStdString() << " in\n" << console.toStdString();
    EXPECT_TRUE(console.contains("Download finished: " + size + " bytes")) << console.toStdString();

    // The window followed the download: the wake-up, then counts of the
    // image that went up while it was on its way, to the whole of it.
    const auto shown = [&](const std::function<bool(const TShown&)>& AWanted) {
        return std::any_of(recorder.Shown.begin(), recorder.Shown.end(),
                           [&](const TShown& s) { return s.Visible && AWanted(s); });
    };
    const QStringList log = recorder.Visible();
    EXPECT_TRUE(shown([](const TShown& s) { return s.Caption == "Download in progress ..."; })) << log.join('\n').toStdString();
    EXPECT_TRUE(shown([](const TShown& s) { return s.Caption.contains("magic packet sent again (1 times)"); }))
        << log.join('\n').toStdString();
    EXPECT_TRUE(shown([&](const TShown& s) {
        return s.Caption == "Downloading ..." && s.Total == image.size() && s.Position > 0 && s.Position < s.Total;
    })) << log.join('\n').toStdString();
    EXPECT_TRUE(shown([&](const TShown& s) { return s.Total == image.size() && s.Position == s.Total; }))
        << log.join('\n').toStdString();
    // The status bar no longer tells of the compile while the image goes out.
    EXPECT_FALSE(shown([](const TShown& s) { return s.Status != "Download in progress ..."; }))
        << log.join('\n').toStdString();
    EXPECT_FALSE(form->DownloadProgress()->isVisible());
}

} // namespace
