#pragma once
// Finding panels and Ethernet I/O modules on the local network by UDP
// broadcasts. The readers of datagrams are plain functions, so that tests and
// the fuzzer feed them bytes; the listeners around them are QUdpSocket's.
//
// Everything received is untrusted: a datagram that does not have the layout
// is dropped, never a crash, and nothing is ever sent anywhere but to the
// broadcast address (a setting) and the ports below.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QUdpSocket;
class TIniObject;

// ---------------------------------------------------------------- panels

// The ports of the panel search: the panels answer the request on port 23;
// a panel in boot mode asks BOOTP from port 68 to port 67.
constexpr quint16 PanelSearchPort = 23;
constexpr quint16 BootpServerPort = 67;
constexpr quint16 BootpClientPort = 68;

// The request the panels answer: FF 04 02 FB.
QByteArray PanelSearchRequest();

// The maker's three-byte MAC prefix, written as the search shows MACs ("XX:XX:XX").
extern const QString MakerMacPrefix;

// One panel found.
struct TPanelRow {
    QString ip;     // the sender's address
    int port = 0;   // the UDP port the datagram came from (23, or 68 in boot mode)
    QString mac;    // six upper-case hexadecimal pairs joined by ":"
    QString title;  // the name the panel reports
};

// Six bytes from the offset as "XX:XX:XX:XX:XX:XX"; empty when the bytes are
// not all there.
QString MacText(const QByteArray& ABytes, int AOffset);

// The panel's answer to the request (a datagram from port 23): MAC at bytes
// 9-14, name at bytes 19-82, zero-terminated, UTF-8 (Latin-1 where it is not).
// Nothing when the datagram is too short to hold the MAC.
std::optional<TPanelRow> ParsePanelReply(const QByteArray& ADatagram, const QString& ASender);
// A BOOTP request (RFC 951) of a panel in boot mode, from port 68: MAC at
// bytes 28-33 (chaddr), name the six characters at byte 44 (sname). Nothing
// when the datagram is too short to hold them.
std::optional<TPanelRow> ParseBootpRequest(const QByteArray& ADatagram, const QString& ASender);

// Whether a row passes the search's filter: the MAC holds the maker's prefix
// and the upper-cased name holds "ZENTARO" or "TOLVEK" (answers), or the name
// is "TOLVEK" ignoring case (boot mode).
bool PanelReplyPasses(const TPanelRow& ARow);
bool BootpRequestPasses(const TPanelRow& ARow);

// The search's table: one row per MAC, sorted by address (as numbers).
class TPanelTable {
public:
    // False (and nothing changes) when the MAC is listed already.
    bool Add(const TPanelRow& ARow);
    void Clear() { FRows.clear(); }
    const QList<TPanelRow>& Rows() const { return FRows; }
    bool HasMac(const QString& AMac) const;

private:
    QList<TPanelRow> FRows;
};

// The datagrams one listener delivered, turned into rows of the table:
// AFromPort is the sender's port, AFilter whether the filter applies. True
// when a row was added. (The listeners' code, kept apart for the fuzzer.)
bool TakePanelReply(TPanelTable& ATable, const QByteArray& ADatagram, const QString& ASender, int AFromPort,
                    bool AFilter);
bool TakeBootpRequest(TPanelTable& ATable, const QByteArray& ADatagram, const QString& ASender, int AFromPort,
                      bool AFilter);

// The broadcast address of the search and the scan: the user setting
// [Network] Broadcast, 255.255.255.255 when it is empty or not an IPv4 address.
QHostAddress SearchBroadcastAddress(const TIniObject* AUserSettings);

// The panel search: listener A on UDP port 23 sends the request every second
// and reads the answers; listener B on port 67 reads BOOTP requests. Both
// listen on every address (Linux gives a socket bound to one address no
// broadcasts), take only datagrams that arrive on the interface of the
// binding address, and send through that interface.
class TPanelSearch : public QObject {
public:
    explicit TPanelSearch(QObject* AParent = nullptr);
    ~TPanelSearch() override;

    // Stops both listeners, empties the table, binds both to the port on the
    // interface of the address and sends the first request. A listener that
    // cannot bind is reported in Problems(); the other still runs.
    void Start(const QString& ABindingAddress);
    void Stop();            // both listeners
    void StopRequests();    // listener A only (Cancel)
    bool Requesting() const;
    bool Listening() const;

    bool FilterDisabled = false;
    QHostAddress Broadcast = QHostAddress(QHostAddress::Broadcast);
    int RequestIntervalMs = 1000;

    const TPanelTable& Table() const { return FTable; }
    // Why a listener could not be opened, and how to allow it.
    const QStringList& Problems() const { return FProblems; }

    // A row was added (the table is sorted again).
    std::function<void()> onRowsChanged;

private:
    void openListeners();
    void sendRequest();
    void readRequests();
    void readBootp();
    using TTakeDatagram = bool (*)(TPanelTable&, const QByteArray&, const QString&, int, bool);
    void readListener(QUdpSocket& AListener, TTakeDatagram ATake);
    bool fromOurInterface(int AInterfaceIndex) const;

    std::unique_ptr<QUdpSocket> FListenerA, FListenerB;
    QTimer* FTimer;
    TPanelTable FTable;
    QStringList FProblems;
    int FInterfaceIndex = 0;
    QHostAddress FBinding;
};

// Why a UDP port could not be opened, with the way to allow the low ports on
// Linux (the system's setting of the first unprivileged port, or the
// program's capability).
QString ListenerProblemText(quint16 APort, const QString& AError);

// ---------------------------------------------------------------- modules

constexpr quint16 ModuleScanPort = 57188;   // where the request goes
constexpr quint16 ModuleReplyPort = 54321;  // where the answers come

// "TolvekR3V9K,00" followed by CR.
QByteArray ModuleScanRequest();

// One module found.
struct TModuleRow {
    QString TCPTYPE = QStringLiteral("TCP");
    QString CONNTYPE = QStringLiteral("TCP BroadCast");
    QString IP, Name, Alias, Mask, Gateway, MAC, DHCP;
};

// A module's answer, split into lines: each line holding "TolvekR3V9K,80"
// and not in ASeen (compared ignoring case; the line is added to it) gives a
// row, its items read as comma text (commas and blanks separate, a quoted
// item is whole) and matched against NAME=, ALIAS=, DHCP=, IP=, MASK=, MAC=
// and GATEWAY= in this order.
QList<TModuleRow> ParseModuleReply(const QByteArray& ADatagram, QSet<QString>& ASeen);
// Comma text: items separated by commas and blanks; "..." is one item.
QStringList CommaTextItems(const QString& ALine);

// The module scan: the listener on port 54321, the request broadcast to port
// 57188, three seconds of answers. Network errors end the scan quietly.
class TModuleScan : public QObject {
public:
    explicit TModuleScan(QObject* AParent = nullptr);
    ~TModuleScan() override;

    // Empties the rows, listens, broadcasts; ends after DurationMs. A scan
    // still running ends first. When the port cannot be had or the request
    // cannot be sent, the scan ends at once (onFinished, no rows).
    void Start();
    void Stop();   // ends now; onFinished is called once per scan
    bool Running() const;

    QHostAddress Broadcast = QHostAddress(QHostAddress::Broadcast);
    int DurationMs = 3000;
    int StepMs = 30;

    const QList<TModuleRow>& Rows() const { return FRows; }

    std::function<void(int)> onProgress;  // 1 to 100
    std::function<void()> onRowsChanged;
    std::function<void()> onFinished;

private:
    void readReplies();
    void step();
    void finish();

    std::unique_ptr<QUdpSocket> FListener;
    QTimer* FTimer;
    QList<TModuleRow> FRows;
    QSet<QString> FSeen;
    int FPosition = 0;  // steps taken
    bool FRunning = false;
};
