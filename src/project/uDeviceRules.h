#pragma once
// The rules of the device dialog that need no window: the protocols a panel
// offers, the connections that suit a protocol, the name proposed for a
// device, and the checks of OK with their messages.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDataModule;
class TDeviceCollection;
class THMIConnectionCollection;
class THMIConnectionItem;
class THMIDeviceItem;

// A number typed into a field: an empty (or blank) field gives ADefault,
// text that is no whole number nothing.
std::optional<qint32> FieldNumber(const QString& AText, qint32 ADefault);

// The protocol codes of a profile's "Protocols" (comma-separated), in profile order.
QStringList ProfileProtocolCodes(const QString& AProtocols);
// The code of a protocol display name ("Modbus TCP Master" gives "MTCPM"); "Unknown" when none.
QString ProtocolCodeOfName(const QString& ADisplayName);
// Protocols polled over TCP/IP (MTCPM, MTCPS); all others use serial lines.
bool IsTCPIPProtocol(const QString& ACode);
// Protocols whose devices have a response time-out (MTCPM, MRTUM, QLNK, MASCM).
bool ProtocolHasTimeout(const QString& ACode);
// The project's connections that suit a protocol, in project order.
QList<THMIConnectionItem*> ConnectionsForProtocol(const THMIConnectionCollection& AConnections,
                                                  const QString& ACode);

// The name "Assign" proposes: the name field reduced to 0-9, A-Z, a-z and "_"
// (with "D" before a leading digit) and taken as it is when free; else the
// model reduced the same way without "_", or "Dev"; followed by "_1", "_2", ...
// until no other device has the name.
QString AssignDeviceName(const TDeviceCollection& ADevices, const THMIDeviceItem* ASelf, const QString& ANameField,
                         const QString& AModel);

// The device dialog's fields as typed.
struct TDeviceFields {
    QString Name;
    QString Protocol;  // display name
    QString Series;
    QString Model;
    QString Connection;
    QString NetID;
    QString Timeout;
    QString ScanTime;
    int WriteAO_Mode = 0;
};

// What OK decided; the refusing check has shown its message.
enum class TDeviceVerdict {
    Accept,
    Stay,
    StayWithName,  // the name field takes Name (the identifier form)
    StayAndSetup,  // the table is empty: the model set-up runs again
};
struct TDeviceCheck {
    TDeviceVerdict Verdict = TDeviceVerdict::Accept;
    QString Name;
};

// The checks of OK in their order, for the device ASelf of the data module's
// project with ATagCount rows in its table. A serial line shared against the
// rules is a question; Yes sets the project's multi-slave warning flag.
TDeviceCheck CheckDeviceFields(TDataModule& dm, const THMIDeviceItem* ASelf, const TDeviceFields& AFields,
                               int ATagCount);
// Writes checked fields into the device. A changed name renames the device's
// tags and their references as "Rename Device" does.
void ApplyDeviceFields(TDataModule& dm, THMIDeviceItem& ADevice, const TDeviceFields& AFields);
