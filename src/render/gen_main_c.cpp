/*
 * Renders main.c. CheckMainC refuses network settings and backup parameters that would not form
 * valid C; WriteMainC itself does not check them. WriteMainC reads the profile's main.c template
 * and fills the shared macro table with the project's title, model, network and orientation
 * values. It expands the template through that table and writes the configuration defines, two
 * blank lines and the expanded text.
 */
#include "render/gen_main_c.h"

#include "project/uCText.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uNameRules.h"
#include "project/uProject.h"
#include "project/uQQ.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

namespace {

// An address as the parts of a C initialiser: 192.168.1.10 gives 192,168,1,10.
QString commaAddress(const QString& AAddress)
{
    // Dots and whitespace both separate and empty parts are dropped, so " 10. 0.0.1 " gives
    // 10,0,0,1.
    static const QRegularExpression separators(QStringLiteral("[.\\s]+"));
    return AAddress.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(','));
}

// The network settings by their keys in the settings files.
std::vector<std::pair<const char*, QString>> addresses(const TRenderOptions& AOptions)
{
    return {{"IP", AOptions.IPAddress}, {"MASK", AOptions.NetMask}, {"GATEWAY", AOptions.Gateway}};
}

QString orientationMacro(THMIOrient o)
{
    switch (o) {
    case hoPortrait:
        return QStringLiteral("O_PORTRAIT");
    case hoLandscape:
        return QStringLiteral("O_LANDSCAPE");
    case hoPortraitFlip:
        return QStringLiteral("O_PORTRAIT_FLIP");
    case hoLandscapeFlip:
        return QStringLiteral("O_LANDSCAPE_FLIP");
    default:
        return QString();
    }
}

void setMacros(const TRenderContext& AContext)
{
    IQV& qv = *AContext.Macros;
    const TRenderOptions& options = AContext.Options;
    qv.setValue(QStringLiteral("APPLICATION_TITLE"),
                CStringLiteralText(Fmt(QStringLiteral("%s-%s"), "Zentaro", AContext.Project->NickName())));
    qv.setValue(QStringLiteral("MODEL_NUM"), AContext.Profile.ModelNumber);
    qv.setValue(QStringLiteral("USE_DHCP"), options.DHCP);
    qv.setValue(QStringLiteral("DEFAULT_IPADDR"), commaAddress(options.IPAddress));
    qv.setValue(QStringLiteral("DEFAULT_NET_MASK"), commaAddress(options.NetMask));
    qv.setValue(QStringLiteral("DEFAULT_GATEWAY_ADDR"), commaAddress(options.Gateway));
    // An orientation outside the four known ones leaves ORIENTATION as the table already had it.
    if (const QString o = orientationMacro(AContext.Profile.Orient); !o.isEmpty())
        qv.setValue(QStringLiteral("ORIENTATION"), o);
}

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
QString number(qint64 v) { return QString::number(v); }

// The time zone in hundredths of an hour, as a whole number (8.5 gives 850).
QString zoneHundredths(double hours) { return QString::number(hours * 100.0, 'g', 15); }

// Each pair is a define's head and its value, joined with no separator by WriteMainC. The heads
// end in a space, except HMI_NTP_ADDR, whose head ends in an opening quote that its value closes.
// The NTP frequency is widened to 64 bits before the multiplication, so 60 gives 60000 without int
// overflow.
std::vector<std::pair<const char*, QString>> configurationDefines(const TProject& p, const TRenderOptions& AOptions)
{
    return {
        {"#define HMI_WDT_ENABLE ", number(p.iCfgWdtTimeout)},
        {"#define HMI_WDT_TIMEOUT ", number(p.iCfgWdtTimeout)},
        {"#define HMI_WDT_CLEAR ", number(p.iCfgWdtClear)},
        {"#define HMI_WDT_MTCP_TIMEOUT ", number(p.iCfgWdtMtmTimeout)},
        {"#define HMI_WDT_MTCPS_TIMEOUT ", number(p.iCfgWdtMtsTimeout)},
        {"#define HMI_STARTUP_LED ", flag(p.bCfgStartupLED)},
        {"#define HMI_STARTUP_BEEP ", flag(p.bCfgStartupBeep)},
        {"#define HMI_STARTUP_DELAY ", number(p.iCfgStartupDelay)},
        {"#define HMI_BEEP_FREQ ", number(p.iCfgBeepFreq)},
        {"#define HMI_BEEP_MS ", number(p.iCfgBeepMs)},
        {"#define HMI_LCD_AUTO_OFF ", number(p.iCfgLcdAutoOff)},
        {"#define HMI_LCD_ON_BEEP ", flag(p.bCfgLcdOnBeep)},
        {"#define HMI_LCD_OFF_BEEP ", flag(p.bCfgLcdOffBeep)},
        {"#define HMI_LCD_BRIGHTNESS ", number(p.iCfgLcdBrightness)},
        {"#define HMI_TOUCH_BEEP ", flag(p.bCfgTouchBeep)},
        {"#define HMI_TCP_TIMEOUT_BEEP ", flag(p.bCfgTcpTimeoutBeep)},
        {"#define HMI_NTP_ENABLE ", flag(p.HMI_NTP_ENABLE)},
        {"#define HMI_NTP_ADDR \"", CStringLiteralText(p.HMI_NTP_ADDR) + QLatin1Char('"')},
        {"#define HMI_NTP_FREQ ", number(qint64(p.HMI_NTP_FREQ) * 1000)},
        {"#define HMI_NTP_ZONE ", zoneHundredths(p.HMI_NTP_ZONE)},
        {"#define HMI_USER_FLASH ", number(p.HMI_USER_FLASH)},
        {"#define HMI_BACKUP_PARAMS ", AOptions.BackupParams},
    };
}

} // namespace

void CheckMainC(const TRenderContext& AContext)
{
    // The addresses become the numbers of array initialisers.
    for (const auto& [key, value] : addresses(AContext.Options))
        if (const QString fault = IPv4AddressFault(value); !value.isEmpty() && !fault.isEmpty())
            throw Exception(QStringLiteral("The project's network setting %1 \"%2\" cannot be rendered: it %3.")
                                .arg(QLatin1String(key), value, fault));
    // BackupParams is written verbatim as the value of HMI_BACKUP_PARAMS, so only an optional
    // minus followed by digits passes; an empty value is refused too.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    const QString& backup = AContext.Options.BackupParams;
    if (!wholeNumber.match(backup).hasMatch())
        throw Exception(QStringLiteral("The project's setting BackupParams \"%1\" cannot be rendered: it is not a "
                                       "whole number.")
                            .arg(backup));
}

void WriteMainC(const TRenderContext& AContext)
{
    // The template is read before the macros are set, so a missing template raises before the
    // macro table changes.
    const QString templ = ReadProfileTemplate(AContext, QStringLiteral("main.c"));
    setMacros(AContext);
    // The template's lines are joined with CR LF before expansion and split again for the output.
    const QString expanded = AContext.Macros->Execute(TextLines(templ).join(QStringLiteral("\r\n")));
    TFStrings out;
    for (const auto& [text, value] : configurationDefines(*AContext.Project, AContext.Options))
        out.Add(QLatin1String(text) + value);
    out.NewLine();
    out.NewLine();
    out.AddStrings(TextLines(expanded));
    out.SaveToFile(OutputFilePath(AContext, QStringLiteral("main.c")));
}
