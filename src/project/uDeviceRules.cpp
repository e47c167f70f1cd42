/*
 * Checks and applies the fields of the device dialog. CheckDeviceFields runs its tests in a fixed
 * order and stops at the first failure, warning the user and returning a verdict that tells the
 * dialog whether to stay, stay with a corrected name, or open tag setup. The serial-line question,
 * once answered yes, is not asked again in that project. ApplyDeviceFields then writes the
 * accepted fields into the device, renaming its tags when the name changes. Helpers build default
 * device names, map protocol display names to codes and filter connections by kind.
 */
#include "project/uDeviceRules.h"

#include "project/uConnection.h"
#include "project/uConsts.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uIOItem.h"
#include "project/ULang.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

namespace {

const QString MTCPM = QStringLiteral("MTCPM");
const QString MTCPS = QStringLiteral("MTCPS");
const QString MRTUM = QStringLiteral("MRTUM");
const QString MRTUS = QStringLiteral("MRTUS");

// The text with only 0-9, A-Z, a-z and "_" left.
QString IdentifierCharacters(const QString& text)
{
    QString r;
    for (QChar c : text)
        if (IsIdentifierChar(c))
            r += c;
    return r;
}

QString WithoutLeadingDigit(const QString& name)
{
    // Example: "3Pump" becomes "D3Pump", so the name never starts with a digit.
    return !name.isEmpty() && name[0].isDigit() ? QStringLiteral("D") + name : name;
}

// Device names compare ignoring case: the names of their tags, which begin
// with the device name, must stay unique ignoring case.
bool DeviceNameTaken(const TDeviceCollection& devices, const THMIDeviceItem* self, const QString& name)
{
    // The device being edited is skipped, so keeping its own name is no clash.
    for (int i = 0; i < devices.Count(); ++i)
        if (devices.Device(i) != self && SameName(devices.Device(i)->DeviceName(), name))
            return true;
    return false;
}

// Each refusal shows one warning; the verdict defaults to Stay and the name to empty.
TDeviceCheck Refuse(TDataModule& dm, const QString& message, TDeviceVerdict verdict = TDeviceVerdict::Stay,
                    const QString& name = QString())
{
    dm.Dialogs().warning(message);
    return {verdict, name};
}

QString Lang(const char* key) { return LangStr(QStringLiteral("Devices.") + QLatin1String(key)); }

// The connection must exist; a TCP/IP connection decides the protocol's role.
bool ConnectionSuits(const THMIConnectionItem* conn, const QString& protocol)
{
    // A non-TCP connection suits whenever it exists; a TCP server calls for the display name of
    // MTCPS and a client for that of MTCPM.
    const auto* tcp = dynamic_cast<const TTCPIPConnection*>(conn);
    if (!tcp)
        return conn != nullptr;
    return protocol == ProtocolDisplayName(tcp->IsServer ? MTCPS : MTCPM);
}

bool NetIDInRange(const QString& series, qint32 netId)
{
    // TCP slave profiles take 0 to 255 and RTU slave profiles 1 to 247; other series are not
    // checked.
    if (series == QLatin1String("Profiles(MTCPS)"))
        return netId >= 0 && netId <= 255;
    if (series == QLatin1String("Profiles(MRTUS)"))
        return netId >= 1 && netId <= 247;
    return true;
}

// A Modbus slave cannot share its serial line, nor can a master share one with a slave.
const THMIDeviceItem* SerialLineConflict(TDataModule& dm, const THMIDeviceItem* self, const THMIConnectionItem& conn,
                                         const QString& series)
{
    const QString protocol = dm.GetDeviceSeriesProtocol(series);
    const TDeviceCollection& devices = *dm.Project()->DeviceItems();
    // Only interfaces whose name contains "COM", in any case, are checked.
    if (!conn.sInterface.contains(QLatin1String("COM"), Qt::CaseInsensitive))
        return nullptr;
    for (int i = 0; i < devices.Count(); ++i) {
        THMIDeviceItem* other = devices.Device(i);
        if (other == self || !SameName(other->Connection()->sInterface, conn.sInterface))
            continue;
        // A clash is this device as an RTU slave sharing the line with any device, or as an RTU
        // master sharing it with an RTU slave; other->Connection() is never null.
        if (protocol == MRTUS || (protocol == MRTUM && other->GetProtocolStr() == MRTUS))
            return other;
    }
    return nullptr;
}

} // namespace

std::optional<qint32> FieldNumber(const QString& AText, qint32 ADefault)
{
    // Examples: " 12 " gives 12, blank gives ADefault, and "1x" gives nullopt, which callers treat
    // as invalid input.
    const QString t = AText.trimmed();
    if (t.isEmpty())
        return ADefault;
    bool ok = false;
    const qint32 v = t.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

QStringList ProfileProtocolCodes(const QString& AProtocols)
{
    QStringList codes;
    // Example: "MTCPM, ,MRTUS" gives {"MTCPM","MRTUS"}.
    for (const QString& p : AProtocols.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            codes << p.trimmed();
    return codes;
}

QString ProtocolCodeOfName(const QString& ADisplayName)
{
    for (const QString& code : ProtocolCodes)
        if (ProtocolDisplayName(code) == ADisplayName)
            return code;
    // An unknown display name falls back to the first code in ProtocolCodes.
    return ProtocolCodes.first();
}

bool IsTCPIPProtocol(const QString& ACode) { return ACode == MTCPM || ACode == MTCPS; }

bool ProtocolHasTimeout(const QString& ACode)
{
    return QStringList{MTCPM, MRTUM, QStringLiteral("QLNK"), QStringLiteral("MASCM")}.contains(ACode);
}

QList<THMIConnectionItem*> ConnectionsForProtocol(const THMIConnectionCollection& AConnections, const QString& ACode)
{
    QList<THMIConnectionItem*> r;
    const bool tcp = IsTCPIPProtocol(ACode);
    for (int i = 0; i < AConnections.Count(); ++i) {
        THMIConnectionItem* c = AConnections.ConnectionItem(i);
        // TCP/IP protocol codes pick TCP/IP connections; every other code picks UART connections.
        if (tcp ? dynamic_cast<TTCPIPConnection*>(c) != nullptr : dynamic_cast<TUARTConnection*>(c) != nullptr)
            r << c;
    }
    return r;
}

QString AssignDeviceName(const TDeviceCollection& ADevices, const THMIDeviceItem* ASelf, const QString& ANameField,
                         const QString& AModel)
{
    // Example: field "Pump 1" gives "Pump1", kept if free, else "Pump1_1", "Pump1_2"; an empty
    // field with model "AB-12_x" gives "AB12x", which is always numbered, so "AB12x_1" or the next
    // free one.
    QString base = WithoutLeadingDigit(IdentifierCharacters(ANameField.trimmed()));
    const bool fromField = !base.isEmpty();
    if (!fromField)
        base = WithoutLeadingDigit(IdentifierCharacters(AModel).remove(QLatin1Char('_')));
    if (base.isEmpty())
        base = QStringLiteral("Dev");
    // Names taken from the model, or the "Dev" fallback, always get a numeric suffix.
    if (fromField && !DeviceNameTaken(ADevices, ASelf, base))
        return base;
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n);
        if (!DeviceNameTaken(ADevices, ASelf, candidate))
            return candidate;
    }
}

TDeviceCheck CheckDeviceFields(TDataModule& dm, const THMIDeviceItem* ASelf, const TDeviceFields& AFields,
                               int ATagCount)
{
    const QString name = AFields.Name.trimmed();
    // A name not already in identifier form is refused with StayWithName, carrying the corrected
    // form for the dialog to put in the field.
    if (!name.isEmpty() && !SameName(IdentifierForm(name), name))
        return Refuse(dm, LangStr(QStringLiteral("Devices.ErrMsgDeviceShouldChangeName"), name, IdentifierForm(name)),
                      TDeviceVerdict::StayWithName, IdentifierForm(name));
    if (name.isEmpty())
        return Refuse(dm, Lang("ErrMsgInvalidDeviceName"));
    if (AFields.Series.trimmed().isEmpty())
        return Refuse(dm, Lang("ErrMsgInvalidDeviceSeries"));
    const THMIConnectionItem* conn = dm.Project()->ConnectionItems()->GetConnectionByName(AFields.Connection);
    if (!ConnectionSuits(conn, AFields.Protocol))
        return Refuse(dm, Lang("ErrMsgInvalidConnection"));
    const std::optional<qint32> netId = FieldNumber(AFields.NetID, 0);
    if (!netId || !NetIDInRange(AFields.Series, *netId))
        return Refuse(dm, Lang("ErrMsgInvalidNetID"));
    const std::optional<qint32> timeout = FieldNumber(AFields.Timeout, 200);
    const std::optional<qint32> scanTime = FieldNumber(AFields.ScanTime, 200);
    if (!timeout || !scanTime || *timeout < 0 || *scanTime < 0)
        return Refuse(dm, Lang("ErrMsgInvalidTimeout"));
    // A device without tags gets StayAndSetup so the dialog can lead to tag setup.
    if (ATagCount == 0)
        return Refuse(dm, LangStr(QStringLiteral("Devices.ErrMsgIOTagNotDefined"), QStringLiteral("\r\n")),
                      TDeviceVerdict::StayAndSetup);
    // Names are compared ignoring case, with the edited device itself excluded.
    if (DeviceNameTaken(*dm.Project()->DeviceItems(), ASelf, name))
        return Refuse(dm, Lang("ErrMsgExistingDeviceName"));
    // Answering no returns Stay with no further warning; answering yes sets the flag so the
    // question is skipped from then on.
    if (!dm.Project()->bCfgWarningMultiSlave && SerialLineConflict(dm, ASelf, *conn, AFields.Series)) {
        const QString text = LangStr(QStringLiteral("Devices.ErrMsgAlreadyActAsMaster"), conn->sInterface,
                                     QStringLiteral("\r\n"), QStringLiteral("\r\n"));
        if (dm.Dialogs().question(text) != TDialogAnswer::Yes)
            return {TDeviceVerdict::Stay, QString()};
        dm.Project()->bCfgWarningMultiSlave = true;
    }
    return {TDeviceVerdict::Accept, QString()};
}

void ApplyDeviceFields(TDataModule& dm, THMIDeviceItem& ADevice, const TDeviceFields& AFields)
{
    const QString name = AFields.Name.trimmed();
    // Only a device that has tags and a name that changes ignoring case needs RenameDevice to
    // carry the new C name into tags and handles.
    if (ADevice.IOItems()->Count() > 0 && !SameName(ADevice.DeviceName(), name))
        RenameDevice(&ADevice, name);
    ADevice.setDeviceName(name);
    ADevice.setDeviceSeries(AFields.Series);
    ADevice.setModelName(AFields.Model.trimmed());
    ADevice.setConnection(dm.Project()->ConnectionItems()->GetConnectionByName(AFields.Connection));
    // Unparsable numbers fall back to defaults: NetID 0, Timeout 200 and ScanTime 200.
    ADevice.NetID = FieldNumber(AFields.NetID, 0).value_or(0);
    ADevice.Timeout = FieldNumber(AFields.Timeout, 200).value_or(200);
    ADevice.ScanTime = FieldNumber(AFields.ScanTime, 200).value_or(200);
    ADevice.WriteAO_Mode = AFields.WriteAO_Mode;
}
