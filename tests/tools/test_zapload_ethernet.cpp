// zapload over Ethernet against real peers: tftpd-hpa and the stand-in peers
// of zapload_peer.py (a lossy or refusing TFTP server, a panel in boot mode
// that wants the magic packet and BOOTP). The peers sit in a network
// namespace of the test's own; where namespaces cannot be made, the TFTP
// cases run on the loopback and the wake-up cases are skipped.
#include "CaseName.h"
#include "test_zapload_support.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

const QString kTftpd = QStringLiteral("/usr/sbin/in.tftpd");
const QByteArray kPanelMac = "02:5A:17:00:00:2C";

class ZapEthernetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(served()));
        // tftpd-hpa drops its privileges: the folder it writes into is open to all.
        QFile::setPermissions(served(), QFileDevice::Permissions(0x7777));
    }
    // The namespace pair, or the loopback with the reason it had to be.
    void makeLink(bool panelAddress)
    {
        QString why;
        link = TPanelLink::Namespaces(panelAddress, &why);
        if (!link) {
            std::printf("zapload tests on the loopback: %s\n", qPrintable(why));
            link = TPanelLink::Loopback();
        }
    }
    QString served() const { return dir.filePath("panel"); }
    QString image(int size, const QString& name = "demo.bin")
    {
        const QString path = dir.filePath(name);
        WriteFile(path, Pattern(size, size % 97));
        return path;
    }
    // tftpd-hpa listening on the panel's side; null, with the reason in
    // tftpdFailure, where it cannot serve (it needs root to change its root
    // folder and its user).
    std::unique_ptr<TPeer> startTftpd(const QStringList& extra)
    {
        if (::geteuid() != 0) {
            tftpdFailure = "it needs root";
            return nullptr;
        }
        auto peer = StartCommand(link->OnPanel(kTftpd, QStringList{"-L", "-c", "-s", served(), "-a",
                                                                     QString("%1:%2").arg(link->PanelIp).arg(link->TftpPort)}
                                                           + extra));
        if (link->WaitForUdpPort(link->TftpPort))
            return peer;
        tftpdFailure = peer->Output().toStdString();
        return nullptr;
    }
    std::unique_ptr<TPeer> startPeer(const QStringList& arguments)
    {
        auto peer = StartCommand(link->OnPanel("python3", QStringList{ZapPeerScript()} + arguments));
        EXPECT_TRUE(peer->WaitFor("ready")) << peer->Output().constData();
        return peer;
    }
    QStringList tftpPeerArguments() const
    {
        return {"tftp", "--dir", served(), "--addr", link->PanelIp, "--port", QString::number(link->TftpPort), "--life", "5"};
    }
    // zapload straight to the panel's TFTP server (no wake-up).
    TProgramRun download(const QString& file, const QStringList& extra = {})
    {
        return RunCommand(link->OnHost(kZapload, QStringList{"-i", link->PanelIp, "--no-wake", "--tftp-port",
                                                              QString::number(link->TftpPort)}
                                                     + extra + QStringList{file}));
    }

    QTemporaryDir dir;
    std::unique_ptr<TPanelLink> link;
    std::string tftpdFailure;
};

struct TTftpdCase {
    const char* Name;
    int Size;
    QStringList ServerOptions;  // in.tftpd's
    QStringList Options;        // zapload's
    int BlockSize;              // the block size the transfer ends up with
};

class ZapTftpd : public ZapEthernetTest, public ::testing::WithParamInterface<TTftpdCase> {};

TEST_P(ZapTftpd, WritesTheImageByteForByte)
{
    const TTftpdCase& c = GetParam();
    makeLink(true);
    const auto server = startTftpd(c.ServerOptions);
    if (!server)
        GTEST_SKIP() << "in.tftpd does not run here: " << tftpdFailure;
    const QString file = image(c.Size);

    const TProgramRun run = download(file, c.Options);
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Text().toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
    EXPECT_EQ(ReadFileOfSize(served() + "/demo.bin", c.Size), ReadFile(file));
    const QList<QByteArray> lines = run.Out.split('\n');
    EXPECT_TRUE(lines.contains("TFTP data downloading...")) << run.Out.constData();
    EXPECT_TRUE(lines.contains("TFTP block size " + QByteArray::number(c.BlockSize) + " bytes")) << run.Out.constData();
    // The IDE's gauge: byte counts that end at the whole size.
    const QByteArray total = QByteArray::number(c.Size);
    EXPECT_TRUE(lines.contains(total + "/" + total)) << run.Out.constData();
    EXPECT_EQ(CountLines(run.Out, "Resend"), 0) << run.Out.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Server, ZapTftpd,
    ::testing::Values(TTftpdCase{"Negotiated", 100000, {}, {}, 1428},
                      TTftpdCase{"OneByte", 1, {}, {}, 1428},
                      // The last DATA packet is empty when the image fills whole blocks.
                      TTftpdCase{"WholeBlocks", 4 * 1428, {}, {}, 1428},
                      TTftpdCase{"ServerCapsTheBlockSize", 50000, {"-B", "1024"}, {}, 1024},
                      TTftpdCase{"ServerIgnoresTheOptions", 3000, {"-r", "blksize", "-r", "tsize"}, {}, 512},
                      TTftpdCase{"NoOptionAsked", 3 * 512, {}, {"--blksize", "0"}, 512},
                      // More than 65535 blocks: the block number rolls over to 0.
                      TTftpdCase{"BlockNumbersRollOver", 8 * 66000 + 3, {}, {"--blksize", "8"}, 8}),
    TNamedCase());

TEST_F(ZapEthernetTest, LostPacketsAndStrangersAreResentPast)
{
    makeLink(true);
    // DATA 2 is lost, the ACK of 4 is lost, and at 6 a stranger acknowledges
    // while the transfer's port sends a malformed datagram (the real ACK lost).
    const auto peer = startPeer(tftpPeerArguments() + QStringList{"--drop-data", "2", "--drop-ack", "4", "--stray-at", "6"});
    const QString file = image(20000);

    const TProgramRun run = download(file, {"--timeout", "300"});
    ASSERT_EQ(run.ExitCode, 0) << run.Text().toStdString() << peer->Output().constData();
    EXPECT_TRUE(peer->WaitFor("ok received 20000 bytes in blocks of 1428")) << peer->Output().constData();
    EXPECT_EQ(ReadFile(served() + "/demo.bin"), ReadFile(file));
    EXPECT_EQ(CountLines(run.Out, "Resend the most recent TFTP data packet 1 times"), 3) << run.Out.constData();
    EXPECT_FALSE(peer->Output().contains("FAIL")) << peer->Output().constData();
}

TEST_F(ZapEthernetTest, ASilentServerEndsInAFailureLine)
{
    makeLink(true);
    const auto peer = startPeer(tftpPeerArguments() + QStringList{"--silent-after", "2"});

    const TProgramRun run = download(image(20000), {"--timeout", "200", "--retries", "3"});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1);
    for (const char* resend : {"Resend the most recent TFTP data packet 1 times",
                               "Resend the most recent TFTP data packet 3 times"})
        EXPECT_EQ(CountLines(run.Out, resend), 1) << run.Out.constData();
    EXPECT_TRUE(run.Err.contains("zapload: download failed: no answer from the panel's TFTP server at "
                                 + link->PanelIp.toUtf8() + " after 3 resends"))
        << run.Err.constData();
}

TEST_F(ZapEthernetTest, TheServersErrorMessageReachesTheErrorLine)
{
    makeLink(true);
    const auto peer = startPeer(tftpPeerArguments() + QStringList{"--error", "3:Disk full or allocation exceeded"});

    const TProgramRun run = download(image(5000));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("download failed: the panel's TFTP server answered with error 3: Disk full or "
                                 "allocation exceeded"))
        << run.Err.constData();
    EXPECT_FALSE(run.Out.contains("TFTP data downloading...")) << run.Out.constData();
}

TEST_F(ZapEthernetTest, NoServerAtAllFailsAfterTheRequestIsResent)
{
    makeLink(true);
    const TProgramRun run = download(image(100), {"--timeout", "100", "--retries", "2"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(CountLines(run.Out, "Resend the TFTP write request 2 times"), 1) << run.Out.constData();
    EXPECT_TRUE(run.Err.contains("download failed: no answer")) << run.Err.constData();
}

// The panel in boot mode: it ignores the first magic packet, then asks for
// its address by BOOTP (after a stranger's request and a malformed datagram),
// takes the address from the reply and takes the image by TFTP.
TEST_F(ZapEthernetTest, WakesThePanelAnswersItsBootpRequestAndWrites)
{
    makeLink(false);
    if (!link->Isolated)
        GTEST_SKIP() << "the magic packet and BOOTP need broadcasts in a network namespace of the test's own";
    const auto panel = startPeer({"panel", "--dir", served(), "--mac", kPanelMac, "--dev", link->PanelDevice, "--host",
                                  link->HostIp, "--expect-ip", link->PanelIp, "--ignore-magic", "1"});
    const QString file = image(70000);

    // The IDE's download template puts "-e HOST" into one argument.
    const TProgramRun run = RunCommand(link->OnHost(kZapload, {"-e " + link->HostIp, "-i", link->PanelIp, "-m",
                                                               kPanelMac, "--wake-interval", "400", file}));
    ASSERT_EQ(run.ExitCode, 0) << run.Text().toStdString() << panel->Output().constData();
    EXPECT_TRUE(panel->WaitFor("ok bootp reply " + link->PanelIp.toUtf8())) << panel->Output().constData();
    EXPECT_TRUE(panel->WaitFor("ok received 70000 bytes in blocks of 1428")) << panel->Output().constData();
    EXPECT_EQ(ReadFile(served() + "/demo.bin"), ReadFile(file));
    const QList<QByteArray> lines = run.Out.split('\n');
    EXPECT_TRUE(lines.contains("Resend Magic Packet for BOOTP 1 times")) << run.Out.constData();
    EXPECT_TRUE(lines.contains("BOOTP request from " + kPanelMac + " answered with " + link->PanelIp.toUtf8()))
        << run.Out.constData();
    EXPECT_TRUE(lines.contains("70000/70000")) << run.Out.constData();
}

TEST_F(ZapEthernetTest, APanelThatNeverAsksEndsInAFailureLine)
{
    makeLink(false);
    if (!link->Isolated)
        GTEST_SKIP() << "the magic packet needs broadcasts in a network namespace of the test's own";
    const TProgramRun run = RunCommand(link->OnHost(kZapload, {"-e", link->HostIp, "-i", link->PanelIp, "-m",
                                                               kPanelMac, "--wake-interval", "100", "--wake-retries",
                                                               "2", image(100)}));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(CountLines(run.Out, "Resend Magic Packet for BOOTP 2 times"), 1) << run.Out.constData();
    EXPECT_TRUE(run.Err.contains("download failed: no BOOTP request from the panel " + kPanelMac)) << run.Err.constData();
}

} // namespace
