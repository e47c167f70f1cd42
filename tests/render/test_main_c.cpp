// main.c: the configuration defines of the project options in front of the
// profile's main program, expanded with the project's network values.
#include "RenderFixture.h"

#include "project/uProject.h"

namespace {

// Both defines and template values come from the project options below. Each attribute value
// reappears in the expected text: WatchDog Timeout 3000 feeds both HMI_WDT_ENABLE and
// HMI_WDT_TIMEOUT, and True/False become 1/0.
const char* const Options =
    "  <Configuration>\r\n"
    "    <WatchDog Timeout=\"3000\" ClearTime=\"500\" MTCPTimeout=\"20000\" MTCPSTimeout=\"30000\" />\r\n"
    "    <Startup LED=\"True\" Beep=\"False\" Delay=\"250\" />\r\n"
    "    <LCD AutoOff=\"60\" OnBeep=\"False\" OfBeep=\"True\" Brightness=\"200\" />\r\n"
    "    <Beep Touch=\"False\" TCPTimeout=\"True\" />\r\n"
    "    <ConfigBeep BeepFreq=\"1200\" BeepDuration=\"50\" />\r\n"
    "    <Device NickName=\"Line 2\" />\r\n"
    "    <NTP Enable=\"True\" FREQ=\"15\" ZONE=\"5.75\" ADDR=\"time.example.org\" />\r\n"
    "    <UserFlash Size=\"256\" />\r\n"
    "  </Configuration>";

} // namespace

TEST_F(RenderTest, MainCIsTheDefinesThenTheExpandedTemplate)
{
    WriteTestFile(workPath("P/P.hini"), "[EthernetController]\r\nDHCP=0\r\nIP=192.168.1.10\r\n[System]\r\nBackupParams=1\r\n");
    openProject(Options);
    render();
    // Each define is on its own CRLF line, followed by two empty lines and then the profile
    // template with its values filled in. The title joins "Zentaro-" with the NickName. NTP FREQ
    // 15 becomes 15000 (times 1000) and ZONE 5.75 becomes 575 (times 100). "$(PRICE)" is expected
    // unchanged.
    EXPECT_EQ(text("main.c"), "#define HMI_WDT_ENABLE 3000\r\n"
                              "#define HMI_WDT_TIMEOUT 3000\r\n"
                              "#define HMI_WDT_CLEAR 500\r\n"
                              "#define HMI_WDT_MTCP_TIMEOUT 20000\r\n"
                              "#define HMI_WDT_MTCPS_TIMEOUT 30000\r\n"
                              "#define HMI_STARTUP_LED 1\r\n"
                              "#define HMI_STARTUP_BEEP 0\r\n"
                              "#define HMI_STARTUP_DELAY 250\r\n"
                              "#define HMI_BEEP_FREQ 1200\r\n"
                              "#define HMI_BEEP_MS 50\r\n"
                              "#define HMI_LCD_AUTO_OFF 60\r\n"
                              "#define HMI_LCD_ON_BEEP 0\r\n"
                              "#define HMI_LCD_OFF_BEEP 1\r\n"
                              "#define HMI_LCD_BRIGHTNESS 200\r\n"
                              "#define HMI_TOUCH_BEEP 0\r\n"
                              "#define HMI_TCP_TIMEOUT_BEEP 1\r\n"
                              "#define HMI_NTP_ENABLE 1\r\n"
                              "#define HMI_NTP_ADDR \"time.example.org\"\r\n"
                              "#define HMI_NTP_FREQ 15000\r\n"
                              "#define HMI_NTP_ZONE 575\r\n"
                              "#define HMI_USER_FLASH 256\r\n"
                              "#define HMI_BACKUP_PARAMS 1\r\n"
                              "\r\n"
                              "\r\n"
                              "#include \"velmaris.h\"\r\n"
                              "const char *title = \"Zentaro-Line 2\"; /* model 7010 */\r\n"
                              "int dhcp = 0, orientation = O_LANDSCAPE;\r\n"
                              "unsigned char ip[] = {192,168,1,10}, mask[] = {255,255,255,0}, gw[] = {192,168,1,1};\r\n"
                              "#define COST $(PRICE)\r\n");
}

TEST_F(RenderTest, MainCWithoutProjectNetworkSettingsTakesTheUserSettings)
{
    openProject();
    render();
    const QStringList main = lines("main.c");
    EXPECT_TRUE(main.contains("#define HMI_BACKUP_PARAMS 0"));
    EXPECT_TRUE(main.contains("int dhcp = 1, orientation = O_LANDSCAPE;"));
    EXPECT_TRUE(main.contains("unsigned char ip[] = {192,168,1,100}, mask[] = {255,255,255,0}, gw[] = {192,168,1,1};"));
}

TEST_F(RenderTest, NtpZoneAndPeriodBecomeWholeNumbers)
{
    struct Case {
        double zone;
        int period;
        const char* zoneLine;
        const char* periodLine;
    };
    // The zone is multiplied by 100 and the period by 1000, keeping the sign (-3.5 gives -350). A
    // period of 3000000 gives 3000000000, which is beyond the range of a 32-bit int, so the
    // expected line needs wider arithmetic.
    const Case cases[] = {
        {5.75, 15, "#define HMI_NTP_ZONE 575", "#define HMI_NTP_FREQ 15000"},
        {8.5, 1, "#define HMI_NTP_ZONE 850", "#define HMI_NTP_FREQ 1000"},
        {-3.5, 0, "#define HMI_NTP_ZONE -350", "#define HMI_NTP_FREQ 0"},
        {0.1, 3000000, "#define HMI_NTP_ZONE 10", "#define HMI_NTP_FREQ 3000000000"},
        {1000.0, 100, "#define HMI_NTP_ZONE 100000", "#define HMI_NTP_FREQ 100000"},
    };
    openProject();
    // The project is opened once. Each case overwrites both fields and renders again, so every
    // render sees only the current case's values.
    for (const Case& c : cases) {
        project().HMI_NTP_ZONE = c.zone;
        project().HMI_NTP_FREQ = c.period;
        render();
        const QStringList main = lines("main.c");
        // Streaming the expected line into the failure message names the case that failed.
        EXPECT_TRUE(main.contains(c.zoneLine)) << c.zoneLine;
        EXPECT_TRUE(main.contains(c.periodLine)) << c.periodLine;
    }
}

TEST_F(RenderTest, QuotesAndBackslashesInTextValuesStayInsideTheirCStrings)
{
    // &quot; is the XML entity for a double quote, so the NickName holds two quotes and a
    // backslash, and the NTP address holds one quote.
    openProject("  <Configuration>\r\n"
                "    <Device NickName=\"Line &quot;2&quot; \\ east\" />\r\n"
                "    <NTP Enable=\"True\" ADDR=\"time&quot;x\" />\r\n"
                "  </Configuration>");
    render();
    // In the generated C text a quote becomes \" and a backslash becomes \\. The string literal
    // therefore ends only at its closing quote.
    EXPECT_TRUE(lines("main.c").contains("#define HMI_NTP_ADDR \"time\\\"x\""));
    EXPECT_TRUE(text("main.c").contains("const char *title = \"Zentaro-Line \\\"2\\\" \\\\ east\";"));
}
