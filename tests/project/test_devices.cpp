// Devices and connections: their elements, the corrections applied while
// loading, naming rules, rename propagation and the dependency rule.
#include "ItemText.h"
#include "TestInstall.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/ULang.h"
#include "project/uProject.h"
#include "project/uWriter.h"
#include "project/uXML.h"

namespace {

// Added on the first load: a TCP connection "eth" and a serial "ser" on COM2. Devices bind to them
// by name.
const char* const Connections = R"(<Connections>
  <Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.2" Port="502" Server="False" SilentTime="0" />
  <Connection Name="ser" Interface="COM2" Protocol="UART" Port="2" BaudRate="9600" Parity="0" DataBit="8" StopBit="1" SilentTime="0" />
</Connections>)";

} // namespace

// Gives the project a file name in the work folder; the rename test places the program file
// "main.ldx" beside it.
class DeviceTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().InitProject(&tree);
        project()->setProjectFileName(workPath("p.hxp"));
    }

    // Loads a project element with the given devices (and, the first time, the
    // two connections); the first load also builds the tree.
    void loadDevices(const QString& devices, const QString& version = "1.4")
    {
        TXML parser;
        // Connections are included only while the collection is empty, so later loads do not add
        // "eth" and "ser" a second time.
        const QString conns = connections()->Count() ? QString() : QString::fromUtf8(Connections);
        const QString xml = QString("<Project Version=\"%1\">%2<Devices>%3</Devices></Project>")
                                .arg(version, conns, devices);
        project()->LoadData(parser.loadRung(xml));
        // The tree is built by the first refresh only; the tree dumps in later tests show that
        // items loaded afterwards still appear in it.
        if (!refreshed)
            project()->Refresh();
        refreshed = true;
    }
    THMIDeviceItem* loadDevice(const QString& attrs, const QString& tags = QString())
    {
        loadDevices(QString("<Device %1>%2</Device>").arg(attrs, tags));
        // Each load appends to the collection, so the device just loaded is the last one.
        return devices()->Device(devices()->Count() - 1);
    }
    TProject* project() const { return Tdm().Project(); }
    TDeviceCollection* devices() const { return project()->DeviceItems(); }
    THMIConnectionCollection* connections() const { return project()->ConnectionItems(); }
    static QStringList shortNames(const THMIDeviceItem* d)
    {
        QStringList r;
        for (int i = 0; i < d->IOItems()->Count(); ++i)
            r << d->IOItems()->IO(i)->ShortName;
        return r;
    }
    // Compares short names in exact case and returns null when no tag matches.
    static TIOItem* tagNamed(const THMIDeviceItem* d, const QString& shortName)
    {
        for (int i = 0; i < d->IOItems()->Count(); ++i)
            if (d->IOItems()->IO(i)->ShortName == shortName)
                return d->IOItems()->IO(i);
        return nullptr;
    }

    TMemoryTreeView tree;
    bool refreshed = false;
};

// ---- loading a device ---------------------------------------------------------------

TEST_F(DeviceTest, LoadingCorrectsNamesSeriesAndNumbers)
{
    struct Case {
        const char* attrs;
        const char* name;
        const char* series;
        int netId, timeout, scanTime, writeAOM;
    };
    // Worked cases: in "1st-Module" the leading digit and the "-" both become "_", giving
    // "_st_Module". An empty or missing name gives "NoName". "ModbusTCP" and "ModbusRTU" become
    // User_Define(MTCPM) and User_Define(MRTUM), but lowercase "modbustcp" is kept. Non-integer or
    // empty numbers ("x", "", "1.5") fall back to 0, 200 and 100.
    const std::vector<Case> cases = {
        {R"(Name="1st-Module" Series="NEX_series")", "_st_Module", "NEX_series", 0, 200, 100, 0},
        {R"(Name="" Series="ModbusTCP")", "NoName", "User_Define(MTCPM)", 0, 200, 100, 0},
        {R"(Series="ModbusRTU" NetID="3" Timeout="500" ScanTime="20" WriteAOM="1")", "NoName",
         "User_Define(MRTUM)", 3, 500, 20, 1},
        {R"(Name="A b" Series="modbustcp" NetID="x" Timeout="" ScanTime="1.5")", "A_b", "modbustcp", 0, 200, 100, 0},
    };
    for (const Case& c : cases) {
        const THMIDeviceItem* d = loadDevice(QString::fromUtf8(c.attrs));
        EXPECT_EQ(d->DeviceName(), QString::fromUtf8(c.name)) << c.attrs;
        EXPECT_EQ(d->DeviceSeries(), QString::fromUtf8(c.series)) << c.attrs;
        EXPECT_EQ(d->NetID, c.netId) << c.attrs;
        EXPECT_EQ(d->Timeout, c.timeout) << c.attrs;
        EXPECT_EQ(d->ScanTime, c.scanTime) << c.attrs;
        EXPECT_EQ(d->WriteAO_Mode, c.writeAOM) << c.attrs;
    }
}

// "ETH" does not match "eth" in exact case. The device then gets a TCP connection of its own,
// outside the collection, and is written with an empty Connection attribute.
TEST_F(DeviceTest, ConnectionIsFoundByExactName)
{
    const THMIDeviceItem* bound = loadDevice(R"(Name="A" Connection="ser")");
    EXPECT_EQ(bound->Connection(), connections()->GetConnectionByName("ser"));

    const THMIDeviceItem* loose = loadDevice(R"(Name="B" Connection="ETH")");
    ASSERT_NE(loose->Connection(), nullptr);
    EXPECT_LT(connections()->IndexOf(loose->Connection()), 0);
    EXPECT_NE(dynamic_cast<TTCPIPConnection*>(loose->Connection()), nullptr);
    EXPECT_TRUE(WrittenText(*loose).startsWith(R"(<Device Name="B" Connection="" )"));
}

TEST_F(DeviceTest, MissingControlTagsAreCompleted)
{
    struct Case {
        const char* tags;
        QStringList shortNames;  // all tags after loading, in order
    };
    // An ENABLE_ register is added for each channel type present that lacks one, then
    // ENABLE_DEVICE and ERROR. Existing registers are recognised ignoring case ("enable_device",
    // "Error"). A virtual tag with only a Name has an empty short name.
    const std::vector<Case> cases = {
        {R"(<IO Type="DI" RawName="DI0" /><IO Type="DI" RawName="DI1" /><IO Type="Virtual" RawName="ENABLE_DI" />)",
         {"DI0", "DI1", "ENABLE_DI", "ENABLE_DEVICE", "ERROR"}},
        {"", {"ENABLE_DEVICE", "ERROR"}},
        {R"(<IO Type="DO" RawName="DO0" /><IO Type="AI" RawName="AI0" /><IO Type="AO" RawName="AO0" />)",
         {"DO0", "AI0", "AO0", "ENABLE_DO", "ENABLE_AI", "ENABLE_AO", "ENABLE_DEVICE", "ERROR"}},
        {R"(<IO Type="DI" RawName="DI0" /><IO RawName="enable_device" /><IO RawName="Error" />)",
         {"DI0", "enable_device", "Error", "ENABLE_DI"}},
        {R"(<IO Type="Virtual" Name="UserTag" />)", {"", "ENABLE_DEVICE", "ERROR"}},
    };
    for (const Case& c : cases) {
        const THMIDeviceItem* d = loadDevice(R"(Name="Dev" Connection="eth" Series="NEX_series")",
                                             QString::fromUtf8(c.tags));
        EXPECT_EQ(shortNames(d), c.shortNames) << c.tags;
    }
    // The first case's device: added registers are named with the device name, and ERROR defaults
    // to 1.
    const THMIDeviceItem* d = devices()->Device(0);
    EXPECT_EQ(tagNamed(d, "ERROR")->ElementText(),
              R"(<IO Type="Virtual" Name="Dev_ERROR" Default="1" RawName="ERROR" />)");
    EXPECT_EQ(tagNamed(d, "ENABLE_DEVICE")->ElementText(),
              R"(<IO Type="Virtual" Name="Dev_ENABLE_DEVICE" RawName="ENABLE_DEVICE" />)");
}

// In version 1.3 files the switch registers (ENABLE_ ones, R_ACTION, W_ACTION, ENABLE_DEVICE, in
// any case) are made constant on load. Channels, SET_TYPECODE_AI0 and ERROR keep their stored
// flag. Either file ends up as version 1.4.
TEST_F(DeviceTest, Version13FilesMarkSwitchRegistersConstant)
{
    const QString tags = R"(<IO Type="DI" RawName="DI0" /><IO RawName="ENABLE_DI" /><IO RawName="r_action" />
        <IO RawName="W_ACTION" /><IO RawName="ENABLE_DEVICE" /><IO RawName="SET_TYPECODE_AI0" /><IO RawName="ERROR" />)";
    const QStringList versions = {"1.3", "1.4"};
    for (int i = 0; i < versions.size(); ++i) {
        const QString& version = versions[i];
        loadDevices(QString("<Device Name=\"D\" Connection=\"eth\">%1</Device>").arg(tags), version);
        // Each pass of the loop appends one device, so the device for pass i is at index i.
        const THMIDeviceItem* d = devices()->Device(i);
        const bool v13 = version == "1.3";
        for (const char* reg : {"ENABLE_DI", "r_action", "W_ACTION", "ENABLE_DEVICE"})
            EXPECT_EQ(tagNamed(d, reg)->ConstDefine, v13 ? 1 : 0) << reg << " " << version.toStdString();
        EXPECT_EQ(tagNamed(d, "DI0")->ConstDefine, 0);
        EXPECT_EQ(tagNamed(d, "SET_TYPECODE_AI0")->ConstDefine, 0);
        EXPECT_EQ(tagNamed(d, "ERROR")->ConstDefine, 0);  // present in the file, kept as stored
        EXPECT_EQ(project()->Version(), "1.4");
    }
}

TEST_F(DeviceTest, AStoredConstantErrorRegisterLoadsAsAVariable)
{
    // The stored constant flag on ERROR is cleared while its default of 1 stays.
    const THMIDeviceItem* d =
        loadDevice(R"(Name="D" Connection="eth")", R"(<IO Type="Virtual" RawName="ERROR" Default="1" Const="1" />)");
    EXPECT_EQ(tagNamed(d, "ERROR")->ConstDefine, 0);
    EXPECT_EQ(tagNamed(d, "ERROR")->DefaultValue, 1);
}

TEST_F(DeviceTest, LegacyTypeCodeRegistersMoveIntoTheChannels)
{
    // The legacy TYPECODE_AI and TYPECODE_AO registers are removed after their values move into
    // the channels. TYPECODE_AI's 10 becomes range "0A" with gain code 3 on AI0, which had no
    // range. AI1 keeps its own "05" and gain 0. AO0 takes 255 as "FF", and DI0 is untouched.
    const THMIDeviceItem* d = loadDevice(R"(Name="D" Connection="eth" Series="NEX_series")",
                                         R"(<IO Type="AI" RawName="AI0" /><IO Type="AI" RawName="AI1" Range="05" />
           <IO Type="AO" RawName="AO0" /><IO Type="Virtual" RawName="TYPECODE_AI" Default="10" />
           <IO Type="Virtual" RawName="TYPECODE_AO" Default="255" /><IO Type="DI" RawName="DI0" />)");
    EXPECT_EQ(shortNames(d), (QStringList{"AI0", "AI1", "AO0", "DI0", "ENABLE_DI", "ENABLE_AI", "ENABLE_AO",
                                          "ENABLE_DEVICE", "ERROR"}));
    EXPECT_EQ(tagNamed(d, "AI0")->RangeType, "0A");
    EXPECT_EQ(tagNamed(d, "AI0")->GainCode, 3);
    EXPECT_EQ(tagNamed(d, "AI1")->RangeType, "05");
    EXPECT_EQ(tagNamed(d, "AI1")->GainCode, 0);
    EXPECT_EQ(tagNamed(d, "AO0")->RangeType, "FF");
    EXPECT_EQ(tagNamed(d, "DI0")->RangeType, "");
}

TEST_F(DeviceTest, OnlyUserDefinedDevicesKeepTagAddresses)
{
    struct Case {
        const char* series;
        int address;
    };
    // A stored StartAddress is kept only for "User_Define(...)" in exact case, and for
    // "ModbusTCP", which loading turns into User_Define(MTCPM). The other series reset it to 0.
    const std::vector<Case> cases = {
        {"NEX_series", 0}, {"User_Define(MTCPM)", 12}, {"User_Define(MASCM)", 12},
        {"ModbusTCP", 12}, {"user_define(mtcpm)", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const THMIDeviceItem* d = loadDevice(QString("Name=\"D\" Connection=\"eth\" Series=\"%1\"").arg(c.series),
                                             R"(<IO Type="DO" RawName="DO0" StartAddress="12" />)");
        EXPECT_EQ(tagNamed(d, "DO0")->Address, c.address) << c.series;
    }
}

TEST_F(DeviceTest, WritesItsElementTagsAndAnEmptyLine)
{
    const THMIDeviceItem* d = loadDevice(
        R"x(Name="Pump" Connection="eth" Series="User_Define(MTCPM)" Model="M&amp;1" NetID="4" Timeout="300" ScanTime="50" WriteAOM="1")x",
        R"(<IO Type="DO" Name="Pump_DO0" RawName="DO0" StartAddress="12" />)");
    // Indent level 2 is four spaces, and each tag is two more. The registers added while loading
    // are written too, "&amp;" stays escaped, and an empty line follows the closing tag.
    EXPECT_EQ(WrittenText(*d, 2),
              "    <Device Name=\"Pump\" Connection=\"eth\" Series=\"User_Define(MTCPM)\" Model=\"M&amp;1\" NetID=\"4\" "
              "Timeout=\"300\" ScanTime=\"50\" WriteAOM=\"1\">\r\n"
              "      <IO Type=\"DO\" Name=\"Pump_DO0\" RawName=\"DO0\" StartAddress=\"12\" />\r\n"
              "      <IO Type=\"Virtual\" Name=\"Pump_ENABLE_DO\" RawName=\"ENABLE_DO\" />\r\n"
              "      <IO Type=\"Virtual\" Name=\"Pump_ENABLE_DEVICE\" RawName=\"ENABLE_DEVICE\" />\r\n"
              "      <IO Type=\"Virtual\" Name=\"Pump_ERROR\" Default=\"1\" RawName=\"ERROR\" />\r\n"
              "    </Device>\r\n"
              "\r\n");
}

TEST_F(DeviceTest, DevicesWithoutAPortConnectionAreNotWritten)
{
    // C has no Connection attribute and gets a TCP connection of its own. The test then binds it
    // to a bare item that is neither TCP nor serial, which keeps it out of the written text.
    loadDevices(R"(<Device Name="A" Connection="eth" /><Device Name="B" Connection="ser" /><Device Name="C" />)");
    THMIConnectionItem bare;
    bare.setName("bare");
    devices()->Device(2)->setConnection(&bare);
    const QString text = WrittenText(*devices(), 1);
    EXPECT_TRUE(text.startsWith("  <Devices>\r\n    <Device Name=\"A\""));
    EXPECT_TRUE(text.contains("<Device Name=\"B\" Connection=\"ser\""));
    EXPECT_FALSE(text.contains("Name=\"C\""));
    EXPECT_TRUE(text.endsWith("\r\n  </Devices>\r\n"));
    devices()->Device(2)->setConnection(nullptr);  // back to its own connection
    EXPECT_NE(dynamic_cast<TTCPIPConnection*>(devices()->Device(2)->Connection()), nullptr);
}

TEST_F(DeviceTest, DeviceNodeShowsItsTagsInListOrder)
{
    loadDevices(R"(<Device Name="Pump" Connection="eth"><IO Name="Zed" /><IO Name="Abc" /></Device>)");
    // Tags appear in list order, not sorted, with the added registers after them. Clear empties
    // both the tag list and the device's tree node.
    EXPECT_EQ(tree.dump(), "File\nProgram\nConnection\n  eth\n  ser\nTags\n  Device\n    Pump\n      Zed\n      Abc\n"
                           "      Pump_ENABLE_DEVICE\n      Pump_ERROR\n  Virtual\n");
    devices()->Device(0)->Clear();
    EXPECT_EQ(devices()->Device(0)->IOItems()->Count(), 0);
    EXPECT_TRUE(static_cast<TMemoryTreeNode*>(devices()->Device(0)->FTreeNode)->children.empty());
}

TEST_F(DeviceTest, ConstantQueries)
{
    // A device's constant query matches the short name ignoring case. The free function also finds
    // the device ignoring case ("PUMP"), and for "Other", which matches no device, it answers
    // false.
    loadDevices(R"(<Device Name="Pump" Connection="eth"><IO RawName="ENABLE_DI" Const="1" /><IO RawName="DI0" /></Device>)");
    const THMIDeviceItem* d = devices()->Device(0);
    EXPECT_TRUE(d->IoIsConstant("enable_di"));
    EXPECT_FALSE(d->IoIsConstant("DI0"));
    EXPECT_FALSE(d->IoIsConstant("NONE"));
    EXPECT_TRUE(IoIsConstant("PUMP", "enable_di"));
    EXPECT_FALSE(IoIsConstant("PUMP", "ERROR"));  // the polling code writes it
    EXPECT_FALSE(IoIsConstant("Other", "ENABLE_DI"));

    struct Case {
        const char* name;
        int constant, force;
    };
    // ENABLE_ names, W_ACTION, SET_TYPECODE_AI0 and TYPECODE_AI are constant by default, but
    // TYPECODE_AI0, with a channel number, is not. Force-write is set for "DIR_Out2", which holds
    // "IR_Out" in that letter case, but not for "ir_out".
    const std::vector<Case> cases = {
        {"ENABLE_DI", 1, 0}, {"ENABLE_DI3", 1, 0}, {"enable_do", 1, 0}, {"TYPECODE_AI", 1, 0},
        {"W_ACTION", 1, 0}, {"SET_TYPECODE_AI0", 1, 0}, {"TYPECODE_AI0", 0, 0}, {"ERROR", 0, 0},
        {"DI0", 0, 0}, {"DIR_Out2", 0, 1}, {"ir_out", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultConstDefine(c.name), c.constant) << c.name;
        EXPECT_EQ(DefaultForceWrite(c.name), c.force) << c.name;
    }
}

TEST_F(DeviceTest, CatalogueLookups)
{
    // A user-defined device's protocol comes from its series text ("MRTUM"), while a NEX device's
    // comes from the catalogue. Keys missing from the catalogue read as 0.
    THMIDeviceItem* user = loadDevice(R"x(Name="U" Series="User_Define(MRTUM)")x");
    THMIDeviceItem* d = loadDevice(R"(Name="N" Series="NEX_series" Model="NEX-DI16")");
    EXPECT_EQ(d->Name_C(), "N");
    EXPECT_EQ(d->GetProtocolStr(), "MTCPM");
    EXPECT_EQ(user->GetProtocolStr(), "MRTUM");
    EXPECT_EQ(d->IniReadStr("DESCRIPTION"), "16-ch isolated digital input, Modbus TCP");
    EXPECT_EQ(d->IniReadInt("ENABLE_DI"), 1);
    EXPECT_EQ(d->IniReadInt("Missing"), 0);

    // Another letter case of the series still finds its files.
    d->setDeviceSeries("nex_SERIES");
    EXPECT_EQ(d->GetProtocolStr(), "MTCPM");
    EXPECT_EQ(d->IniReadStr("DESCRIPTION"), "16-ch isolated digital input, Modbus TCP");

    // An empty, unknown or path-like series, or one named like a file, finds no catalogue, so
    // every lookup gives "" or 0.
    for (const char* series : {"", "NoSuch_series", "../Modules", "Modules.ini"}) {
        d->setDeviceSeries(series);
        EXPECT_EQ(d->GetProtocolStr(), "") << series;
        EXPECT_EQ(d->IniReadStr("DESCRIPTION"), "") << series;
        EXPECT_EQ(d->IniReadInt("ENABLE_DI"), 0) << series;
    }
}

// ---- device names ---------------------------------------------------------------------

TEST_F(DeviceTest, NewDeviceNameMustBeNonEmptyAndUniqueIgnoringCase)
{
    loadDevices(R"(<Device Name="Pump" Connection="eth" />)");
    struct Case {
        const char* name;
        bool valid;
    };
    // Each invalid name (taken ignoring case, blank or empty) shows exactly one warning, and a
    // valid one shows none.
    for (const Case& c : std::vector<Case>{{"Tank", true}, {"pump", false}, {"  ", false}, {"", false}}) {
        dialogs.calls.clear();
        THMIDeviceItem fresh;
        fresh.setDeviceName(c.name);
        EXPECT_EQ(CheckNewDeviceName(&fresh), c.valid) << c.name;
        EXPECT_EQ(dialogs.texts("warning").size(), c.valid ? 0 : 1) << c.name;
    }
    // A device added to the project does not collide with itself.
    EXPECT_TRUE(CheckNewDeviceName(devices()->Device(0)));
    // Checking the device already in the project adds no warning, so only the one from the
    // empty-name case remains.
    EXPECT_EQ(dialogs.texts("warning"), QStringList{LangStr("Misc.MsgInvalidDeviceName")});
}

TEST_F(DeviceTest, RenameDeviceRenamesItsTagsAndPropagates)
{
    loadDevices(R"(<Device Name="Pump" Connection="eth" Series="QGX_series">
        <IO Type="DI" Name="Pump_DI0" RawName="DI0" /><IO Name="PumpSpeed" /><IO Name="MainPump" /><IO Name="pumpLow" />
      </Device>)");
    TXML parser;
    project()->LoadData(parser.loadRung(R"(<Project><Program><Logic Type="" Name="main.ldx" /></Program>
        <Virtual><IO Name="PumpLevel" /></Virtual></Project>)"));
    const QString ladder =
        R"(<Ladder><C VarName="Pump_ERROR" /><C VarName="MainPump" /><C VarName="Pump_handle" /><C VarName="PumpSpeed" /></Ladder>)";
    WriteTestFile(workPath("main.ldx"), ladder.toUtf8());
    // Set so the test can see the rename mark the project unsaved.
    Tdm().isSaved = true;

    THMIDeviceItem* pump = devices()->Device(0);
    // Tags whose names start with the old device name in exact case get the new one: "Pump_DI0"
    // becomes "Valve_DI0" and "PumpSpeed" becomes "ValveSpeed". "MainPump", "pumpLow" and the
    // project's virtual "PumpLevel" are kept.
    ASSERT_TRUE(RenameDevice(pump, "Valve"));

    QStringList names;
    for (int i = 0; i < pump->IOItems()->Count(); ++i)
        names << pump->IOItems()->IO(i)->IOName;
    EXPECT_EQ(names, (QStringList{"Valve_DI0", "ValveSpeed", "MainPump", "pumpLow", "Valve_ENABLE_DI",
                                  "Valve_ENABLE_DEVICE", "Valve_ERROR"}));
    EXPECT_EQ(project()->VirtualItems()->IO(0)->IOName, "PumpLevel");
    EXPECT_EQ(pump->DeviceName(), "Valve");
    EXPECT_EQ(tree.text(pump->FTreeNode), "Valve");
    EXPECT_EQ(tree.text(pump->IOItems()->IO(1)->FTreeNode), "ValveSpeed");
    EXPECT_FALSE(Tdm().isSaved);

    // Widgets and the ladder file are renamed by the same prefix rule, including "Pump_handle",
    // which no tag has; its change comes last.
    const QStringList widgets = dialogs.texts("changeTagNameInWidgets");
    EXPECT_TRUE(widgets.contains("Pump_ERROR->Valve_ERROR"));
    EXPECT_TRUE(widgets.contains("PumpSpeed->ValveSpeed"));
    EXPECT_EQ(widgets.last(), "Pump_handle->Valve_handle");
    EXPECT_FALSE(widgets.join(' ').contains("MainPump"));

    const QString after = QString::fromUtf8(ReadTestFile(workPath("main.ldx")));
    for (const char* expected : {"VarName=\"Valve_ERROR\"", "VarName=\"MainPump\"", "VarName=\"Valve_handle\"",
                                 "VarName=\"ValveSpeed\""})
        EXPECT_TRUE(after.contains(expected)) << expected << "\n" << after.toStdString();
}

TEST_F(DeviceTest, RenameDeviceRefusals)
{
    loadDevices(R"(<Device Name="Pump" Connection="eth" /><Device Name="Valve" Connection="eth" />)");
    THMIDeviceItem* pump = devices()->Device(0);
    struct Case {
        const char* newName;
        const char* message;  // language key, or null for a silent refusal
    };
    // Every refusal leaves the name, the tags and the saved flag unchanged. A change of letter
    // case alone is refused without a message.
    const std::vector<Case> cases = {
        {"PUMP", nullptr},  // letter case only: nothing happens
        {"Valve", "Misc.MsgDupDeviceName"},
        {"Bad Name", "Misc.MsgInvalidDeviceName"},
        {"", "Misc.MsgInvalidDeviceName"},
    };
    for (const Case& c : cases) {
        dialogs.calls.clear();
        EXPECT_FALSE(RenameDevice(pump, c.newName)) << c.newName;
        EXPECT_EQ(pump->DeviceName(), "Pump");
        EXPECT_EQ(tagNamed(pump, "ERROR")->IOName, "Pump_ERROR");
        EXPECT_EQ(dialogs.texts("warning"), c.message ? QStringList{LangStr(c.message)} : QStringList{}) << c.newName;
        EXPECT_TRUE(dialogs.texts("changeTagNameInWidgets").isEmpty());
    }
    EXPECT_TRUE(Tdm().isSaved);
}

// ---- connections ------------------------------------------------------------------------

TEST(ConnectionElement, FactoryAndRoundTrip)
{
    struct Case {
        const char* xml;
        bool tcp;
        const char* iface;
        int port;
        const char* written;  // null: no connection
    };
    // With no Interface, TCPIP protocol gives "TCPIP", and UART gives "COM" plus the port, which
    // defaults to 1. A bad port becomes 0, and any Server text other than "True" becomes False.
    // QRBus, lowercase "tcpip" and "Bogus" load as serial connections, and their written text is
    // not checked. Escaped quotes and angle brackets are written back escaped.
    const std::vector<Case> cases = {
        {R"(<Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.5" Port="502" Server="True" SilentTime="5" />)",
         true, "TCPIP", 502,
         R"(<Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.5" Port="502" Server="True" SilentTime="5" />)"},
        {R"(<Connection Name="t" Protocol="TCPIP" IP="1.2.3.4" Port="abc" Server="maybe" />)", true, "TCPIP", 0,
         R"(<Connection Name="t" Interface="TCPIP" Protocol="TCPIP" IP="1.2.3.4" Port="0" Server="False" SilentTime="0" />)"},
        {R"(<Connection Name="s" Protocol="UART" BaudRate="9600" DataBit="8" StopBit="1" Parity="2" SilentTime="3" />)",
         false, "COM1", 1,
         R"(<Connection Name="s" Interface="COM1" Protocol="UART" Port="1" BaudRate="9600" Parity="2" DataBit="8" StopBit="1" SilentTime="3" />)"},
        {R"(<Connection Name="s3" Protocol="UART" Port="3" />)", false, "COM3", 3,
         R"(<Connection Name="s3" Interface="COM3" Protocol="UART" Port="3" BaudRate="0" Parity="0" DataBit="0" StopBit="0" SilentTime="0" />)"},
        {R"(<Connection Name="q" Interface="QRBus" Protocol="UART" Port="2" />)", false, "QRBus", 2, nullptr},
        {R"(<Connection Name="x" Interface="tcpip" Protocol="TCPIP" />)", false, "tcpip", 1, nullptr},
        {R"(<Connection Name="y" Interface="Bogus" />)", false, "Bogus", 1, nullptr},
        {R"(<Connection Name="a&quot;b" Interface="TCPIP" IP="&lt;ip&gt;" />)", true, "TCPIP", 0,
         R"(<Connection Name="a&quot;b" Interface="TCPIP" Protocol="TCPIP" IP="&lt;ip&gt;" Port="0" Server="False" SilentTime="0" />)"},
    };
    for (const Case& c : cases) {
        TXML parser;
        const auto conn = LoadConnection(parser.loadRung(QString::fromUtf8(c.xml)));
        ASSERT_NE(conn, nullptr) << c.xml;
        EXPECT_EQ(dynamic_cast<TTCPIPConnection*>(conn.get()) != nullptr, c.tcp) << c.xml;
        EXPECT_EQ(conn->sInterface, QString::fromUtf8(c.iface)) << c.xml;
        const auto* tcp = dynamic_cast<TTCPIPConnection*>(conn.get());
        const int port = tcp ? tcp->Port : static_cast<TUARTConnection*>(conn.get())->Port;
        EXPECT_EQ(port, c.port) << c.xml;
        if (c.written) {
            EXPECT_EQ(WrittenText(*conn), QString::fromUtf8(c.written) + "\r\n");
        }
    }
    TXML parser;
    // The element name must match in exact case, and an empty node gives no connection.
    EXPECT_EQ(LoadConnection(parser.loadRung(R"(<connection Name="x" Interface="TCPIP" />)")), nullptr);
    EXPECT_EQ(LoadConnection(TXMLNode()), nullptr);
}

TEST(ConnectionElement, RegistryAutoNameAndClone)
{
    // The factory takes exact-case interface names only.
    EXPECT_NE(dynamic_cast<TTCPIPConnection*>(CreateConnectionByInterface("TCPIP").get()), nullptr);
    for (const char* serial : {"COM1", "COM2", "COM3", "QRBus"}) {
        const auto c = CreateConnectionByInterface(serial);
        ASSERT_NE(dynamic_cast<TUARTConnection*>(c.get()), nullptr) << serial;
        EXPECT_EQ(c->sInterface, serial);
    }
    EXPECT_EQ(CreateConnectionByInterface("tcpip"), nullptr);

    TTCPIPConnection tcp;
    tcp.IP = "192.168.1.10";
    tcp.Port = 502;
    // The auto name turns the address's dots into underscores and appends the port. An empty
    // address gives "NoName", and a default serial connection gives "SER_" with nothing after it.
    EXPECT_EQ(tcp.AutoName(), "TCP_192_168_1_10_502");
    tcp.IP = "20.0.0.9";
    EXPECT_EQ(tcp.AutoName(), "TCP_20_0_0_9_502") << "the first digit is kept";
    tcp.IP = "192.168.1.10";
    tcp.IP.clear();
    EXPECT_EQ(tcp.AutoName(), "TCP_NoName_502");
    EXPECT_EQ(TUARTConnection().AutoName(), "SER_");

    TUARTConnection uart;
    uart.setName("s");
    uart.sInterface = "COM2";
    uart.Port = 2;
    uart.BaudRate = 19200;
    uart.DataBit = 7;
    const auto copy = uart.Clone();
    // A clone writes the same element as the connection it came from.
    EXPECT_EQ(WrittenText(*copy), WrittenText(uart));
}

TEST_F(DeviceTest, ConnectionCollectionLookupsAndAdding)
{
    loadDevices("");
    // Lookups by name are exact case, and an index past the end gives null.
    EXPECT_EQ(connections()->GetConnectionByName("ETH"), nullptr);
    EXPECT_EQ(connections()->GetConnectionByName("eth"), connections()->ConnectionItem(0));
    EXPECT_EQ(connections()->ConnectionItem(7), nullptr);

    auto dup = std::make_unique<TTCPIPConnection>();
    dup->setName("eth");
    // ConnectionExists is true for another item with a taken name but false for the stored item
    // itself. A duplicate is refused with a warning and the count stays 2.
    EXPECT_TRUE(connections()->ConnectionExists(dup.get()));
    EXPECT_FALSE(connections()->ConnectionExists(connections()->ConnectionItem(0)));
    EXPECT_EQ(connections()->AddConnection(std::move(dup)), nullptr);
    EXPECT_EQ(dialogs.texts("warning"), QStringList{LangStr("Misc.MsgDupConnectionName")});
    EXPECT_EQ(connections()->Count(), 2);

    auto other = std::make_unique<TUARTConnection>();
    other->setName("ETH");  // names compare in exact case
    // Adding "ETH" marks the project unsaved. After a refresh it shows last in the tree and is the
    // third connection written.
    EXPECT_NE(connections()->AddConnection(std::move(other)), nullptr);
    EXPECT_FALSE(Tdm().isSaved);
    connections()->Refresh();
    EXPECT_TRUE(tree.dump().startsWith("File\nProgram\nConnection\n  eth\n  ser\n  ETH\nTags\n"));
    EXPECT_EQ(WrittenText(*connections(), 1).count("\r\n    <Connection "), 3);
}

TEST_F(DeviceTest, ConnectionInUseCannotBeDeleted)
{
    loadDevices(R"(<Device Name="First" Connection="ser" /><Device Name="Second" Connection="ser" /><Device Name="Third" Connection="eth" />)");
    THMIConnectionItem* ser = connections()->GetConnectionByName("ser");
    // The refusal names only the first dependent device, although Second also uses "ser".
    EXPECT_FALSE(connections()->DeleteConnection(ser));
    EXPECT_EQ(dialogs.texts("warning"), QStringList{"You must delete dependent device [First] first!"});
    EXPECT_EQ(connections()->Count(), 2);

    // Once Third is gone nothing uses "eth", so it can be deleted and its node leaves the tree.
    devices()->Delete(devices()->Device(2), true);
    EXPECT_TRUE(connections()->DeleteConnection(connections()->GetConnectionByName("eth")));
    EXPECT_EQ(connections()->Count(), 1);
    EXPECT_EQ(tree.dump().count("  eth\n"), 0);
}

TEST_F(DeviceTest, DoubleClickOnAConnectionOpensItsEditor)
{
    loadDevices("");
    // A double click on "ser" asks for its editor exactly once.
    connections()->ConnectionItem(1)->DblClick();
    EXPECT_EQ(dialogs.texts("editConnection").size(), 1);
}
