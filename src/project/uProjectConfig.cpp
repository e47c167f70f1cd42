/*
 * Holds the text-to-value rules for the project options, plus the code that loads, saves and
 * serialises those options. The ProjectConfig functions turn dialog texts into values, falling
 * back to fixed values when a text does not parse. Two tables, one of integer and one of boolean
 * options, drive both reading from and writing to the user settings file. InitProjectConfigOptions
 * seeds the options from user settings. ReadConfiguration calls it first and then passes each
 * child of the configuration element to a reader chosen by element name. WriteConfiguration writes
 * the options out as one element per group.
 */
#include "project/uProjectConfig.h"

#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "project/uWriter.h"
#include "project/uXML.h"

#include <algorithm>
#include <cmath>

namespace ProjectConfig {

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The named texts are tried first, then numbers: "1" or "-1" gives true, "0.0" gives false, and
// "yes" gives nothing.
std::optional<bool> ParseBool(const QString& text)
{
    const QString t = text.trimmed();
    if (SameName(t, QLatin1String("True")))
        return true;
    if (SameName(t, QLatin1String("False")))
        return false;
    if (const std::optional<double> v = ParseDecimal(t))
        return *v != 0;
    return std::nullopt;
}

// The text is tried as is, then with commas turned into points: "1,5" fails the first try and
// gives 1.5 on the second. Infinite and NaN results count as not a number.
std::optional<double> ParseDecimal(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok)
        v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {
std::optional<qint64> parseInt(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// A number outside the int range also gives def: "3000000000" parses as a qint64 but returns def.
int intOr(const QString& text, int def)
{
    const std::optional<qint64> v = parseInt(text);
    return v && *v >= INT_MIN && *v <= INT_MAX ? int(*v) : def;
}
}

int RefreshTime(const QString& text)
{
    const int v = intOr(text, 100);
    // "50" gives 100, "4000" gives 100 and "250" gives 250.
    return v < 100 || v > 3000 ? 100 : v;
}

// The blink cycle is never shorter than the refresh period: "200" with a refresh of 250 gives 250.
int BlinkCycle(const QString& text, int refreshTimeMs) { return std::max(intOr(text, 500), refreshTimeMs); }

int ReconnectionInterval(const QString& text) { return intOr(text, 5000); }

int WatchDogTimeout(const QString& seconds)
{
    const qint64 v = parseInt(seconds).value_or(4);
    if (v <= 0)
        return 0;
    // "3" gives 3000, "60" gives 4000, and "0" or "-2" gives 0, which means the watchdog is off.
    return v <= 50 ? int(v * 1000) : 4000;
}

int WatchDogClear(const QString& seconds, int timeoutMs)
{
    const qint64 v = parseInt(seconds).value_or(1);
    if (v <= 0)
        return 1000;
    // Clamping to INT_MAX before multiplying keeps the product within qint64. With a time-out of
    // 4000, "2" gives 2000, but "5" gives 5000, which is not below the time-out, so the result is
    // 1000. With the watchdog off (time-out 0), any positive value gives 0.
    const qint64 ms = std::min<qint64>(v, INT_MAX) * 1000;
    return ms < timeoutMs ? int(ms) : timeoutMs / 4;
}

int MTCPTimeout(const QString& seconds)
{
    const qint64 v = parseInt(seconds).value_or(60);
    if (v <= 0)
        return 0;
    // "5" gives 60000 and "30" gives 30000.
    return v < 10 || v > 10000 ? 60000 : int(v * 1000);
}

double NTPZone(const QString& text) { return ParseDecimal(text).value_or(100.0); }

int NTPPeriod(const QString& text) { return intOr(text, 100); }

// A count is a number of 4 KB units, and whole megabytes print as MB: 256 gives 1024 KB, shown as
// "1 MB"; 300 gives "1200 KB"; 1792 gives "7 MB".
QString UserFlashLabel(int count)
{
    const int kb = count * 4;
    if (kb > 0 && kb % 1024 == 0)
        return QStringLiteral("%1 MB").arg(kb / 1024);
    return QStringLiteral("%1 KB").arg(kb);
}

QStringList UserFlashEntries()
{
    QStringList entries;
    entries.reserve(UserFlashMax + 1);
    // The list has UserFlashMax + 1 entries, so an entry's index equals its count.
    for (int i = 0; i <= UserFlashMax; ++i)
        entries << UserFlashLabel(i);
    return entries;
}

int UserFlashSize(int index) { return std::clamp(index, 0, UserFlashMax); }

int StartupDelay(const QString& text) { return intOr(text, 100); }

int LcdAutoOff(const QString& text)
{
    const int v = intOr(text, 30);
    // Zero is kept as 0, while "-5" gives 30.
    return v < 0 ? 30 : v;
}

int Brightness(const QString& text) { return intOr(text, 180); }
int BeepFreq(const QString& text) { return intOr(text, 800); }
int BeepDuration(const QString& text) { return intOr(text, 100); }

QString PicturesFolder(const QString& text)
{
    static const QByteArray allowed = " !#$()[]{}+,-.=@_~";
    QString result = text;
    // ASCII letters and digits pass unchanged. Any code of 128 or above, and any ASCII character
    // not in allowed, becomes "_", one for one, so "a/b é" becomes "a_b _" and the length never
    // changes.
    for (QChar& c : result) {
        const ushort u = c.unicode();
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!alnum && (u >= 128 || !allowed.contains(char(u))))
            c = QLatin1Char('_');
    }
    return result;
}

int LadderVersion(bool checked) { return checked ? 1 : 0; }

// Integer division truncates: 1500 ms shows as 1.
int DisplaySeconds(int ms) { return ms / 1000; }

} // namespace ProjectConfig

// ---- user settings ---------------------------------------------------------------

namespace {
using ProjectConfig::BoolText;

// These are the sections of the user settings file. The option tables below keep their keys under
// OptionsSection.
const QString OptionsSection = QStringLiteral("HMI_Options");
const QString NewProjectSection = QStringLiteral("NewProject");
const QString BackupSection = QStringLiteral("Backup");
const QString DefaultNTPServer = QStringLiteral("pool.ntp.org");

// Describes one integer option: its key, the TProject member it fills and its default. With
// zeroGivesDefault set, a stored 0 reads back as the default, so an HMI_WDT_TIMEOUT saved as 0
// loads as 4000.
struct TIntOption {
    const char* key;
    int TProject::*field;
    int def;
    bool zeroGivesDefault;
};

// InitProjectConfigOptions and SaveConfigToDefault both walk this table, so each row's key is read
// and written under the same name.
const TIntOption IntOptions[] = {
    {"HMI_WDT_TIMEOUT", &TProject::iCfgWdtTimeout, 4000, true},
    {"HMI_WDT_CLEAR", &TProject::iCfgWdtClear, 1000, true},
    {"HMI_WDT_MTCP_TIMEOUT", &TProject::iCfgWdtMtmTimeout, 60000, true},
    {"HMI_WDT_MTCPS_TIMEOUT", &TProject::iCfgWdtMtsTimeout, 60000, true},
    {"HMI_STARTUP_DELAY", &TProject::iCfgStartupDelay, 100, false},
    {"HMI_LCD_AUTO_OFF", &TProject::iCfgLcdAutoOff, 30, true},
    {"HMI_BEEP_FREQ", &TProject::iCfgBeepFreq, 800, false},
    {"HMI_BEEP_MS", &TProject::iCfgBeepMs, 100, false},
    {"HMI_LCD_BRIGHTNESS", &TProject::iCfgLcdBrightness, 180, false},
    {"HMI_REFRESH_TIME", &TProject::lCfgRefreshTimeMS, 100, false},
    {"HMI_COMM_BLINK_CYCLE", &TProject::HMI_COMM_BLINK_CYCLE, 500, false},
    {"HMI_COMM_RECONN_INTVL", &TProject::HMI_COMM_RECONN_INTVL, 5000, false},
    {"HMI_NTP_FREQ", &TProject::HMI_NTP_FREQ, 15, false},
    {"HMI_USER_FLASH", &TProject::HMI_USER_FLASH, 0, false},
};

// Describes one boolean option, read through TUserSettings::boolean. Its def covers an absent key,
// and otherText covers a present text that ParseBool rejects.
struct TBoolOption {
    const char* key;
    bool TProject::*field;
    bool def;
    bool otherText;  // the value of a text that is not a boolean
};

const TBoolOption BoolOptions[] = {
    {"HMI_STARTUP_LED", &TProject::bCfgStartupLED, false, false},
    {"HMI_STARTUP_BEEP", &TProject::bCfgStartupBeep, true, true},
    {"HMI_LCD_ON_BEEP", &TProject::bCfgLcdOnBeep, true, true},
    {"HMI_LCD_OFF_BEEP", &TProject::bCfgLcdOffBeep, true, true},
    {"HMI_TOUCH_BEEP", &TProject::bCfgTouchBeep, true, true},
    {"HMI_TCP_TIMEOUT_BEEP", &TProject::bCfgTcpTimeoutBeep, false, false},
    {"HMI_FW_CHKSUM", &TProject::bCfgFirmwareChecksum, false, false},
    {"HMI_NTP_ENABLE", &TProject::HMI_NTP_ENABLE, false, true},
};

// Reads the user settings file; every value falls back to its built-in default.
class TUserSettings {
public:
    // FIni stays null when Tdm does not exist or has no user settings file, and every reader then
    // returns its default.
    TUserSettings() : FIni(TdmExists() ? Tdm().UserConfigIni() : nullptr) {}

    QString text(const QString& section, const QString& key, const QString& def) const
    {
        const QString v = FIni ? FIni->ReadString(section, key, QString()) : QString();
        // A stored empty text also gives def, so an option cannot be saved as blank.
        return v.isEmpty() ? def : v;
    }
    int integer(const TIntOption& o) const
    {
        const int v = FIni ? FIni->ReadInteger(OptionsSection, QLatin1String(o.key), o.def) : o.def;
        return v == 0 && o.zeroGivesDefault ? o.def : v;
    }
    // An absent key gives def; a present text that is not a boolean gives otherText.
    bool boolean(const QString& section, const QString& key, bool def, bool otherText) const
    {
        if (!FIni || !FIni->ValueExists(section, key))
            return def;
        return ProjectConfig::ParseBool(FIni->ReadString(section, key, QString())).value_or(otherText);
    }
    double decimal(const QString& key, double def) const
    {
        return FIni ? FIni->ReadFloat(OptionsSection, key, def) : def;
    }

private:
    const TIniObject* FIni;
};

QString rootDir() { return TdmExists() ? Tdm().RootDir() : QString(); }
}

void TProject::InitProjectConfigOptions()
{
    const TUserSettings user;
    for (const TIntOption& o : IntOptions)
        this->*o.field = user.integer(o);
    for (const TBoolOption& o : BoolOptions)
        this->*o.field = user.boolean(OptionsSection, QLatin1String(o.key), o.def, o.otherText);
    HMI_NTP_ZONE = user.decimal(QStringLiteral("HMI_NTP_ZONE"), 10.0);
    HMI_NTP_ADDR = user.text(OptionsSection, QStringLiteral("HMI_NTP_ADDR"), DefaultNTPServer);
    // The ladder version, pictures folder, font scaling and multi-slave warning are set to fixed
    // values here rather than read from user settings.
    HMI_LD_VER = 1;
    // Both backup switches default to on, and an unreadable text also counts as on.
    bCfgBackupEnable = user.boolean(BackupSection, QStringLiteral("BackupEnable"), true, true);
    bCfgBackupCurrent = user.boolean(BackupSection, QStringLiteral("BackupCurrent"), true, true);
    sCfgBackupOutputDir = user.text(BackupSection, QStringLiteral("BackupOutputDir"), rootDir() + "Projects_Backup");
    // The backup defaults are rootDir() with the folder name appended directly.
    sCfgDirsToBackup = user.text(BackupSection, QStringLiteral("DirsToBackup"), rootDir() + "Projects");
    sCfgPicturesFolder = QStringLiteral("[Pictures]");
    // With no Language key, LanguageSupportFromName receives an empty text.
    tCfgLanguageSupport = LanguageSupportFromName(user.text(NewProjectSection, QStringLiteral("Language"), QString()));
    bCfgFontScaling = true;
    bCfgWarningMultiSlave = false;
    FNickName = user.text(NewProjectSection, QStringLiteral("NickName"), QStringLiteral("Tolvek"));
}

void TProject::SaveConfigToDefault() const
{
    // This method does nothing without Tdm or a user settings file. It stores the new-project
    // values first, then every table option under the keys InitProjectConfigOptions reads.
    if (!TdmExists() || !Tdm().UserConfigIni())
        return;
    TIniObject& ini = *Tdm().UserConfigIni();
    ini.WriteString(NewProjectSection, QStringLiteral("Driver"), FDriverName);
    ini.WriteString(NewProjectSection, QStringLiteral("Orientation"), OrientName(FOrient));
    ini.WriteString(NewProjectSection, QStringLiteral("Language"), LanguageSupportName(tCfgLanguageSupport));
    for (const TIntOption& o : IntOptions)
        ini.WriteInteger(OptionsSection, QLatin1String(o.key), this->*o.field);
    for (const TBoolOption& o : BoolOptions)
        ini.WriteBool(OptionsSection, QLatin1String(o.key), this->*o.field);
    ini.WriteFloat(OptionsSection, QStringLiteral("HMI_NTP_ZONE"), HMI_NTP_ZONE);
    ini.WriteString(OptionsSection, QStringLiteral("HMI_NTP_ADDR"), HMI_NTP_ADDR);
    ini.WriteBool(BackupSection, QStringLiteral("BackupEnable"), bCfgBackupEnable);
    ini.WriteBool(BackupSection, QStringLiteral("BackupCurrent"), bCfgBackupCurrent);
    ini.WriteString(BackupSection, QStringLiteral("BackupOutputDir"), sCfgBackupOutputDir);
    ini.WriteString(BackupSection, QStringLiteral("DirsToBackup"), sCfgDirsToBackup);
}

// ---- the <Configuration> element ----------------------------------------------------

namespace {
// An absent or non-boolean attribute gives def, because ParseBool returns nothing for it.
bool attrBool(const TXMLNode& n, const char* name, bool def)
{
    return ProjectConfig::ParseBool(n.attr(QLatin1String(name))).value_or(def);
}

int attrInt(const TXMLNode& n, const char* name, int def) { return AttrInt(n, QLatin1String(name), def); }

void readRefresh(TProject& p, const TXMLNode& n)
{
    // The time is clamped before the blink cycle is compared with it. For example, Time 50 becomes
    // 100, and a ConnectingBlinkCycle of 80 then becomes 100.
    const int time = attrInt(n, "Time", 100);
    p.lCfgRefreshTimeMS = time < 100 || time > 3000 ? 100 : time;
    p.HMI_COMM_BLINK_CYCLE = std::max(attrInt(n, "ConnectingBlinkCycle", 500), p.lCfgRefreshTimeMS);
    p.HMI_COMM_RECONN_INTVL = attrInt(n, "ReconnectionInterval", 5000);
}

void readWatchDog(TProject& p, const TXMLNode& n)
{
    // Enable="False" stores a time-out of 0 whatever Timeout says.
    p.iCfgWdtTimeout = attrBool(n, "Enable", true) ? attrInt(n, "Timeout", 4000) : 0;
    p.iCfgWdtClear = attrInt(n, "ClearTime", 1000);
    p.iCfgWdtMtmTimeout = attrInt(n, "MTCPTimeout", 60000);
    // MTCPSTimeout defaults to the master time-out read on the line above, so these two reads must
    // stay in this order.
    p.iCfgWdtMtsTimeout = attrInt(n, "MTCPSTimeout", p.iCfgWdtMtmTimeout);
}

void readStartup(TProject& p, const TXMLNode& n)
{
    p.bCfgStartupLED = attrBool(n, "LED", false);
    p.bCfgStartupBeep = attrBool(n, "Beep", true);
    p.iCfgStartupDelay = attrInt(n, "Delay", 100);
}

void readLCD(TProject& p, const TXMLNode& n)
{
    p.iCfgLcdAutoOff = attrInt(n, "AutoOff", 30);
    p.bCfgLcdOnBeep = attrBool(n, "OnBeep", true);
    p.bCfgLcdOffBeep = attrBool(n, "OfBeep", true);
    p.iCfgLcdBrightness = attrInt(n, "Brightness", 180);
}

void readUserPictures(TProject& p, const TXMLNode& n) { p.sCfgPicturesFolder = n.attr(QStringLiteral("Folder")); }

void readBeep(TProject& p, const TXMLNode& n)
{
    p.bCfgTouchBeep = attrBool(n, "Touch", true);
    p.bCfgTcpTimeoutBeep = attrBool(n, "TCPTimeout", false);
}

void readConfigBeep(TProject& p, const TXMLNode& n)
{
    p.iCfgBeepFreq = attrInt(n, "BeepFreq", 800);
    p.iCfgBeepMs = attrInt(n, "BeepDuration", 100);
}

void readDevice(TProject& p, const TXMLNode& n) { p.setNickName(n.attr(QStringLiteral("NickName"))); }

void readLanguage(TProject& p, const TXMLNode& n)
{
    p.tCfgLanguageSupport = LanguageSupportFromName(n.attr(QStringLiteral("Support")));
    p.bCfgFontScaling = attrBool(n, "FontScaling", false);
}

void readDownload(TProject& p, const TXMLNode& n) { p.bCfgFirmwareChecksum = attrBool(n, "Checksum", false); }

void readLadder(TProject& p, const TXMLNode& n) { p.HMI_LD_VER = attrInt(n, "Version", 1); }

void readNTP(TProject& p, const TXMLNode& n)
{
    p.HMI_NTP_ENABLE = attrBool(n, "Enable", true);
    p.HMI_NTP_FREQ = attrInt(n, "FREQ", 15);
    // A ZONE that ParseDecimal rejects stores 1000.0.
    p.HMI_NTP_ZONE = ProjectConfig::ParseDecimal(n.attr(QStringLiteral("ZONE"))).value_or(1000.0);
    p.HMI_NTP_ADDR = n.attr(QStringLiteral("ADDR"));
}

void readUserFlash(TProject& p, const TXMLNode& n) { p.HMI_USER_FLASH = attrInt(n, "Size", 0); }

void readWarning(TProject& p, const TXMLNode& n) { p.bCfgWarningMultiSlave = attrBool(n, "MultiSlave", false); }

using TElementReader = void (*)(TProject&, const TXMLNode&);
// Each child element is compared with every row. ConfigBeep and Vardel both go to readConfigBeep,
// and elements matching no row are ignored.
const std::pair<const char*, TElementReader> ElementReaders[] = {
    {"Refresh", readRefresh},   {"WatchDog", readWatchDog},   {"Startup", readStartup},
    {"LCD", readLCD},           {"UserPictures", readUserPictures}, {"Beep", readBeep},
    {"ConfigBeep", readConfigBeep}, {"Vardel", readConfigBeep}, {"Device", readDevice},
    {"Language", readLanguage}, {"Download", readDownload},   {"Ladder", readLadder},
    {"NTP", readNTP},           {"USERFLASH", readUserFlash}, {"WARNING", readWarning},
};
}

void TProject::ReadConfiguration(const TXMLNode& node)
{
    // The options are reset to the user-settings values first, so options whose element is absent
    // keep those values. Within an element that is present, a missing attribute takes the reader's
    // own default instead.
    InitProjectConfigOptions();
    for (int i = 0; i < node.Count(); ++i) {
        const TXMLNode child = node.child(i);
        for (const auto& [name, reader] : ElementReaders)
            if (child.is(QLatin1String(name)))
                reader(*this, child);
    }
}

void TProject::WriteConfiguration(THMIWriter& w) const
{
    w.writeln(QStringLiteral("<Configuration>"));
    w.Tab();
    // Only the time-out is written for the watchdog, with 0 standing for off; readWatchDog reads
    // that element with Enable absent, which defaults to true.
    w.writeln(QStringLiteral("<WatchDog Timeout=\"%d\" ClearTime=\"%d\" MTCPTimeout=\"%d\" MTCPSTimeout=\"%d\" />"),
              iCfgWdtTimeout, iCfgWdtClear, iCfgWdtMtmTimeout, iCfgWdtMtsTimeout);
    w.writeln(QStringLiteral("<Startup LED=\"%s\" Beep=\"%s\" Delay=\"%d\" />"), BoolText(bCfgStartupLED),
              BoolText(bCfgStartupBeep), iCfgStartupDelay);
    w.writeln(QStringLiteral("<LCD AutoOff=\"%d\" OnBeep=\"%s\" OfBeep=\"%s\" Brightness=\"%d\" />"), iCfgLcdAutoOff,
              BoolText(bCfgLcdOnBeep), BoolText(bCfgLcdOffBeep), iCfgLcdBrightness);
    w.writeln(QStringLiteral("<UserPictures Folder=\"%s\"/>"), XMLEscapeAttr(sCfgPicturesFolder));
    w.writeln(QStringLiteral("<Beep Touch=\"%s\" TCPTimeout=\"%s\" />"), BoolText(bCfgTouchBeep),
              BoolText(bCfgTcpTimeoutBeep));
    w.writeln(QStringLiteral("<ConfigBeep BeepFreq=\"%d\" BeepDuration=\"%d\" />"), iCfgBeepFreq, iCfgBeepMs);
    // FontScaling is written only when it is on, as "TRUE", and ParseBool accepts that text. An
    // absent attribute reads back as false in readLanguage.
    w.writeln(bCfgFontScaling ? QStringLiteral("<Language Support=\"%s\" FontScaling=\"TRUE\" />")
                              : QStringLiteral("<Language Support=\"%s\" />"),
              LanguageSupportName(tCfgLanguageSupport));
    w.writeln(QStringLiteral("<Download Checksum=\"%s\" />"), BoolText(bCfgFirmwareChecksum));
    w.writeln(QStringLiteral("<Refresh Time=\"%d\" ConnectingBlinkCycle=\"%d\" ReconnectionInterval=\"%d\" />"),
              lCfgRefreshTimeMS, HMI_COMM_BLINK_CYCLE, HMI_COMM_RECONN_INTVL);
    // The version is turned into text first because the placeholder is %s.
    w.writeln(QStringLiteral("<Ladder Version=\"%s\" />"), QString::number(HMI_LD_VER));
    w.writeln(QStringLiteral("<Device NickName=\"%s\" />"), XMLEscapeAttr(FNickName));
    // Two decimals with the system's separator ("." here).
    w.writeln(QStringLiteral("<NTP Enable=\"%s\" FREQ=\"%d\" ZONE=\"%s\" ADDR=\"%s\" />"), BoolText(HMI_NTP_ENABLE),
              HMI_NTP_FREQ, QString::number(HMI_NTP_ZONE, 'f', 2), XMLEscapeAttr(HMI_NTP_ADDR));
    w.writeln(QStringLiteral("<UserFlash Size=\"%d\" />"), HMI_USER_FLASH);
    // True is written as "-1"; ParseBool reads any non-zero number as true.
    w.writeln(QStringLiteral("<Warning MultiSlave=\"%s\" />"),
              bCfgWarningMultiSlave ? QStringLiteral("-1") : QStringLiteral("0"));
    w.untab();
    w.writeln(QStringLiteral("</Configuration>"));
}
