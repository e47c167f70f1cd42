// The panel's network settings as "Setup Device" edits them: the address
// rule, what OK refuses and in which order, a searched panel taken over,
// and the settings read from the project with the user's as defaults and
// written back to both.
#include "TestInstall.h"

#include "build/uSetupEthernetDevice.h"
#include "build/uUDPSearch.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupEthernetRules, ValidAddresses)
{
    // Surrounding whitespace is trimmed. Four decimal parts of 0 to 255 are needed, and leading
    // zeros are allowed. A first part of 0, or a last part of 0 or 255, is refused, so the all-255
    // address fails while one ending in 254 passes. Inner blanks, signs, hex, a fifth part and a
    // trailing dot fail.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"10.1.2.3", true},        {" 10.1.2.3\t", true},    {"192.168.0.254", true}, {"255.255.255.254", true},
        {"10.1.2.255", false},     {"10.1.2.0", false},      {"0.1.2.3", false},      {"0.0.0.0", false},
        {"255.255.255.255", false}, {"", false},             {"   ", false},          {"10.1.256.3", false},
        {"10.1.2", false},         {"10.1.2.3.4", false},    {"10.a.2.3", false},     {"10..2.3", false},
        {"10.1.2.3.", false},      {"10. 1.2.3", false},     {"+10.1.2.3", false},    {"10.1.2.0x3", false},
        {"1000.1.2.3", false},     {"010.1.2.3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIpAddress(c.text), c.valid) << '"' << c.text << '"';
}

// OK checks the download address (Ethernet only), then a static address's
// IP, then its gateway; the mask is not checked.
TEST(SetupEthernetRules, RefusalsComeInOrder)
{
    // A static setup where every checked field is valid; each case changes one thing from it.
    TEthernetSettings good;
    good.DHCP = iaStatic;
    good.IP = "10.1.2.3";
    good.GATEWAY = "10.1.2.1";
    good.DOWNLOAD_IP = "10.1.2.3";
    // The download case also empties the IP, which shows the download error is reported first. The
    // panel-address case also empties the gateway, which shows the IP error comes before the
    // gateway error.
    const struct {
        const char* name;
        std::function<void(TEthernetSettings&)> change;
        bool usb;
        QString error;
    } cases[] = {
        {"all good", [](TEthernetSettings&) {}, false, ""},
        {"no mask needed", [](TEthernetSettings& s) { s.MASK = "x"; }, false, ""},
        {"bad download address", [](TEthernetSettings& s) { s.DOWNLOAD_IP = "10.1.2.255"; s.IP = ""; }, false,
         "SetupEthernetDevice.ErrMsgDownloadIPWrong"},
        {"USB needs no download address", [](TEthernetSettings& s) { s.DOWNLOAD_IP = ""; }, true, ""},
        {"bad panel address", [](TEthernetSettings& s) { s.IP = "0.0.0.0"; s.GATEWAY = ""; }, true,
         "SetupEthernetDevice.ErrMsgRuntimeIPWrong"},
        {"bad gateway", [](TEthernetSettings& s) { s.GATEWAY = "10.1.2"; }, false,
         "SetupEthernetDevice.ErrMsgRuntimeGatewayWrong"},
        {"DHCP needs no address", [](TEthernetSettings& s) { s.DHCP = iaDHCP; s.IP = s.GATEWAY = ""; }, false, ""},
        {"the panel's own setting needs none", [](TEthernetSettings& s) { s.DHCP = iaRuntime; s.IP = s.GATEWAY = ""; },
         false, ""},
    };
    for (const auto& c : cases) {
        TEthernetSettings s = good;
        c.change(s);
        // The result names the failed check's message, or is empty when OK may proceed.
        EXPECT_EQ(EthernetSettingsError(s, c.usb), c.error) << c.name;
    }
}

TEST(SetupEthernetRules, SearchedPanelIsTakenOver)
{
    const struct {
        TPanelRow row;
        const char* ip;
        const char* nickname;
    } cases[] = {
        {{"10.1.2.9", 23, "02:5A:54:00:00:01", "Zentaro-Line1"}, "10.1.2.9", "Line1"},
        {{"0.0.0.0", 68, "02:5A:54:00:00:02", "TOLVEK"}, "10.1.2.3", "TOLVEK"},
        {{"10.1.2.7", 23, "02:5A:54:00:00:03", "Zentaro-Hall-2"}, "10.1.2.7", "Hall-2"},
        {{"10.1.2.8", 23, "02:5A:54:00:00:04", "Zentaro-"}, "10.1.2.8", ""},
    };
    for (const auto& c : cases) {
        TEthernetSettings s;
        s.IP = "10.1.2.3";
        s.NickName = "old";
        s.MASK = "255.255.255.0";
        TakeSearchedPanel(s, c.row);
        EXPECT_EQ(s.MAC, c.row.mac);
        EXPECT_EQ(s.IP, c.ip) << c.row.title.toStdString();
        EXPECT_EQ(s.NickName, c.nickname) << c.row.title.toStdString();
        EXPECT_EQ(s.MASK, "255.255.255.0");
    }
}

class SetupEthernetSettingsTest : public DataModuleTest {
protected:
    // Works on a copy of the example project, so the writes below leave the sources alone.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Demo", workPath("Demo")));
        Tdm().InitProject(&tree);
        Tdm().OpenProject(workPath("Demo/Demo.hxp"));
        // Every test here reads or writes this project INI, so without it there is nothing to
        // test.
        ASSERT_TRUE(project().INI());
    }
    TProject& project() const { return *Tdm().Project(); }
    TIniObject& user() const { return *Tdm().UserConfigIni(); }
    TIniObject& ini() const { return *project().INI(); }

    TMemoryTreeView tree;
};

TEST_F(SetupEthernetSettingsTest, ProjectValuesWinAndTheUsersFillTheGaps)
{
    // Removing the project's keys leaves gaps for the user's values to fill.
    for (const char* key : {"MAC", "IP", "MASK", "GATEWAY", "DHCP", "DL_Sel"})
        ini().DeleteKey("EthernetController", key);
    user().WriteString("EthernetController", "MAC", "02:5A:54:00:00:09");
    user().WriteString("EthernetController", "IP", "10.0.0.9");
    user().WriteString("EthernetController", "ETHERNET", "10.0.0.1");
    user().WriteString("EthernetController", "DOWNLOAD_IP", "10.0.0.8");
    user().WriteString("NewProject", "NickName", "Default");
    // With DHCP absent from both files, the read falls back to iaDHCP.
    user().DeleteKey("EthernetController", "DHCP");
    ini().WriteString("EthernetController", "IP", "10.1.1.5");
    project().setNickName("");

    // The MAC comes from the user because the project lacks it, while the IP comes from the
    // project even though the user has one. The empty project nickname takes the user's
    // new-project nickname. The host and download addresses come from the user alone.
    TEthernetSettings s = ReadEthernetSettings(project(), user());
    EXPECT_EQ(s.MAC, "02:5A:54:00:00:09");
    EXPECT_EQ(s.IP, "10.1.1.5");
    EXPECT_EQ(s.DHCP, iaDHCP) << "DHCP when neither has a setting";
    EXPECT_EQ(s.DL_Sel, 0);
    EXPECT_EQ(s.NickName, "Default");
    EXPECT_EQ(s.ETHERNET, "10.0.0.1");
    EXPECT_EQ(s.DOWNLOAD_IP, "10.0.0.8");

    // Project DHCP "0" reads as iaStatic. DL_Sel, still missing in the project, takes the user's
    // 1, and a non-empty project nickname now wins.
    ini().WriteString("EthernetController", "DHCP", "0");
    user().WriteString("EthernetController", "DL_Sel", "1");
    project().setNickName("Line4");
    s = ReadEthernetSettings(project(), user());
    EXPECT_EQ(s.DHCP, iaStatic);
    EXPECT_EQ(s.DL_Sel, 1);
    EXPECT_EQ(s.NickName, "Line4");
}

TEST_F(SetupEthernetSettingsTest, WrittenToTheProjectAndTheUser)
{
    user().WriteString("EthernetController", "DOWNLOAD_IP", "10.0.0.8");
    TEthernetSettings s;
    s.MAC = "02:5A:54:00:00:07";
    s.IP = "10.2.0.7";
    s.MASK = "255.255.0.0";
    s.GATEWAY = "10.2.0.1";
    s.DHCP = iaStatic;
    s.DL_Sel = 1;
    s.NickName = "Press";
    s.ETHERNET = "10.2.0.2";
    s.DOWNLOAD_IP = "10.2.0.7";
    // The last argument false means the user's stored download address must stay as it was.
    WriteEthernetSettings(s, project(), user(), false);

    // These six keys go to both files, with DHCP written as its number, iaStatic being "0".
    const std::pair<const char*, const char*> shared[] = {{"MAC", "02:5A:54:00:00:07"}, {"IP", "10.2.0.7"},
                                                          {"MASK", "255.255.0.0"},     {"GATEWAY", "10.2.0.1"},
                                                          {"DHCP", "0"},               {"DL_Sel", "1"}};
    for (const auto& [key, value] : shared) {
        EXPECT_EQ(ini().ReadString("EthernetController", key, "?"), value) << key;
        EXPECT_EQ(user().ReadString("EthernetController", key, "?"), value) << key;
    }
    EXPECT_EQ(project().NickName(), "Press");
    EXPECT_EQ(user().ReadString("NewProject", "NickName", ""), "Press");
    EXPECT_EQ(user().ReadString("EthernetController", "ETHERNET", ""), "10.2.0.2");
    EXPECT_EQ(user().ReadString("EthernetController", "DOWNLOAD_IP", ""), "10.0.0.8") << "not an Ethernet download";
    EXPECT_EQ(ini().ReadString("EthernetController", "ETHERNET", "none"), "none") << "the host is the user's alone";

    // Only with true is the download address written to the user, where the next read finds it.
    WriteEthernetSettings(s, project(), user(), true);
    EXPECT_EQ(user().ReadString("EthernetController", "DOWNLOAD_IP", ""), "10.2.0.7");
    EXPECT_EQ(ReadEthernetSettings(project(), user()).DOWNLOAD_IP, "10.2.0.7");
}

} // namespace
