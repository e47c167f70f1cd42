#pragma once
// The rules of the connection dialog that need no window: the interfaces a
// panel offers, the names proposed for a connection, the checks of OK with
// their messages, and how the fields become a connection.
#include <QString>
#include <QStringList>
#include <memory>

class TDataModule;
class THMIConnectionCollection;
class THMIConnectionItem;

// "TCPIP", "COM1", "COM2", "COM3", "QRBus"
extern const QStringList ConnectionInterfaceNames;
bool IsSerialInterface(const QString& AInterface);
// The interfaces of a profile's "Interfaces" (comma-separated, any letter
// case), in the order above; for an existing connection only those of its
// kind (serial lines, or TCPIP).
QStringList ConnectionInterfaces(const QString& AProfileInterfaces, const THMIConnectionItem* AExisting);
// The name proposed for a new connection on an interface: "TCPIP_" or "SER_"
// and the smallest number from 1 (0 when there is no other connection) that
// no connection other than ASelf has (ignoring case); "QRBus" for the bus.
QString ProposedConnectionName(const THMIConnectionCollection& AConnections, const QString& AInterface,
                               const THMIConnectionItem* ASelf = nullptr);

// Whether a connection other than ASelf has the name (ignoring case).
bool ConnectionNameTaken(const THMIConnectionCollection& AConnections, const QString& AName,
                         const THMIConnectionItem* ASelf = nullptr);

// The connection dialog's fields as typed.
struct TConnectionFields {
    QString Name;
    QString Interface;
    QString IP;
    QString Port;
    bool IsServer = false;
    QString BaudRate, DataBit, Parity, StopBit;  // the texts of the lists
    qint32 SilentTime = 10;
};

enum class TConnectionVerdict {
    Accept,
    Stay,
    StayWithName,  // the name field takes Name (the identifier form)
};
struct TConnectionCheck {
    TConnectionVerdict Verdict = TConnectionVerdict::Accept;
    QString Name;
};

// The checks of OK in their order for AExisting (null for a new connection)
// in the data module's project; the refusing check has shown its message.
TConnectionCheck CheckConnectionFields(TDataModule& dm, const THMIConnectionItem* AExisting,
                                       const TConnectionFields& AFields);
// Writes the fields into a connection of the interface's class (silent times
// below 10 become 0); a new connection is made by NewConnectionFromFields.
void ApplyConnectionFields(THMIConnectionItem& AConnection, const TConnectionFields& AFields);
std::unique_ptr<THMIConnectionItem> NewConnectionFromFields(const TConnectionFields& AFields);
// "&Assign name": the automatic name of a TCP/IP connection with these
// fields, "SER_" and a free number for a serial line.
QString AssignedConnectionName(const THMIConnectionCollection& AConnections, const THMIConnectionItem* ASelf,
                               const TConnectionFields& AFields);
