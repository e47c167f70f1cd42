// The panel search and the module scan on a real network: two namespaces of
// the test's own joined by a veth pair, stand-in panels and modules on the
// panel side answering with real sockets, the search or the scan on the host
// side. Nothing here leaves those namespaces.
#include "NetNamespaces.h"
#include "PanelDatagrams.h"

#include "build/uUDPSearch.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray GoodAnswer = PanelReply(MakerMac(0, 0, 1), "Zentaro ZT-070-Line1");
const QByteArray ForeignAnswer = PanelReply({0x00, 0x1B, 0x21, 0, 0, 2}, "Zentaro clone");
const QByteArray BrokenAnswer = QByteArray("\xFF\x00\x01", 3);
const QByteArray BootAnnouncement = BootpRequest(MakerMac(0, 0, 3), "TOLVEK");

constexpr int Patience = 5000;  // ms: far beyond what a datagram between namespaces takes

// A UDP port held the plain way, without SO_REUSEADDR, as another program
// would hold it.
class THeldPort {
public:
    explicit THeldPort(quint16 APort) : FHandle(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(APort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        FBound = FHandle >= 0 && ::bind(FHandle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~THeldPort()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    bool Bound() const { return FBound; }

private:
    int FHandle;
    bool FBound = false;
};

// A stand-in peer: a socket on one port that counts the requests it gets and
// answers each with the datagrams in Answers, sent to AAnswerPort of the
// requester.
struct TStandIn {
    TStandIn(quint16 APort, QByteArray ARequest, quint16 AAnswerPort) : Request(std::move(ARequest))
    {
        Bound = Socket.bind(QHostAddress(QHostAddress::AnyIPv4), APort, QUdpSocket::DontShareAddress);
        QObject::connect(&Socket, &QUdpSocket::readyRead, [this, AAnswerPort] {
            while (Socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = Socket.receiveDatagram();
                if (datagram.data() != Request)
                    continue;
                ++Requests;
                Requester = datagram.senderAddress().toString();
                RequesterPort = datagram.senderPort();
                for (const QByteArray& each : Answers)
                    Socket.writeDatagram(each, datagram.senderAddress(), AAnswerPort);
            }
        });
    }

    QUdpSocket Socket;
    QByteArray Request;
    QList<QByteArray> Answers;
    bool Bound = false;
    int Requests = 0;
    QString Requester;
    int RequesterPort = 0;
};

class DiscoveryNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        Pair = TNetPair::Make(&why);
        if (!Pair)
            GTEST_SKIP() << why.toStdString();
    }

    // Runs AOpen with this thread in the namespace: what it opens stays there.
    template <typename TOpen>
    void In(const QString& ASpace, TOpen AOpen)
    {
        const TInNamespace inside(ASpace);
        ASSERT_TRUE(inside.Ok()) << ASpace.toStdString();
        AOpen();
    }

    std::unique_ptr<TStandIn> PanelAnswering(const QList<QByteArray>& AAnswers)
    {
        std::unique_ptr<TStandIn> panel;
        In(Pair->PanelSpace, [&] { panel = std::make_unique<TStandIn>(PanelSearchPort, PanelSearchRequest(), PanelSearchPort); });
        panel->Answers = AAnswers;
        EXPECT_TRUE(panel->Bound);
        return panel;
    }

    // A panel in boot mode: BOOTP from port 68 to the broadcast address.
    void AnnounceBootMode(const QByteArray& ARequest)
    {
        In(Pair->PanelSpace, [&] {
            QUdpSocket client;
            ASSERT_TRUE(client.bind(QHostAddress(QHostAddress::AnyIPv4), BootpClientPort));
            EXPECT_EQ(client.writeDatagram(ARequest, QHostAddress(QHostAddress::Broadcast), BootpServerPort),
                      ARequest.size());
        });
    }

    void StartSearch(TPanelSearch& ASearch, const QString& ABinding)
    {
        In(Pair->HostSpace, [&] { ASearch.Start(ABinding); });
    }

    static QStringList Rows(const TPanelSearch& ASearch)
    {
        QStringList rows;
        for (const TPanelRow& row : ASearch.Table().Rows())
            rows << QStringLiteral("%1:%2 %3 %4").arg(row.ip).arg(row.port).arg(row.mac, row.title);
        return rows;
    }

    std::unique_ptr<TNetPair> Pair;
};

} // namespace

TEST_F(DiscoveryNetwork, PanelSearchListsTheAnsweringAndTheBootingPanelsOnce)
{
    const auto panel = PanelAnswering({GoodAnswer, GoodAnswer, ForeignAnswer, BrokenAnswer});
    TPanelSearch search;
    int changes = 0;
    search.onRowsChanged = [&] { ++changes; };
    StartSearch(search, Pair->HostIp);
    EXPECT_TRUE(search.Problems().isEmpty()) << search.Problems().join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return search.Table().Rows().size() == 1; }, Patience));
    AnnounceBootMode(BootAnnouncement);
    AnnounceBootMode(BootAnnouncement.left(40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return search.Table().Rows().size() == 2; }, Patience));
    QTest::qWait(200);  // room for anything that should not be listed

    const QString panelIp = Pair->PanelIp;
    EXPECT_EQ(Rows(search), QStringList({panelIp + ":23 02:5A:54:00:00:01 Zentaro ZT-070-Line1",
                                         panelIp + ":68 02:5A:54:00:00:03 TOLVEK"}));
    EXPECT_EQ(changes, 2);
    // The request went out from the binding address, port 23.
    EXPECT_EQ(panel->Requester, Pair->HostIp);
    EXPECT_EQ(panel->RequesterPort, PanelSearchPort);

    // Searching again without the filter starts from an empty table.
    search.FilterDisabled = true;
    StartSearch(search, Pair->HostIp);
    EXPECT_TRUE(search.Table().Rows().isEmpty());
    AnnounceBootMode(BootAnnouncement);
    EXPECT_TRUE(QTest::qWaitFor([&] { return search.Table().Rows().size() == 3; }, Patience));
    EXPECT_EQ(Rows(search), QStringList({panelIp + ":23 02:5A:54:00:00:01 Zentaro ZT-070-Line1",
                                         panelIp + ":23 00:1B:21:00:00:02 Zentaro clone",
                                         panelIp + ":68 02:5A:54:00:00:03 TOLVEK"}));
    search.Stop();
    EXPECT_FALSE(search.Listening());
}

TEST_F(DiscoveryNetwork, PanelSearchRepeatsTheRequestEverySecondUntilStopped)
{
    const auto panel = PanelAnswering({});
    TPanelSearch search;
    ASSERT_EQ(search.RequestIntervalMs, 1000);
    StartSearch(search, Pair->HostIp);
    QTest::qWait(2500);
    EXPECT_EQ(panel->Requests, 3);  // at 0, 1 and 2 seconds

    search.StopRequests();
    EXPECT_FALSE(search.Requesting());
    EXPECT_TRUE(search.Listening());  // the BOOTP listener stays
    QTest::qWait(1200);
    EXPECT_EQ(panel->Requests, 3);
}

TEST_F(DiscoveryNetwork, PanelSearchBoundToAnotherInterfaceNeitherSendsNorTakesThere)
{
    // Bound to the host's loopback address, the request stays on loopback and
    // an answer that comes in through the veth is not taken.
    const auto panel = PanelAnswering({});
    TPanelSearch search;
    search.FilterDisabled = true;
    StartSearch(search, "127.0.0.1");
    ASSERT_TRUE(search.Requesting()) << search.Problems().join("\n").toStdString();
    panel->Socket.writeDatagram(GoodAnswer, QHostAddress(Pair->HostIp), PanelSearchPort);
    QTest::qWait(1300);
    EXPECT_EQ(panel->Requests, 0);
    EXPECT_TRUE(search.Table().Rows().isEmpty());
}

TEST_F(DiscoveryNetwork, PanelSearchReportsAHeldPortAndStillRunsTheOtherListener)
{
    const auto panel = PanelAnswering({GoodAnswer});
    for (const quint16 held : {BootpServerPort, PanelSearchPort}) {
        SCOPED_TRACE(held);
        std::unique_ptr<THeldPort> holder;
        In(Pair->HostSpace, [&] { holder = std::make_unique<THeldPort>(held); });
        ASSERT_TRUE(holder->Bound());
        TPanelSearch search;
        StartSearch(search, Pair->HostIp);
        ASSERT_EQ(search.Problems().size(), 1);
        const QString problem = search.Problems().first();
        EXPECT_TRUE(problem.contains(QStringLiteral("UDP port %1").arg(held))) << problem.toStdString();
        EXPECT_TRUE(problem.contains("sysctl net.ipv4.ip_unprivileged_port_start=23"));
        EXPECT_EQ(search.Requesting(), held != PanelSearchPort);
        EXPECT_TRUE(search.Listening());
        if (held == PanelSearchPort)
            AnnounceBootMode(BootAnnouncement);
        EXPECT_TRUE(QTest::qWaitFor([&] { return search.Table().Rows().size() == 1; }, Patience));
        EXPECT_EQ(search.Table().Rows().first().port, held == PanelSearchPort ? BootpClientPort : PanelSearchPort);
    }
}

namespace {

// Runs a scan to its end; the progress it reported, the times it finished.
struct TScanRun {
    QList<int> Progress;
    int Finished = 0;
};

} // namespace

TEST_F(DiscoveryNetwork, ModuleScanListsEachModuleOnceAndEnds)
{
    std::unique_ptr<TStandIn> module;
    In(Pair->PanelSpace, [&] { module = std::make_unique<TStandIn>(ModuleScanPort, ModuleScanRequest(), ModuleReplyPort); });
    ASSERT_TRUE(module->Bound);
    const QByteArray first = "TolvekR3V9K,80,NAME=IO-8,\"ALIAS=Hall A\",IP=10.78.0.2,MAC=02:5A:54:10:00:01\r";
    module->Answers = {first, first, QByteArray("\x80\xFF garbage\0\r\n", 14),
                       "TolvekR3V9K,80,NAME=AI-4,IP=10.78.0.3\r\n"};

    TModuleScan scan;
    scan.DurationMs = 600;
    TScanRun run;
    scan.onProgress = [&](int APercent) { run.Progress << APercent; };
    scan.onFinished = [&] { ++run.Finished; };
    In(Pair->HostSpace, [&] { scan.Start(); });
    EXPECT_TRUE(scan.Running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.Finished > 0; }, Patience));
    QTest::qWait(100);

    EXPECT_EQ(run.Finished, 1);
    EXPECT_FALSE(scan.Running());
    EXPECT_EQ(module->Requests, 1);
    ASSERT_EQ(scan.Rows().size(), 2);
    EXPECT_EQ(scan.Rows()[0].Name, "IO-8");
    EXPECT_EQ(scan.Rows()[0].Alias, "Hall A");
    EXPECT_EQ(scan.Rows()[1].Name, "AI-4");
    EXPECT_EQ(scan.Rows()[1].IP, "10.78.0.3");
    ASSERT_FALSE(run.Progress.isEmpty());
    EXPECT_GE(run.Progress.first(), 1);
    EXPECT_EQ(run.Progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(run.Progress.begin(), run.Progress.end()));
}

TEST_F(DiscoveryNetwork, ModuleScanEndsOnceWhenStoppedOrWhenItCannotListen)
{
    TModuleScan scan;
    TScanRun run;
    scan.onFinished = [&] { ++run.Finished; };
    scan.onProgress = [&](int APercent) { run.Progress << APercent; };
    In(Pair->HostSpace, [&] { scan.Start(); });
    QTest::qWait(100);
    scan.Stop();
    scan.Stop();
    const qsizetype steps = run.Progress.size();
    QTest::qWait(200);
    EXPECT_EQ(run.Finished, 1);
    EXPECT_EQ(run.Progress.size(), steps);  // no step after the end
    if (!run.Progress.isEmpty()) {
        EXPECT_LT(run.Progress.last(), 100);
    }

    std::unique_ptr<THeldPort> holder;
    In(Pair->HostSpace, [&] { holder = std::make_unique<THeldPort>(ModuleReplyPort); });
    ASSERT_TRUE(holder->Bound());
    In(Pair->HostSpace, [&] { scan.Start(); });
    EXPECT_FALSE(scan.Running());
    EXPECT_EQ(run.Finished, 2);
    EXPECT_TRUE(scan.Rows().isEmpty());
}
