// Names and values the device and connection dialogs propose and write:
// device names, connection names, the interfaces offered, and the fields
// that become a connection.
#include "TestInstall.h"

#include "project/uConnection.h"
#include "project/uConnectionRules.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uDeviceRules.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"

namespace {

// Fixture with an empty project on an in-memory tree, so the rules work on real device and
// connection collections, and each test starts with neither.
class DeviceRulesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().InitProject(&tree);
    }
    // Closes the project before the base teardown runs, so the devices and connections a test
    // added are released first.
    void TearDown() override
    {
        Tdm().CloseProject();
        DataModuleTest::TearDown();
    }
    // Adds a device with the given name straight to the collection, without the name checks, so
    // tests can set up names that are already taken.
    THMIDeviceItem* addDevice(const QString& name)
    {
        auto* d = devices().Add<THMIDeviceItem>();
        d->setDeviceName(name);
        return d;
    }
    // The factory picks the connection kind from the interface name: "COM2" and "QRBus" give
    // serial connections, "TCPIP" a TCP one. The protocol expectations below depend on this. The
    // collection's Add result is cast back to the item type.
    THMIConnectionItem* addConnection(const QString& iface, const QString& name)
    {
        auto c = CreateConnectionByInterface(iface);
        c->setName(name);
        return static_cast<THMIConnectionItem*>(connections().Add(std::move(c)));
    }
    TDeviceCollection& devices() const { return *Tdm().Project()->DeviceItems(); }
    THMIConnectionCollection& connections() const { return *Tdm().Project()->ConnectionItems(); }

    TMemoryTreeView tree;
};

} // namespace

// Three devices exist before the cases run. "Pump" makes "pump" collide. "NEXDIO88_1" pushes the
// name built from the model on to _2. "Self" is the device being named, passed as self.
TEST_F(DeviceRulesTest, AssignedDeviceNames)
{
    addDevice("Pump");
    addDevice("NEXDIO88_1");
    THMIDeviceItem* self = addDevice("Self");
    struct Case {
        const char* field;
        const char* model;
        const char* expected;
    };
    // Worked case: " 1st pump!" loses its blank and "!" to become "1stpump", which starts with a
    // digit and so becomes "D1stpump". "-+-" reduces to nothing and falls back like an empty field
    // to "Dev_1".
    const Case cases[] = {
        {"Valve", "", "Valve"},              // free: taken as it is
        {"pump", "", "pump_1"},              // another device has it (ignoring case)
        {" 1st pump!", "", "D1stpump"},      // reduced, a leading digit gets "D"
        {"", "NEX-DIO88", "NEXDIO88_2"},     // the model without "-" and "_", numbered
        {"", "A_B", "AB_1"},
        {"", "", "Dev_1"},
        {"-+-", "", "Dev_1"},
        {"Self", "", "Self"},                // the device's own name is free for it
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssignDeviceName(devices(), self, c.field, c.model), c.expected) << c.field << "|" << c.model;
}

// Profile codes are split on commas, trimmed, and empty entries are dropped. Which connections
// suit a code depends on the connection kind: the serial COM2 and QRBus ones for MRTUM and QLNK,
// the TCP one for MTCPS, returned in collection order.
TEST_F(DeviceRulesTest, ProfileProtocolsAndTheConnectionsThatSuitThem)
{
    EXPECT_EQ(ProfileProtocolCodes(" MTCPM, MRTUS,,QLNK "), QStringList({"MTCPM", "MRTUS", "QLNK"}));
    EXPECT_EQ(ProtocolCodeOfName("Modbus RTU Slave"), "MRTUS");
    EXPECT_EQ(ProtocolCodeOfName("nothing"), "Unknown");
    THMIConnectionItem* ser = addConnection("COM2", "ser");
    THMIConnectionItem* eth = addConnection("TCPIP", "eth");
    THMIConnectionItem* bus = addConnection("QRBus", "QRBus");
    EXPECT_EQ(ConnectionsForProtocol(connections(), "MTCPS"), QList<THMIConnectionItem*>({eth}));
    EXPECT_EQ(ConnectionsForProtocol(connections(), "MRTUM"), QList<THMIConnectionItem*>({ser, bus}));
    EXPECT_EQ(ConnectionsForProtocol(connections(), "QLNK"), QList<THMIConnectionItem*>({ser, bus}));
}

// An empty field gives the default and blanks around a number are accepted. Text that is not a
// whole integer, or does not fit in an int, gives no value rather than the default.
TEST_F(DeviceRulesTest, TypedNumbers)
{
    EXPECT_EQ(FieldNumber("", 200), 200);
    EXPECT_EQ(FieldNumber(" -5 ", 200), -5);
    EXPECT_EQ(FieldNumber("12x", 200), std::nullopt);
    EXPECT_EQ(FieldNumber("99999999999", 200), std::nullopt);
}

// The number starts at the count of other connections and steps past names taken ignoring case.
// With no connections that gives SER_0 and TCPIP_0. Once "tcpip_1" exists, SER_1 is proposed and
// TCPIP_2 for TCP. Excluding "tcpip_1" itself brings TCPIP back to 0.
TEST_F(DeviceRulesTest, ProposedConnectionNames)
{
    EXPECT_EQ(ProposedConnectionName(connections(), "COM1"), "SER_0") << "no connection yet";
    EXPECT_EQ(ProposedConnectionName(connections(), "TCPIP"), "TCPIP_0");
    THMIConnectionItem* first = addConnection("TCPIP", "tcpip_1");
    EXPECT_EQ(ProposedConnectionName(connections(), "COM2"), "SER_1");
    EXPECT_EQ(ProposedConnectionName(connections(), "TCPIP"), "TCPIP_2") << "taken ignoring case";
    EXPECT_EQ(ProposedConnectionName(connections(), "TCPIP", first), "TCPIP_0") << "its own name is free for it";
    EXPECT_EQ(ProposedConnectionName(connections(), "QRBus"), "QRBus");
}

// Offered interfaces are matched ignoring case and returned in canonical case ("com2" becomes
// "COM2"); "USB" is dropped. With no connection, TCPIP comes before the serial ones. A serial
// connection gets only serial interfaces and a TCP one only TCPIP.
TEST_F(DeviceRulesTest, InterfacesOfTheProfileByConnectionKind)
{
    const QString offered = "com2, TCPIP,QRBus,USB";
    EXPECT_EQ(ConnectionInterfaces(offered, nullptr), QStringList({"TCPIP", "COM2", "QRBus"}));
    TUARTConnection uart;
    EXPECT_EQ(ConnectionInterfaces(offered, &uart), QStringList({"COM2", "QRBus"}));
    TTCPIPConnection tcp;
    EXPECT_EQ(ConnectionInterfaces(offered, &tcp), QStringList{"TCPIP"});
    EXPECT_EQ(ConnectionInterfaces("", nullptr), QStringList());
}

// Field texts become typed values: the name is trimmed, QRBus maps to port 3 and COM2 to port 2,
// and "2(Even)" gives parity 2. A silent time of 5 is stored as 0, while 10 is kept.
TEST_F(DeviceRulesTest, FieldsBecomeAConnection)
{
    TConnectionFields f;
    f.Name = " Line ";
    f.Interface = "QRBus";
    f.BaudRate = "9600";
    f.DataBit = "7";
    f.Parity = "2(Even)";
    f.StopBit = "2";
    f.SilentTime = 5;
    auto bus = NewConnectionFromFields(f);
    ASSERT_TRUE(dynamic_cast<TUARTConnection*>(bus.get()));
    auto& uart = static_cast<TUARTConnection&>(*bus);
    EXPECT_EQ(uart.Name(), "Line");
    EXPECT_EQ(uart.Port, 3);
    EXPECT_EQ(uart.iSilentTime, 0) << "a silent time below 10 is none";
    EXPECT_EQ(uart.Parity, 2);
    EXPECT_EQ(uart.DataBit, 7);
    f.Interface = "COM2";
    f.SilentTime = 10;
    ApplyConnectionFields(uart, f);
    EXPECT_EQ(uart.Port, 2);
    EXPECT_EQ(uart.sInterface, "COM2");
    EXPECT_EQ(uart.iSilentTime, 10);

    TConnectionFields t;
    t.Interface = "TCPIP";
    t.IP = " 10.0.0.9 ";
    t.Port = "1502";
    EXPECT_EQ(AssignedConnectionName(connections(), nullptr, t), "TCP_10_0_0_9_1502");
    auto tcp = NewConnectionFromFields(t);
    // Switching to server mode with an empty address field leaves the address the connection
    // already had.
    t.IsServer = true;
    t.IP.clear();
    ApplyConnectionFields(*tcp, t);
    EXPECT_EQ(static_cast<TTCPIPConnection&>(*tcp).IP, "10.0.0.9") << "a server keeps the address it had";
    EXPECT_TRUE(static_cast<TTCPIPConnection&>(*tcp).IsServer);
    // The serial fields still propose SER_0, since nothing was added to the collection and no
    // connection of its own is passed.
    EXPECT_EQ(AssignedConnectionName(connections(), nullptr, f), "SER_0");
}
