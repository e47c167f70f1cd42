/*
 * Connection items for the project tree. The base class holds the name, interface and silent time,
 * and the TCP/IP and serial subclasses read and write their own Connection XML element.
 * LoadConnection picks the class from the element's interface, loads its fields and then applies
 * the stored Interface attribute. Cloning creates the same class and fills it through the virtual
 * CopyTo chain. The collection loads, saves, finds, adds and deletes connections; a successful add
 * or delete clears the data module's isSaved flag, and a delete is refused while a device still
 * refers to the connection.
 */
#include "project/uConnection.h"

#include "project/uConsts.h"
#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/ULang.h"
#include "project/uProject.h"
#include "project/uProjectConfig.h"
#include "project/uUserDialogs.h"
#include "project/uWriter.h"
#include "project/uXML.h"

namespace {

const QString sTCPIP = QStringLiteral("TCPIP");

// Boolean text of a file: "True"/"False" in any letter case or a number
// (non-zero is true); anything else gives def.
bool AttrBool(const TXMLNode& node, const QString& name, bool def)
{
    // An absent or unparsable attribute yields def.
    return ProjectConfig::ParseBool(node.attr(name)).value_or(def);
}

template <typename T>
std::unique_ptr<THMIConnectionItem> CloneAs(const T& self)
{
    // T is the class that calls this, and each subclass passes its own *this, so the copy has the
    // same class and CopyTo resolves to that class's override.
    auto c = std::make_unique<T>();
    self.CopyTo(*c);
    return c;
}

// The interface that decides the connection class: "Interface", else "Protocol".
QString ElementInterface(const TXMLNode& ANode)
{
    QString iface = ANode.attr(QStringLiteral("Interface"));
    if (iface.isEmpty())
        iface = ANode.attr(QStringLiteral("Protocol"));
    // The Protocol value "UART" is mapped to "COM1" so the factory recognises it as a serial line.
    return iface == QLatin1String("UART") ? QStringLiteral("COM1") : iface;
}

} // namespace

// ---- THMIConnectionItem -------------------------------------------------------

void THMIConnectionItem::DblClick()
{
    Tdm().Dialogs().editConnection(this);
}

std::unique_ptr<THMIConnectionItem> THMIConnectionItem::Clone() const { return CloneAs(*this); }

// Only the fields shared by all connections are copied here. The subclass overrides add their own
// fields when the target has the same class.
void THMIConnectionItem::CopyTo(THMIConnectionItem& AConnection) const
{
    AConnection.FConnectionName = FConnectionName;
    AConnection.sInterface = sInterface;
    AConnection.iSilentTime = iSilentTime;
}

// ---- TTCPIPConnection ---------------------------------------------------------

void TTCPIPConnection::LoadData(const TXMLNode& ANode)
{
    IP = ANode.attr(QStringLiteral("IP"));
    Port = AttrInt(ANode, QStringLiteral("Port"));
    IsServer = AttrBool(ANode, QStringLiteral("Server"), false);
    iSilentTime = AttrInt(ANode, QStringLiteral("SilentTime"));
}

void TTCPIPConnection::WriteData(THMIWriter& AWriter) const
{
    // Interface and Protocol are always written as TCPIP, and the server flag as "True" or
    // "False", which AttrBool reads back.
    AWriter.writeln(QStringLiteral("<Connection Name=\"%s\" Interface=\"TCPIP\" Protocol=\"TCPIP\" IP=\"%s\" "
                                   "Port=\"%d\" Server=\"%s\" SilentTime=\"%d\" />"),
                    XMLEscapeAttr(FConnectionName), XMLEscapeAttr(IP), Port,
                    IsServer ? QStringLiteral("True") : QStringLiteral("False"), iSilentTime);
}

std::unique_ptr<THMIConnectionItem> TTCPIPConnection::Clone() const { return CloneAs(*this); }

void TTCPIPConnection::CopyTo(THMIConnectionItem& AConnection) const
{
    THMIConnectionItem::CopyTo(AConnection);
    // If the target is a different class, only the base fields are copied.
    if (auto* c = dynamic_cast<TTCPIPConnection*>(&AConnection)) {
        c->IP = IP;
        c->Port = Port;
        c->IsServer = IsServer;
    }
}

// The address keeps its first digit: after "TCP_" the name is an identifier
// already, and 10.0.0.9 and 20.0.0.9 must not both become "TCP__0_0_0_9".
QString TTCPIPConnection::AutoName() const
{
    // An empty IP is converted as it is, without the added underscore. The port always follows,
    // for example "TCP_<address>_502".
    const QString address = IP.isEmpty() ? IdentifierForm(IP) : IdentifierForm(QLatin1Char('_') + IP).mid(1);
    return QStringLiteral("TCP_") + address + QLatin1Char('_') + QString::number(Port);
}

// ---- TUARTConnection ----------------------------------------------------------

void TUARTConnection::LoadData(const TXMLNode& ANode)
{
    Port = AttrInt(ANode, QStringLiteral("Port"));
    // A missing or zero port becomes 1. The interface is then derived from the port, so Port 2
    // gives "COM2", replacing whatever LoadConnection set before this call.
    if (Port == 0)
        Port = 1;
    sInterface = QStringLiteral("COM") + QString::number(Port);
    BaudRate = AttrInt(ANode, QStringLiteral("BaudRate"));
    StopBit = AttrInt(ANode, QStringLiteral("StopBit"));
    DataBit = AttrInt(ANode, QStringLiteral("DataBit"));
    Parity = AttrInt(ANode, QStringLiteral("Parity"));
    iSilentTime = AttrInt(ANode, QStringLiteral("SilentTime"));
}

void TUARTConnection::WriteData(THMIWriter& AWriter) const
{
    // The Interface attribute is written out, so on reload it overrides the COM name derived from
    // the port.
    AWriter.writeln(QStringLiteral("<Connection Name=\"%s\" Interface=\"%s\" Protocol=\"UART\" Port=\"%d\" "
                                   "BaudRate=\"%d\" Parity=\"%d\" DataBit=\"%d\" StopBit=\"%d\" "
                                   "SilentTime=\"%d\" />"),
                    XMLEscapeAttr(FConnectionName), XMLEscapeAttr(sInterface), Port, BaudRate, Parity, DataBit,
                    StopBit, iSilentTime);
}

std::unique_ptr<THMIConnectionItem> TUARTConnection::Clone() const { return CloneAs(*this); }

void TUARTConnection::CopyTo(THMIConnectionItem& AConnection) const
{
    THMIConnectionItem::CopyTo(AConnection);
    if (auto* c = dynamic_cast<TUARTConnection*>(&AConnection)) {
        c->Port = Port;
        c->BaudRate = BaudRate;
        c->Parity = Parity;
        c->StopBit = StopBit;
        c->DataBit = DataBit;
    }
}

// ---- factory --------------------------------------------------------------------

std::unique_ptr<THMIConnectionItem> CreateConnectionByInterface(const QString& AInterface)
{
    // The names are matched with exact case, and QRBus is treated as a serial line as well.
    static const QStringList serial = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                       QStringLiteral("QRBus")};
    std::unique_ptr<THMIConnectionItem> c;
    if (AInterface == sTCPIP)
        c = std::make_unique<TTCPIPConnection>();
    else if (serial.contains(AInterface))
        c = std::make_unique<TUARTConnection>();
    // An unknown interface gives null.
    if (c)
        c->sInterface = AInterface;
    return c;
}

std::unique_ptr<THMIConnectionItem> LoadConnection(const TXMLNode& ANode)
{
    if (!ANode.Ok() || ANode.tagName() != QLatin1String("Connection"))
        return nullptr;
    const QString iface = ElementInterface(ANode);
    // Any interface other than "TCPIP" is a serial line.
    std::unique_ptr<THMIConnectionItem> c = CreateConnectionByInterface(iface);
    // Any interface the factory does not know, including an empty one, is loaded as a serial line.
    if (!c)
        c = std::make_unique<TUARTConnection>();
    c->sInterface = iface;
    c->LoadData(ANode);
    // The name is set after LoadData. Example: Protocol="UART" Port="2" with no Interface
    // attribute gives iface COM1, LoadData changes it to COM2, and COM2 is kept.
    c->setName(ANode.attr(QStringLiteral("Name")));
    // The stored interface wins; without one the class's own (TCPIP, or COM +
    // port for a serial line) stays.
    const QString stored = ANode.attr(QStringLiteral("Interface"));
    if (!stored.isEmpty())
        c->sInterface = stored;
    return c;
}

// ---- THMIConnectionCollection -------------------------------------------------

void THMIConnectionCollection::LoadData(const TXMLNode& ANode)
{
    // Children that are not Connection elements make LoadConnection return null and are skipped.
    for (int i = 0; i < ANode.Count(); ++i)
        if (auto c = LoadConnection(ANode.child(i)))
            Add(std::move(c));
}

void THMIConnectionCollection::WriteData(THMIWriter& AWriter) const
{
    writeMembers(AWriter, QStringLiteral("<Connections>"), QStringLiteral("</Connections>"));
}

void THMIConnectionCollection::Refresh() { rebuildChildNodes(); }

THMIConnectionItem* THMIConnectionCollection::GetConnectionByName(const QString& conn_name) const
{
    for (const auto& item : FList) {
        // The static_cast requires that every member of this collection is a THMIConnectionItem.
        auto* c = static_cast<THMIConnectionItem*>(item.get());
        if (c->Name() == conn_name)
            return c;
    }
    return nullptr;
}

THMIConnectionItem* THMIConnectionCollection::ConnectionItem(int index) const
{
    // An index out of range gives null instead of a member.
    return index >= 0 && index < Count() ? static_cast<THMIConnectionItem*>(getItems(index)) : nullptr;
}

bool THMIConnectionCollection::ConnectionExists(const THMIConnectionItem* conn) const
{
    for (const auto& item : FList) {
        auto* c = static_cast<THMIConnectionItem*>(item.get());
        // This is true when some other member has conn's name, compared with exact case. The item
        // itself is never counted, and a null conn gives false.
        if (c != conn && conn && c->Name() == conn->Name())
            return true;
    }
    return false;
}

THMIConnectionItem* THMIConnectionCollection::AddConnection(std::unique_ptr<THMIConnectionItem> conn)
{
    if (!conn)
        return nullptr;
    // On a duplicate name, the unique_ptr still owns conn, so the refused connection is destroyed
    // when this function returns.
    if (ConnectionExists(conn.get())) {
        Tdm().Dialogs().warning(LangStr(QStringLiteral("Misc.MsgDupConnectionName")));
        return nullptr;
    }
    auto* c = static_cast<THMIConnectionItem*>(Add(std::move(conn)));
    c->AddSibling(this);
    c->Refresh();
    // Marks the project as having unsaved changes.
    Tdm().isSaved = false;
    return c;
}

bool THMIConnectionCollection::DeleteConnection(THMIConnectionItem* conn)
{
    // A connection that is not a member is refused without any dialog.
    if (!conn || IndexOf(conn) < 0)
        return false;
    const TProject* project = Tdm().Project();
    const TDeviceCollection* devices = project ? project->DeviceItems() : nullptr;
    // With no project or no device list, no dependency check is made.
    for (int i = 0; devices && i < devices->Count(); ++i)
        if (devices->Device(i)->Connection() == conn) {
            Tdm().Dialogs().warning(Fmt(QStringLiteral("You must delete dependent device [%s] first!"),
                                        devices->Device(i)->DeviceName()));
            return false;
        }
    Delete(conn, true);
    Tdm().isSaved = false;
    return true;
}
