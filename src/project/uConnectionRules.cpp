/*
 * Rules for the connection dialog: which interfaces a device profile offers, the proposed and
 * assigned names, checks of the entered fields, and copying those fields into a connection.
 * CheckConnectionFields checks in a fixed order and stops at the first refusal, showing a warning.
 * It returns a verdict telling the caller to accept, stay in the dialog, or stay with a corrected
 * name. A serial interface already used by another connection is accepted only after the user
 * confirms. ApplyConnectionFields and NewConnectionFromFields turn the checked fields into object
 * state.
 */
#include "project/uConnectionRules.h"

#include "project/uConnection.h"
#include "project/uConsts.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uDeviceRules.h"
#include "project/ULang.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

namespace {

const QString TCPIP = QStringLiteral("TCPIP");
const QString QRBus = QStringLiteral("QRBus");

// self is skipped so an edited connection does not clash with its own name. A null self checks
// every member.
bool NameTaken(const THMIConnectionCollection& conns, const THMIConnectionItem* self, const QString& name,
               Qt::CaseSensitivity cs)
{
    for (int i = 0; i < conns.Count(); ++i)
        if (conns.ConnectionItem(i) != self && conns.ConnectionItem(i)->Name().compare(name, cs) == 0)
            return true;
    return false;
}

int OtherConnections(const THMIConnectionCollection& conns, const THMIConnectionItem* self)
{
    // self is subtracted only when it is really a member, so a connection still being created is
    // not counted.
    return conns.Count() - (self && conns.IndexOf(self) >= 0 ? 1 : 0);
}

QString NumberedName(const THMIConnectionCollection& conns, const THMIConnectionItem* self, const QString& prefix)
{
    // Numbering starts at 0 only when there is no other connection. For example, with one other
    // connection the first candidate is SER_1, and if SER_1 is taken in any case the result is
    // SER_2.
    for (int n = OtherConnections(conns, self) == 0 ? 0 : 1;; ++n)
        if (!NameTaken(conns, self, prefix + QString::number(n), Qt::CaseInsensitive))
            return prefix + QString::number(n);
}

bool UsedByDevice(const TProject& project, const THMIConnectionItem* conn)
{
    // The project's device collection must exist, because it is dereferenced without a check.
    const TDeviceCollection& devices = *project.DeviceItems();
    for (int i = 0; i < devices.Count(); ++i)
        if (devices.Device(i)->Connection() == conn)
            return true;
    return false;
}

// Another connection on the same serial interface.
const THMIConnectionItem* SerialLineOwner(const THMIConnectionCollection& conns, const THMIConnectionItem* self,
                                          const QString& iface)
{
    // Only serial interfaces can be owned, so TCP/IP connections never conflict here.
    if (!IsSerialInterface(iface))
        return nullptr;
    for (int i = 0; i < conns.Count(); ++i)
        if (conns.ConnectionItem(i) != self && SameName(conns.ConnectionItem(i)->sInterface, iface))
            return conns.ConnectionItem(i);
    return nullptr;
}

std::optional<qint32> PortNumber(const QString& text)
{
    const std::optional<qint32> port = FieldNumber(text, -1);
    // Only 1 to 65535 counts as a port, so "0" and "70000" are both refused.
    return port && *port >= 1 && *port <= 65535 ? port : std::nullopt;
}

// Why the TCP/IP fields cannot make a connection (empty when they can).
QString TCPIPFault(const TConnectionFields& f)
{
    if (!PortNumber(f.Port))
        return LangStr(QStringLiteral("Connection.ErrMsgInvalidPort"), f.Port.trimmed());
    // A server needs no IP, so the address check only applies to a client. The reason for the
    // fault is placed into the message.
    if (const QString fault = IPv4AddressFault(f.IP.trimmed()); !f.IsServer && !fault.isEmpty())
        return LangStr(QStringLiteral("Connection.ErrMsgInvalidIP"), f.IP.trimmed(), fault);
    return QString();
}

TConnectionCheck Refuse(TDataModule& dm, const QString& message,
                        TConnectionVerdict verdict = TConnectionVerdict::Stay, const QString& name = QString())
{
    // Every refusal shows a warning. The verdict defaults to Stay with no name.
    dm.Dialogs().warning(message);
    return {verdict, name};
}

} // namespace

const QStringList ConnectionInterfaceNames = {TCPIP, QStringLiteral("COM1"), QStringLiteral("COM2"),
                                              QStringLiteral("COM3"), QRBus};

bool IsSerialInterface(const QString& AInterface)
{
    return ContainsName(ConnectionInterfaceNames, AInterface) && !SameName(AInterface, TCPIP);
}

QStringList ConnectionInterfaces(const QString& AProfileInterfaces, const THMIConnectionItem* AExisting)
{
    QStringList offered;
    // "TCPIP, COM1" gives the entries TCPIP and COM1.
    for (const QString& i : AProfileInterfaces.split(QLatin1Char(',')))
        offered << i.trimmed();
    QStringList r;
    for (const QString& name : ConnectionInterfaceNames) {
        // An existing TCP/IP connection is offered only TCPIP and an existing serial one only
        // serial interfaces, while a new connection is offered any of them. The order follows
        // ConnectionInterfaceNames, not the profile.
        const bool kindFits = !AExisting || (dynamic_cast<const TTCPIPConnection*>(AExisting) != nullptr)
                                                == (name == TCPIP);
        if (kindFits && ContainsName(offered, name))
            r << name;
    }
    return r;
}

bool ConnectionNameTaken(const THMIConnectionCollection& AConnections, const QString& AName,
                         const THMIConnectionItem* ASelf)
{
    return NameTaken(AConnections, ASelf, AName, Qt::CaseInsensitive);
}

QString ProposedConnectionName(const THMIConnectionCollection& AConnections, const QString& AInterface,
                               const THMIConnectionItem* ASelf)
{
    // QRBus always gets its fixed name, with no number, even if that name is taken.
    if (AInterface == QRBus)
        return QRBus;
    return NumberedName(AConnections, ASelf, AInterface == TCPIP ? QStringLiteral("TCPIP_") : QStringLiteral("SER_"));
}

TConnectionCheck CheckConnectionFields(TDataModule& dm, const THMIConnectionItem* AExisting,
                                       const TConnectionFields& AFields)
{
    const TProject& project = *dm.Project();
    const THMIConnectionCollection& conns = *project.ConnectionItems();
    const auto* tcp = dynamic_cast<const TTCPIPConnection*>(AExisting);
    // Switching between server and client is refused while a device uses the connection.
    if (tcp && tcp->IsServer != AFields.IsServer && UsedByDevice(project, tcp))
        return Refuse(dm, LangStr(QStringLiteral("Connection.ErrMsgConnUsed"), tcp->Name()));
    const QString name = AFields.Name.trimmed();
    if (name.isEmpty())
        return Refuse(dm, LangStr(QStringLiteral("Connection.ErrMsgNameEmpty")));
    // A name that IdentifierForm would change is refused with StayWithName, and the converted form
    // is returned for the caller to put into the field.
    if (!SameName(IdentifierForm(name), name))
        return Refuse(dm,
                      LangStr(QStringLiteral("Connection.ErrMsgNameInvalid"), name, QStringLiteral("\r\n"),
                              IdentifierForm(name)),
                      TConnectionVerdict::StayWithName, IdentifierForm(name));
    // Duplicates are compared with exact case here, unlike ConnectionNameTaken.
    if (NameTaken(conns, AExisting, name, Qt::CaseSensitive))
        return Refuse(dm, LangStr(QStringLiteral("Misc.MsgDupConnectionName")));
    if (!ContainsName(ConnectionInterfaceNames, AFields.Interface))
        return Refuse(dm, LangStr(QStringLiteral("Connection.ErrMsgNoInterface")));
    // Only TCPIP has fields to check at this point.
    if (const QString fault = AFields.Interface == TCPIP ? TCPIPFault(AFields) : QString(); !fault.isEmpty())
        return Refuse(dm, fault);
    if (const THMIConnectionItem* owner = SerialLineOwner(conns, AExisting, AFields.Interface)) {
        const QString text = LangStr(QStringLiteral("Connection.MsgOneConnectionOnly"), owner->Name(), owner->sInterface);
        // Declining keeps the dialog open without a further warning.
        if (dm.Dialogs().question(text) != TDialogAnswer::Yes)
            return {TConnectionVerdict::Stay, QString()};
    }
    return {TConnectionVerdict::Accept, QString()};
}

void ApplyConnectionFields(THMIConnectionItem& AConnection, const TConnectionFields& AFields)
{
    AConnection.setName(AFields.Name.trimmed());
    // Silent times below 10 are stored as 0: 5 becomes 0 and 10 stays 10.
    AConnection.iSilentTime = AFields.SilentTime < 10 ? 0 : AFields.SilentTime;
    if (auto* tcp = dynamic_cast<TTCPIPConnection*>(&AConnection)) {
        // A server keeps its previous IP.
        if (!AFields.IsServer)
            tcp->IP = AFields.IP.trimmed();
        // A port outside 1 to 65535 is stored as 0.
        tcp->Port = PortNumber(AFields.Port).value_or(0);
        tcp->IsServer = AFields.IsServer;
    } else if (auto* uart = dynamic_cast<TUARTConnection*>(&AConnection)) {
        // QRBus uses port 3, and "COM2" gives mid(3,1) "2", which is port 2.
        uart->Port = AFields.Interface == QRBus ? 3 : AFields.Interface.mid(3, 1).toInt();
        uart->sInterface = AFields.Interface;
        uart->BaudRate = AFields.BaudRate.toInt();
        uart->DataBit = AFields.DataBit.toInt();
        // Only the first character of the parity text is parsed.
        uart->Parity = AFields.Parity.left(1).toInt();
        uart->StopBit = AFields.StopBit.toInt();
    }
}

std::unique_ptr<THMIConnectionItem> NewConnectionFromFields(const TConnectionFields& AFields)
{
    // An unknown interface returns null without applying any fields.
    std::unique_ptr<THMIConnectionItem> c = CreateConnectionByInterface(AFields.Interface);
    if (c)
        ApplyConnectionFields(*c, AFields);
    return c;
}

QString AssignedConnectionName(const THMIConnectionCollection& AConnections, const THMIConnectionItem* ASelf,
                               const TConnectionFields& AFields)
{
    // Every non-TCP/IP interface, QRBus included, gets a SER_ number here.
    if (AFields.Interface != TCPIP)
        return NumberedName(AConnections, ASelf, QStringLiteral("SER_"));
    // A temporary connection is built only to ask for its AutoName, which depends on the IP and
    // port fields.
    const std::unique_ptr<THMIConnectionItem> scratch = NewConnectionFromFields(AFields);
    return scratch ? scratch->AutoName() : QString();
}
