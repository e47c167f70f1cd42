// The Modbus scanning dialog against a stand-in I/O module on the panel side
// of a pair of network namespaces, and the device form's "Search", which
// turns the chosen module into a TCP/IP connection of the project.
#include "DeviceDialogsFixture.h"
#include "NetNamespaces.h"

#include "project/ULang.h"
#include "ui/uDeviceSelectionForm.h"
#include "ui/uDevicesForm.h"
#include "ui/uUDPSearchForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

namespace {

const QByteArray ModuleAnswer = "TolvekR3V9K,80,NAME=IO-1 \"ALIAS=Line A\" IP=10.78.0.2 MASK=255.255.255.0 "
                                "MAC=02:5A:54:00:00:01 GATEWAY=10.78.0.254 DHCP=0\r\n";

// An I/O module on the panel side: answers the scan's request twice, with a
// datagram of garbage between, to the sender's address on the reply port.
class TStandInModule {
public:
    bool Open(const TNetPair& net)
    {
        TInNamespace panel(net.PanelSpace);
        // Bound to every address of the panel's namespace: a socket bound to
        // the panel's own address would not see the broadcast.
        if (!panel.Ok() || !FSocket.bind(QHostAddress::AnyIPv4, ModuleScanPort))
            return false;
        QObject::connect(&FSocket, &QUdpSocket::readyRead, [this] { answer(); });
        return true;
    }
    QList<QByteArray> Requests;

private:
    void answer()
    {
        while (FSocket.hasPendingDatagrams()) {
            const QNetworkDatagram request = FSocket.receiveDatagram();
            Requests << request.data();
            if (request.data() != ModuleScanRequest())
                continue;
            for (const QByteArray& reply : {ModuleAnswer, QByteArray("\xff\x00garbage", 9), ModuleAnswer})
                FSocket.writeDatagram(reply, request.senderAddress(), ModuleReplyPort);
        }
    }
    QUdpSocket FSocket;
};

class UDPSearchFormTest : public DeviceDialogsTest {
protected:
    static QToolButton* tool(const QWidget& w, const char* name) { return child<QToolButton>(w, name); }
    static QString scanText(const QWidget& w) { return child<QAction>(w, "acScan")->text(); }
    // The user picks a row that the dialog lists and presses Connect.
    static void connectTo(TUDPSearchForm& f, const QString& type, const QString& ip, const QString& name)
    {
        TModuleRow row;
        row.CONNTYPE = type;
        row.IP = ip;
        row.Name = name;
        f.addRow(row);
        f.grid()->selectRow(f.grid()->rowCount() - 1);
        tool(f, "btnConnect")->click();
    }
    static QString cell(const TUDPSearchForm& f, int row, int column)
    {
        const QTableWidgetItem* item = f.grid()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    static QStringList headers(const QTableWidget* grid)
    {
        QStringList r;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                r << grid->horizontalHeaderItem(c)->text();
        return r;
    }
};

} // namespace

TEST_F(UDPSearchFormTest, AScanListsTheAnsweringModuleOnceAndConnectHandsItBack)
{
    QString why;
    const std::unique_ptr<TNetPair> net = TNetPair::Make(&why);
    if (!net)
        GTEST_SKIP() << "no network namespaces: " << why.toStdString();
    TStandInModule module;
    ASSERT_TRUE(module.Open(*net));

    TUDPSearchForm form(nullptr, Tdm());
    form.show();
    EXPECT_EQ(form.windowTitle(), LangStr("UDPSearch.UDPSearch"));
    EXPECT_EQ(headers(form.grid()),
              QStringList({"Type", "IP/Port", "Name", "Alias", "Mask", "Gateway", "MAC", "DHCP"}));
    QProgressBar* bar = child<QProgressBar>(form, "pbScan");
    QLabel* status = child<QLabel>(form, "lbStatus");
    form.scan().DurationMs = 1500;
    const auto pressScan = [&] {
        TInNamespace host(net->HostSpace);  // the scan's socket opens on the host side
        ASSERT_TRUE(host.Ok());
        tool(form, "btnScan")->click();
    };

    pressScan();
    EXPECT_TRUE(form.scan().Running());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(status->text(), LangStr("UDPSearch.MsgSearchAvailableTCP"));
    EXPECT_EQ(scanText(form), LangStr("UDPSearch.Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!form.scan().Running(), 5000);
    EXPECT_EQ(module.Requests, QList<QByteArray>{QByteArray("TolvekR3V9K,00\r")});
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(status->text(), LangStr("UDPSearch.MsgSearchDone"));
    EXPECT_EQ(scanText(form), LangStr("UDPSearch.Scan"));

    ASSERT_EQ(form.grid()->rowCount(), 1) << "the answer came twice";
    const QStringList expected = {"TCP",           "TCP BroadCast",       "10.78.0.2",    "IO-1", "Line A",
                                  "255.255.255.0", "10.78.0.254", "02:5A:54:00:00:01", "0"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(cell(form, 0, c), expected[c]) << "column " << c;

    EXPECT_FALSE(tool(form, "btnConnect")->isEnabled()) << "no row selected";
    form.grid()->selectRow(0);
    ASSERT_TRUE(tool(form, "btnConnect")->isEnabled());
    tool(form, "btnConnect")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Chosen().IP, "10.78.0.2");
    EXPECT_EQ(form.Chosen().Port, 502);
    EXPECT_EQ(form.Chosen().Name, "IO-1");

    // Scan while scanning stops; the table starts empty each time.
    form.show();
    form.scan().DurationMs = 60000;
    pressScan();
    EXPECT_EQ(form.grid()->rowCount(), 0);
    ASSERT_TRUE(form.scan().Running());
    pressScan();
    EXPECT_FALSE(form.scan().Running());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(scanText(form), LangStr("UDPSearch.Scan"));
}

TEST_F(UDPSearchFormTest, ConnectTakesOnlyRowsOfTheBroadcastAndClearEmptiesTheGrid)
{
    TUDPSearchForm form(nullptr, Tdm());
    form.show();
    connectTo(form, "TCP Manual", "10.0.0.9", "Other");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Chosen().IP.isEmpty());

    tool(form, "btnClear")->click();
    EXPECT_EQ(form.grid()->rowCount(), 0);
    EXPECT_FALSE(tool(form, "btnConnect")->isEnabled());
}

// The connection made for a module is named after it, as the connection
// dialog would accept it, and never repeats a name of the project ("eth").
TEST_F(UDPSearchFormTest, AModuleConnectionTakesAFreeIdentifierName)
{
    const struct {
        QString module, name;
    } cases[] = {
        {"IO-1", "IO_1"},
        {" 2nd unit ", "_nd_unit"},
        {"", "TCP_10_78_0_2_502"},
        {"ETH", "TCPIP_1"},
    };
    for (const auto& c : cases) {
        const auto made = ModuleConnection(connections(), {"10.78.0.2", 502, c.module});
        const auto* tcp = dynamic_cast<const TTCPIPConnection*>(made.get());
        ASSERT_NE(tcp, nullptr);
        EXPECT_EQ(tcp->Name(), c.name) << c.module.toStdString();
        EXPECT_EQ(tcp->IP, "10.78.0.2");
        EXPECT_EQ(tcp->Port, 502);
        EXPECT_EQ(tcp->sInterface, "TCPIP");
    }
}

// "Search": the scan, the connection dialog on the chosen module, then the
// model selection; the new connection is the device's.
TEST_F(UDPSearchFormTest, SearchMakesAConnectionToTheChosenModuleAndSelectsIt)
{
    const struct {
        bool confirm;
        QString selected;
        int connections;
    } cases[] = {{false, "eth", 1}, {true, "IO_1", 2}};
    for (const auto& c : cases) {
        then<TDevicesForm>([&](TDevicesForm& f) {
            choose(f, "cbProtocol", "Modbus TCP Master");
            choose(f, "cbSeries", "NEX_series");
            then<TUDPSearchForm>([](TUDPSearchForm& s) { connectTo(s, "TCP BroadCast", "10.78.0.2", "IO-1"); });
            then<TConnectionForm>([&](TConnectionForm& d) {
                EXPECT_EQ(child<QLineEdit>(d, "edName")->text(), "IO_1");
                EXPECT_EQ(child<QLineEdit>(d, "edIP")->text(), "10.78.0.2");
                EXPECT_EQ(child<QLineEdit>(d, "edPort")->text(), "502");
                c.confirm ? d.accept() : d.reject();
            });
            then<TDeviceSelectionForm>([](TDeviceSelectionForm& s) { s.reject(); });
            child<QPushButton>(f, "btnSetup")->click();
            EXPECT_EQ(child<QComboBox>(f, "cbConnection")->currentText(), c.selected);
            f.reject();
        });
        panel->onNewDevice();
        const auto* made = dynamic_cast<const TTCPIPConnection*>(connections().GetConnectionByName("IO_1"));
        ASSERT_EQ(made != nullptr, c.confirm);
        EXPECT_EQ(connections().Count(), c.connections);
        if (made) {
            EXPECT_EQ(made->IP, "10.78.0.2");
            EXPECT_EQ(made->Port, 502);
        }
    }
}
