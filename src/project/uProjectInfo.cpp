/*
 * Builds a plain-text summary of a project with one line per item. The summary starts with lines
 * for the file name, model and orientation. Sections follow for files, programs, connections,
 * devices with their tags, virtual tags, and option values. Each section opens with a blank line
 * and a "Title (count):" heading, followed by indented entries. Tag folders recurse with deeper
 * indentation, and the finished lines are joined with newlines plus one final newline.
 */
#include "project/uProjectInfo.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uIOItem.h"
#include "project/uProject.h"

#include <QStringList>

namespace {

// On/off words are used for the boolean options in the Options section.
QString yesNo(bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); }

// Fields at zero or empty are left out, so a tag with only Address 12 set gives its name, its type
// name and "address 12".
QString tagLine(const TIOItem& t)
{
    QStringList parts{t.IOName, IOTypeName(t.IOType)};
    if (!t.ShortName.isEmpty())
        parts << QStringLiteral("channel ") + t.ShortName;
    if (t.Address != 0)
        parts << QStringLiteral("address %1").arg(t.Address);
    if (t.ConstDefine != 0)
        parts << QStringLiteral("constant");
    if (t.DefaultValue != 0)
        parts << QStringLiteral("default %1").arg(t.DefaultValue);
    // SourceType 0 and values beyond the name table print nothing. Only GainCode 1 to 5 reaches
    // GainMultipliers.
    if (t.SourceType > 0 && t.SourceType < SourceTypeNames.size())
        parts << SourceTypeNames[t.SourceType];
    if (!t.RangeType.isEmpty())
        parts << QStringLiteral("range %1").arg(t.RangeType);
    if (t.GainCode > 0 && t.GainCode < 6)
        parts << QStringLiteral("gain x%1").arg(GainMultipliers[t.GainCode]);
    if (t.ForceWrite != 0)
        parts << QStringLiteral("force write");
    if (!t.IOBinding.isEmpty())
        parts << QStringLiteral("bound to ") + t.IOBinding;
    if (!t.IOComment.isEmpty())
        parts << QStringLiteral("\"%1\"").arg(t.IOComment);
    return parts.join(QStringLiteral(", "));
}

// A folder prints as "[name]", and its contents follow one level deeper, at two spaces per level.
// Items that are neither folders nor TIOItems are skipped.
void addTags(QStringList& out, const THMICollection& tags, int depth)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const auto& item : tags.Items()) {
        if (auto* folder = dynamic_cast<const TFolderCollection*>(item.get())) {
            out << indent + QStringLiteral("[%1]").arg(folder->FolderName());
            addTags(out, *folder, depth + 1);
        } else if (auto* tag = dynamic_cast<const TIOItem*>(item.get())) {
            out << indent + tagLine(*tag);
        }
    }
}

// TCP/IP and serial connections list their settings; any other kind of connection shows only its
// name.
QString connectionLine(const THMIConnectionItem& c)
{
    if (auto* tcp = dynamic_cast<const TTCPIPConnection*>(&c)) {
        // A server shows no address; a client names the IP it connects to.
        const QString role = tcp->IsServer ? QStringLiteral("TCP/IP server") : QStringLiteral("TCP/IP client to ") + tcp->IP;
        return QStringLiteral("%1: %2, port %3, silent time %4 ms").arg(c.Name(), role).arg(tcp->Port).arg(c.iSilentTime);
    }
    if (auto* uart = dynamic_cast<const TUARTConnection*>(&c))
        return QStringLiteral("%1: %2 serial port %3, %4 baud, parity %5, %6 data bits, %7 stop bits, silent time %8 ms")
            .arg(c.Name(), c.sInterface)
            .arg(uart->Port)
            .arg(uart->BaudRate)
            .arg(uart->Parity)
            .arg(uart->DataBit)
            .arg(uart->StopBit)
            .arg(c.iSilentTime);
    return c.Name();
}

void addHeading(QStringList& out, const QString& title, int count)
{
    // The empty string becomes a blank line once the list is joined, which separates the sections.
    out << QString() << QStringLiteral("%1 (%2):").arg(title).arg(count);
}

void addFilesAndPrograms(QStringList& out, const TProject& p)
{
    addHeading(out, QStringLiteral("Files"), p.FileItems()->Count());
    for (int i = 0; i < p.FileItems()->Count(); ++i)
        out << QStringLiteral("  ") + p.FileItems()->File(i)->FileName();
    addHeading(out, QStringLiteral("Programs"), p.ProgramItems()->Count());
    for (int i = 0; i < p.ProgramItems()->Count(); ++i) {
        const TProgramItem* prog = p.ProgramItems()->Program(i);
        out << QStringLiteral("  ") + prog->LadderName
                   + (prog->LadderType.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(prog->LadderType));
    }
}

void addDevices(QStringList& out, const TProject& p)
{
    addHeading(out, QStringLiteral("Connections"), p.ConnectionItems()->Count());
    for (int i = 0; i < p.ConnectionItems()->Count(); ++i)
        out << QStringLiteral("  ") + connectionLine(*p.ConnectionItems()->ConnectionItem(i));
    addHeading(out, QStringLiteral("Devices"), p.DeviceItems()->Count());
    for (int i = 0; i < p.DeviceItems()->Count(); ++i) {
        const THMIDeviceItem* d = p.DeviceItems()->Device(i);
        // Trimming removes the joining space when the series or the model is empty.
        const QString kind = QStringList{d->DeviceSeries(), d->ModelName()}.join(QLatin1Char(' ')).trimmed();
        out << QStringLiteral("  %1: %2 on %3, net id %4, time-out %5 ms, scan time %6 ms")
                   .arg(d->DeviceName(), kind, d->Connection() ? d->Connection()->Name() : QString())
                   .arg(d->NetID)
                   .arg(d->Timeout)
                   .arg(d->ScanTime);
        // Device tags start at depth 2 (four spaces), beneath the device's two-space line, while
        // virtual tags start at depth 1.
        addTags(out, *d->IOItems(), 2);
    }
    addHeading(out, QStringLiteral("Virtual tags"), p.VirtualItems()->Count());
    addTags(out, *p.VirtualItems(), 1);
}

void addOptions(QStringList& out, const TProject& p)
{
    out << QString() << QStringLiteral("Options:");
    out << QStringLiteral("  Watchdog: time-out %1 ms, clear %2 ms, Modbus TCP master %3 ms, slave %4 ms")
               .arg(p.iCfgWdtTimeout).arg(p.iCfgWdtClear).arg(p.iCfgWdtMtmTimeout).arg(p.iCfgWdtMtsTimeout);
    out << QStringLiteral("  Start-up: LED %1, beep %2, delay %3 ms")
               .arg(yesNo(p.bCfgStartupLED), yesNo(p.bCfgStartupBeep)).arg(p.iCfgStartupDelay);
    out << QStringLiteral("  Backlight: auto-off %1, brightness %2, beep on %3, beep off %4")
               .arg(p.iCfgLcdAutoOff).arg(p.iCfgLcdBrightness).arg(yesNo(p.bCfgLcdOnBeep), yesNo(p.bCfgLcdOffBeep));
    out << QStringLiteral("  Beeper: touch %1, TCP time-out %2, %3 Hz for %4 ms")
               .arg(yesNo(p.bCfgTouchBeep), yesNo(p.bCfgTcpTimeoutBeep)).arg(p.iCfgBeepFreq).arg(p.iCfgBeepMs);
    out << QStringLiteral("  Refresh: %1 ms, connecting blink %2 ms, reconnection %3 ms")
               .arg(p.lCfgRefreshTimeMS).arg(p.HMI_COMM_BLINK_CYCLE).arg(p.HMI_COMM_RECONN_INTVL);
    out << QStringLiteral("  Language support: %1, font scaling %2")
               .arg(LanguageSupportName(p.tCfgLanguageSupport), yesNo(p.bCfgFontScaling));
    out << QStringLiteral("  Pictures folder: %1").arg(p.sCfgPicturesFolder);
    out << QStringLiteral("  Firmware checksum: %1").arg(yesNo(p.bCfgFirmwareChecksum));
    // Any non-zero HMI_LD_VER shows as "new".
    out << QStringLiteral("  Ladder implementation: %1").arg(p.HMI_LD_VER ? QStringLiteral("new") : QStringLiteral("old"));
    out << QStringLiteral("  NTP: %1, server %2, period %3, zone %4")
               .arg(yesNo(p.HMI_NTP_ENABLE), p.HMI_NTP_ADDR).arg(p.HMI_NTP_FREQ).arg(p.HMI_NTP_ZONE, 0, 'f', 2);
    out << QStringLiteral("  User flash: %1 x 4 KB").arg(p.HMI_USER_FLASH);
    out << QStringLiteral("  Device nickname: %1").arg(p.NickName());
}

}

QString ProjectSummary(const TProject& p)
{
    QStringList out;
    out << QStringLiteral("Project: %1").arg(p.ProjectFileName());
    out << QStringLiteral("Model: %1").arg(p.DriverName());
    // hoNone prints as "(none)" instead of going through OrientName.
    out << QStringLiteral("Orientation: %1").arg(p.Orient() == hoNone ? QStringLiteral("(none)") : OrientName(p.Orient()));
    addFilesAndPrograms(out, p);
    addDevices(out, p);
    addOptions(out, p);
    // The join leaves no newline after the last line, so one is appended.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
