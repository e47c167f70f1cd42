// Project options: defaults from the user settings, the <Configuration>
// element read and written, save to default, and the dialog's value rules.
#include "ProjectTestFixture.h"

#include "project/uIniObject.h"
#include "project/uProjectConfig.h"
#include "project/uWriter.h"
#include "project/uXML.h"

#include <QBuffer>
#include <functional>

namespace {

using namespace ProjectConfig;

// Helpers feed a Configuration element to the project reader and capture what the writer emits, so
// each test can compare exact text.
class ProjectConfigTest : public ProjectTest {
protected:
    void readConfiguration(const QString& inner)
    {
        TXML xml;
        // An empty inner text still parses into an element with no children, which the case
        // without a Language element needs.
        const TXMLNode node = xml.loadRung("<Configuration>" + inner + "</Configuration>");
        ASSERT_TRUE(node.Ok()) << inner.toStdString();
        project().ReadConfiguration(node);
    }

    static QString configurationText(const TProject& p)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the writer after Commit, before the buffer's bytes are taken.
            THMIWriter w(&buffer);
            p.WriteConfiguration(w);
            w.Commit();
        }
        // Three leading bytes are skipped so that the compared text starts at <Configuration>, as
        // the expected strings do.
        return QString::fromUtf8(buffer.data().mid(3));
    }

    TIniObject& user() const { return *Tdm().UserConfigIni(); }
};

TEST_F(ProjectConfigTest, DefaultConfigurationText)
{
    // Pins the exact output: CR-LF line ends, two-blank indent, attribute order and spelling, and
    // UserPictures closing without the blank that the other elements keep before />.
    EXPECT_EQ(configurationText(project()),
              "<Configuration>\r\n"
              "  <WatchDog Timeout=\"4000\" ClearTime=\"1000\" MTCPTimeout=\"60000\" MTCPSTimeout=\"60000\" />\r\n"
              "  <Startup LED=\"False\" Beep=\"True\" Delay=\"100\" />\r\n"
              "  <LCD AutoOff=\"30\" OnBeep=\"True\" OfBeep=\"True\" Brightness=\"180\" />\r\n"
              "  <UserPictures Folder=\"[Pictures]\"/>\r\n"
              "  <Beep Touch=\"True\" TCPTimeout=\"False\" />\r\n"
              "  <ConfigBeep BeepFreq=\"800\" BeepDuration=\"100\" />\r\n"
              "  <Language Support=\"English\" FontScaling=\"TRUE\" />\r\n"
              "  <Download Checksum=\"False\" />\r\n"
              "  <Refresh Time=\"100\" ConnectingBlinkCycle=\"500\" ReconnectionInterval=\"5000\" />\r\n"
              "  <Ladder Version=\"1\" />\r\n"
              "  <Device NickName=\"Tolvek\" />\r\n"
              "  <NTP Enable=\"False\" FREQ=\"15\" ZONE=\"10.00\" ADDR=\"pool.ntp.org\" />\r\n"
              "  <UserFlash Size=\"0\" />\r\n"
              "  <Warning MultiSlave=\"0\" />\r\n"
              "</Configuration>\r\n");
}

TEST_F(ProjectConfigTest, ReadingAppliesTheElementRules)
{
    const struct {
        const char* xml;
        std::function<void(const TProject&)> check;
    } cases[] = {
        {R"(<Refresh Time="50" />)", [](const TProject& p) {
             // Time 50 is out of range and falls back to 100, and a missing blink cycle takes 500.
             EXPECT_EQ(p.lCfgRefreshTimeMS, 100);
             EXPECT_EQ(p.HMI_COMM_BLINK_CYCLE, 500);
         }},
        {R"(<Refresh Time="200" ConnectingBlinkCycle="20" />)", [](const TProject& p) {
             // A blink cycle shorter than the refresh time is raised to it, so 20 becomes 200.
             EXPECT_EQ(p.lCfgRefreshTimeMS, 200);
             EXPECT_EQ(p.HMI_COMM_BLINK_CYCLE, 200);
         }},
        {R"(<refresh Time="3001" ReconnectionInterval="soon" />)", [](const TProject& p) {
             // A refresh time above the range and a reconnection interval that is no number both
             // fall back to their defaults.
             EXPECT_EQ(p.lCfgRefreshTimeMS, 100);
             EXPECT_EQ(p.HMI_COMM_RECONN_INTVL, 5000);
         }},
        {R"(<WatchDog Enable="False" Timeout="3000" MTCPTimeout="20000" />)", [](const TProject& p) {
             // Enable False turns the watchdog off by storing a 0 time-out whatever Timeout says,
             // while Enable 1 keeps the given 3000.
             EXPECT_EQ(p.iCfgWdtTimeout, 0);
             EXPECT_EQ(p.iCfgWdtClear, 1000);
             EXPECT_EQ(p.iCfgWdtMtsTimeout, 20000);  // defaults to the master's
         }},
        {R"(<WatchDog Enable="1" Timeout="3000" />)", [](const TProject& p) { EXPECT_EQ(p.iCfgWdtTimeout, 3000); }},
        {"", [](const TProject& p) {
             // With no Language element, English and font scaling on are kept.
             EXPECT_EQ(p.tCfgLanguageSupport, English);
             EXPECT_TRUE(p.bCfgFontScaling);
         }},
        {R"(<Language Support="french" />)", [](const TProject& p) {
             // A present element without FontScaling turns scaling off, and the language name
             // matches in any letter case.
             EXPECT_EQ(p.tCfgLanguageSupport, French);
             EXPECT_FALSE(p.bCfgFontScaling);
         }},
        {R"(<Language Support="Klingon" FontScaling="TRUE" />)", [](const TProject& p) {
             // An unknown language name falls back to English.
             EXPECT_EQ(p.tCfgLanguageSupport, English);
             EXPECT_TRUE(p.bCfgFontScaling);
         }},
        {R"(<NTP ZONE="east" />)", [](const TProject& p) {
             // A present NTP element holding only ZONE leaves enable on, the frequency at 15 and
             // the address empty, and an unreadable zone reads as 1000.0.
             EXPECT_EQ(p.HMI_NTP_ZONE, 1000.0);
             EXPECT_TRUE(p.HMI_NTP_ENABLE);
             EXPECT_EQ(p.HMI_NTP_FREQ, 15);
             EXPECT_EQ(p.HMI_NTP_ADDR, "");
         }},
        {R"(<NTP Enable="false" ZONE="-3,5" FREQ="60" ADDR="ntp.local" />)", [](const TProject& p) {
             // A comma serves as the decimal separator, so -3,5 reads as -3.5.
             EXPECT_EQ(p.HMI_NTP_ZONE, -3.5);
             EXPECT_FALSE(p.HMI_NTP_ENABLE);
             EXPECT_EQ(p.HMI_NTP_ADDR, "ntp.local");
         }},
        {R"(<Vardel BeepFreq="1200" BeepDuration="80" />)", [](const TProject& p) {
             // These beep values come from an element named Vardel, while the writer names it
             // ConfigBeep.
             EXPECT_EQ(p.iCfgBeepFreq, 1200);
             EXPECT_EQ(p.iCfgBeepMs, 80);
         }},
        {R"(<Warning MultiSlave="-1" />)", [](const TProject& p) { EXPECT_TRUE(p.bCfgWarningMultiSlave); }},
        {R"(<UserPictures />)", [](const TProject& p) { EXPECT_EQ(p.sCfgPicturesFolder, ""); }},
        {R"(<Startup LED="yes" Beep="0" Delay="soon" />)", [](const TProject& p) {
             // In the XML, yes is not a true value, 0 is false, and an unreadable delay falls back
             // to 100.
             EXPECT_FALSE(p.bCfgStartupLED);
             EXPECT_FALSE(p.bCfgStartupBeep);
             EXPECT_EQ(p.iCfgStartupDelay, 100);
         }},
        {R"(<LCD AutoOff="0" OnBeep="false" /><Beep Touch="FALSE" TCPTimeout="1" />)", [](const TProject& p) {
             // AutoOff 0 is kept, an absent OfBeep stays true, FALSE in capitals is false and 1 is
             // true.
             EXPECT_EQ(p.iCfgLcdAutoOff, 0);
             EXPECT_FALSE(p.bCfgLcdOnBeep);
             EXPECT_TRUE(p.bCfgLcdOffBeep);
             EXPECT_FALSE(p.bCfgTouchBeep);
             EXPECT_TRUE(p.bCfgTcpTimeoutBeep);
         }},
        {R"(<Download Checksum="TRUE" /><Ladder Version="0" /><USERFLASH Size="512" /><Device NickName="Line 3" />)",
         [](const TProject& p) {
             // USERFLASH in capitals is still read, so element names match in any letter case;
             // Ladder Version 0 is kept.
             EXPECT_TRUE(p.bCfgFirmwareChecksum);
             EXPECT_EQ(p.HMI_LD_VER, 0);
             EXPECT_EQ(p.HMI_USER_FLASH, 512);
             EXPECT_EQ(p.NickName(), "Line 3");
         }},
    };
    for (const auto& c : cases) {
        project().iCfgBeepFreq = 1;  // every read starts from the defaults
        readConfiguration(c.xml);
        SCOPED_TRACE(c.xml);
        c.check(project());
        // The sentinel 1 survives only if a read does not reset the options first; cases whose XML
        // holds Beep text are left out, since they could set the frequency themselves.
        if (!QString(c.xml).contains("Beep")) {
            EXPECT_EQ(project().iCfgBeepFreq, 800);
        }
    }
}

TEST_F(ProjectConfigTest, WrittenValuesReadBackTheSame)
{
    TProject& p = project();
    // Each changed value alters the written form: Language loses FontScaling when scaling is off,
    // the zone gets two decimals, and a true MultiSlave is written as -1.
    p.bCfgFontScaling = false;
    p.bCfgWarningMultiSlave = true;
    p.HMI_NTP_ZONE = 5.5;
    p.tCfgLanguageSupport = Russian;
    p.iCfgWdtTimeout = 0;
    const QString text = configurationText(p);
    EXPECT_TRUE(text.contains("  <Language Support=\"Russian\" />\r\n"));
    EXPECT_TRUE(text.contains(" ZONE=\"5.50\" "));
    EXPECT_TRUE(text.contains("  <Warning MultiSlave=\"-1\" />\r\n"));

    // InitProject resets the project before the written text is read back, so an identical second
    // text shows that the round trip lost nothing.
    Tdm().InitProject(&tree);
    TXML xml;
    project().ReadConfiguration(xml.loadRung(text));
    EXPECT_EQ(configurationText(project()), text);
}

TEST_F(ProjectConfigTest, UserSettingsGiveTheDefaults)
{
    user().WriteString("HMI_Options", "HMI_WDT_TIMEOUT", "0");
    user().WriteString("HMI_Options", "HMI_LCD_AUTO_OFF", "0");
    user().WriteString("HMI_Options", "HMI_STARTUP_DELAY", "0");
    user().WriteString("HMI_Options", "HMI_BEEP_MS", "many");
    user().WriteString("HMI_Options", "HMI_NTP_ZONE", "-2.5");
    user().WriteString("NewProject", "Language", "russian");
    user().WriteString("NewProject", "NickName", "Panel A");
    user().WriteString("Backup", "DirsToBackup", "/data/projects");
    project().InitProjectConfigOptions();
    // A setting of 0 for the watchdog or the auto-off falls back to 4000 or 30, while a 0 start-up
    // delay is kept and an unreadable beep length falls back to 100.
    EXPECT_EQ(project().iCfgWdtTimeout, 4000);
    EXPECT_EQ(project().iCfgLcdAutoOff, 30);
    EXPECT_EQ(project().iCfgStartupDelay, 0);
    EXPECT_EQ(project().iCfgBeepMs, 100);
    EXPECT_EQ(project().HMI_NTP_ZONE, -2.5);
    EXPECT_EQ(project().tCfgLanguageSupport, Russian);
    EXPECT_EQ(project().NickName(), "Panel A");
    EXPECT_EQ(project().sCfgDirsToBackup, "/data/projects");
    // The backup output folder has no setting here, so it comes from the root folder, and the
    // pictures folder keeps its built-in text.
    EXPECT_EQ(project().sCfgBackupOutputDir, Tdm().RootDir() + "Projects_Backup");
    EXPECT_EQ(project().sCfgPicturesFolder, "[Pictures]");
}

TEST_F(ProjectConfigTest, BooleanSettingsAreReadAsText)
{
    const struct {
        const char* text;  // null: the key is absent
        bool startupBeep;  // built-in true
        bool ntpEnable;    // built-in false, other texts true
    } cases[] = {{"1", true, true},     {"0", false, false},   {"TRUE", true, true}, {"false", false, false},
                 {"-1", true, true},    {"yes", true, true},   {"", true, true},     {nullptr, true, false}};
    // Every given text except 0 and false, the empty text included, counts as true; only an absent
    // key uses the built-in value, which differs between the two keys.
    for (const auto& c : cases) {
        for (const char* key : {"HMI_STARTUP_BEEP", "HMI_NTP_ENABLE"}) {
            if (c.text)
                user().WriteString("HMI_Options", key, c.text);
            else
                user().DeleteKey("HMI_Options", key);
        }
        project().InitProjectConfigOptions();
        EXPECT_EQ(project().bCfgStartupBeep, c.startupBeep) << (c.text ? c.text : "absent");
        EXPECT_EQ(project().HMI_NTP_ENABLE, c.ntpEnable) << (c.text ? c.text : "absent");
    }
}

TEST_F(ProjectConfigTest, SaveToDefaultWritesWhatTheNextProjectReads)
{
    TProject& p = project();
    p.setDriverName("ZNV-4300");
    p.setOrient(hoPortraitFlip);
    p.tCfgLanguageSupport = Latin1s;
    p.bCfgStartupLED = true;
    p.bCfgLcdOnBeep = false;
    p.HMI_NTP_ENABLE = true;
    p.HMI_NTP_ZONE = -9.5;
    p.HMI_NTP_ADDR = "ntp.example.net";
    p.iCfgWdtClear = 2000;
    p.HMI_USER_FLASH = 512;
    p.bCfgBackupCurrent = false;
    p.sCfgBackupOutputDir = "/backups";
    // Save to default writes the driver, orientation and language as names and booleans as 1 or 0
    // into the user settings.
    p.SaveConfigToDefault();

    EXPECT_EQ(user().ReadString("NewProject", "Driver", ""), "ZNV-4300");
    EXPECT_EQ(user().ReadString("NewProject", "Orientation", ""), "PortraitFlip");
    EXPECT_EQ(user().ReadString("NewProject", "Language", ""), "Latin1s");
    EXPECT_EQ(user().ReadString("HMI_Options", "HMI_STARTUP_LED", ""), "1");
    EXPECT_EQ(user().ReadString("HMI_Options", "HMI_LCD_ON_BEEP", ""), "0");
    EXPECT_EQ(user().ReadString("Backup", "BackupCurrent", ""), "0");

    const QString saved = configurationText(p);
    // A fresh project built from those settings writes the same configuration text and also picks
    // up the backup options.
    Tdm().InitProject(&tree);
    EXPECT_EQ(configurationText(project()), saved);
    EXPECT_FALSE(project().bCfgBackupCurrent);
    EXPECT_EQ(project().sCfgBackupOutputDir, "/backups");
}

TEST_F(ProjectConfigTest, DialogValueRules)
{
    // Each dialog rule turns typed text into a stored value, falling back to a default when the
    // text is unreadable or outside its range.
    const struct {
        const char* rule;
        int got;
        int want;
    } cases[] = {
        {"refresh not a number", RefreshTime("fast"), 100},
        {"refresh below range", RefreshTime("99"), 100},
        {"refresh above range", RefreshTime("3001"), 100},
        {"refresh in range", RefreshTime(" 3000 "), 3000},
        {"blink not a number", BlinkCycle("x", 100), 500},
        {"blink below refresh", BlinkCycle("150", 200), 200},
        {"reconnection not a number", ReconnectionInterval(""), 5000},
        {"watchdog not a number", WatchDogTimeout("x"), 4000},
        {"watchdog off", WatchDogTimeout("0"), 0},
        {"watchdog negative", WatchDogTimeout("-3"), 0},
        {"watchdog 2 s", WatchDogTimeout("2"), 2000},
        {"watchdog 50 s", WatchDogTimeout("50"), 50000},
        {"watchdog 60 s", WatchDogTimeout("60"), 4000},
        {"watchdog huge", WatchDogTimeout("99999999999"), 4000},
        {"reset 3 s, time-out 2 s", WatchDogClear("3", 2000), 500},
        {"reset not a number", WatchDogClear("x", 4000), 1000},
        {"reset 0", WatchDogClear("0", 4000), 1000},
        {"reset below time-out", WatchDogClear("2", 4000), 2000},
        {"reset huge", WatchDogClear("99999999999", 4000), 1000},
        {"MTCP not a number", MTCPTimeout("x"), 60000},
        {"MTCP off", MTCPTimeout("0"), 0},
        {"MTCP below 10", MTCPTimeout("9"), 60000},
        {"MTCP 10", MTCPTimeout("10"), 10000},
        {"MTCP above 10000", MTCPTimeout("10001"), 60000},
        {"NTP period", NTPPeriod("x"), 100},
        {"user flash clamps", UserFlashSize(5000), UserFlashMax},
        {"user flash negative", UserFlashSize(-1), 0},
        {"start-up delay", StartupDelay("x"), 100},
        {"auto-off not a number", LcdAutoOff("x"), 30},
        {"auto-off negative", LcdAutoOff("-1"), 30},
        {"auto-off never", LcdAutoOff("0"), 0},
        {"brightness", Brightness("x"), 180},
        {"beep frequency", BeepFreq("x"), 800},
        {"beep duration", BeepDuration("x"), 100},
        {"ladder checked", LadderVersion(true), 1},
        {"ladder unchecked", LadderVersion(false), 0},
        {"display seconds", DisplaySeconds(4999), 4},
    };
    // The refresh range is 100 to 3000 with blanks trimmed. Watchdog and MTCP times are typed in
    // seconds and stored in ms, so 2 becomes 2000 and 10 becomes 10000, while 60 and 10001 fall
    // back. A negative watchdog means off, a reset time not below the time-out gives 500, and 4999
    // ms display as 4 seconds.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.rule;

    // An unreadable zone falls back to 100.0, while a readable one is kept exactly.
    EXPECT_EQ(NTPZone("x"), 100.0);
    EXPECT_EQ(NTPZone("5.75"), 5.75);
    // Slash, backslash, colon, asterisk, question mark, double quote, angle brackets, bar and the
    // non-ASCII letter each become one underscore, ten in all, while the blank and the other
    // punctuation stay.
    EXPECT_EQ(PicturesFolder("My Pics/\\:*?\"<>|\u00e9!#$()[]{}+,-.=@_~"), "My Pics__________!#$()[]{}+,-.=@_~");
    const QStringList flash = UserFlashEntries();
    // Entry i is i times 4 KB and is shown in MB from 1 MB up: entry 256 is 1024 KB, shown as 1
    // MB, and entry 1792 is 7168 KB, shown as 7 MB.
    ASSERT_EQ(flash.size(), 1793);
    EXPECT_EQ((QStringList{flash[1], flash[2], flash[4], flash[8], flash[256], flash[1792]}),
              (QStringList{"4 KB", "8 KB", "16 KB", "32 KB", "1 MB", "7 MB"}));
}

} // namespace
