/*
 * Finds panels and modules on the local network over UDP. TPanelSearch broadcasts a search request
 * on a timer from one listener and collects replies there, while a second listener on the BOOTP
 * server port collects requests that panels send; both kinds are parsed into rows, optionally
 * filtered by MAC prefix and name, and merged into one table keyed by MAC and sorted by address.
 * TModuleScan broadcasts one scan request, reads comma-separated text replies for a fixed time and
 * reports progress per timer step. Callers learn of new rows through callbacks.
 */
#include "build/uUDPSearch.h"

#include "project/uIniObject.h"
#include "project/uPlatform.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <array>

namespace {

// The answer's layout (0-based byte offsets).
constexpr int ReplyMacOffset = 9;
// The name field spans bytes 19 to 82 inclusive, 64 bytes, and is cut at its first zero.
constexpr int ReplyNameOffset = 19;
constexpr int ReplyNameEnd = 82;  // the last byte of the name field
// BOOTP (RFC 951): the client hardware address and the server-name field.
constexpr int BootpMacOffset = 28;
// Only the first 6 bytes of the server-name field are read, enough to compare with BootName.
constexpr int BootpNameOffset = 44;
constexpr int BootpNameLength = 6;
constexpr int MacLength = 6;

const QString BootName = QStringLiteral("TOLVEK");
// Only reply lines that contain this text are read as modules.
const QString ModuleReplyMarker = QStringLiteral("TolvekR3V9K,80");

// The bytes up to the first zero (all of them without one).
QByteArray ZeroTerminated(const QByteArray& ABytes)
{
    const qsizetype zero = ABytes.indexOf('\0');
    return zero < 0 ? ABytes : ABytes.left(zero);
}

// The address as the table shows it: IPv4 dotted, also for an IPv4 address
// that a dual-stack socket reports in its IPv6 form.
QString AddressText(const QHostAddress& AAddress)
{
    bool isIPv4 = false;
    const quint32 ipv4 = AAddress.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : AAddress.toString();
}

// The address as a number for sorting; what is not IPv4 sorts first.
quint32 AddressNumber(const QString& AAddress)
{
    bool isIPv4 = false;
    const quint32 ipv4 = QHostAddress(AAddress).toIPv4Address(&isIPv4);
    return isIPv4 ? ipv4 : 0;
}

// The index of the interface that carries the address; 0 when none does.
int InterfaceIndexOf(const QHostAddress& AAddress)
{
    if (AAddress.isNull())
        return 0;
    // Tolerant comparison lets an IPv4 address match its IPv6-mapped form.
    for (const QNetworkInterface& each : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : each.addressEntries())
            if (entry.ip().isEqual(AAddress, QHostAddress::TolerantConversion))
                return each.index();
    return 0;
}

// Binds the socket to the port on every IPv4 address, not shared with
// another socket: a second search elsewhere would silently take half the
// answers. False (the socket stays closed) when the port cannot be had.
bool BindListener(QUdpSocket& ASocket, quint16 APort)
{
    // Closing first lets a socket bound in an earlier run be bound again.
    ASocket.close();
    return ASocket.bind(QHostAddress(QHostAddress::AnyIPv4), APort, QUdpSocket::DontShareAddress);
}

bool Bound(const std::unique_ptr<QUdpSocket>& ASocket)
{
    return ASocket && ASocket->state() == QAbstractSocket::BoundState;
}

// Each datagram waiting on the socket, in order.
template <typename TTake>
void ReadEach(QUdpSocket& ASocket, TTake ATake)
{
    while (ASocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = ASocket.receiveDatagram();
        // An invalid datagram ends this round of reading.
        if (!datagram.isValid())
            return;
        ATake(datagram);
    }
}

// Module replies are ASCII: every other byte reads as "?".
QString AsciiText(const QByteArray& ABytes)
{
    QString text;
    text.reserve(ABytes.size());
    for (const char byte : ABytes)
        text += static_cast<uchar>(byte) < 0x80 ? QChar(QLatin1Char(byte)) : QChar(u'?');
    return text;
}

// The expressions a module's items are matched against, in this order, and
// the field each one fills.
struct TModuleField {
    QRegularExpression Expression;
    QString TModuleRow::*Field;
};

const std::array<TModuleField, 7>& ModuleFields()
{
    // The expressions are not anchored, so a key may stand anywhere in an item; the first one in
    // this order that matches fills its field, and an item that matches none is ignored.
    static const std::array<TModuleField, 7> fields{{
        {QRegularExpression(QStringLiteral("NAME=(.*)")), &TModuleRow::Name},
        {QRegularExpression(QStringLiteral("ALIAS=(.*)")), &TModuleRow::Alias},
        {QRegularExpression(QStringLiteral("DHCP=(.*)")), &TModuleRow::DHCP},
        {QRegularExpression(QStringLiteral("IP=(.*)")), &TModuleRow::IP},
        {QRegularExpression(QStringLiteral("MASK=(.*)")), &TModuleRow::Mask},
        {QRegularExpression(QStringLiteral("MAC=(.*)")), &TModuleRow::MAC},
        {QRegularExpression(QStringLiteral("GATEWAY=(.*)")), &TModuleRow::Gateway},
    }};
    return fields;
}

void TakeModuleItem(TModuleRow& ARow, const QString& AItem)
{
    for (const TModuleField& each : ModuleFields()) {
        const QRegularExpressionMatch match = each.Expression.match(AItem);
        if (match.hasMatch()) {
            ARow.*each.Field = match.captured(1);
            return;
        }
    }
}

// Every code up to the space, control characters included, counts as blank.
bool IsBlank(QChar AChar) { return AChar.unicode() <= u' '; }

qsizetype SkipBlanks(const QString& AText, qsizetype AAt)
{
    while (AAt < AText.size() && IsBlank(AText[AAt]))
        ++AAt;
    return AAt;
}

// One item of comma text from AAt: a quoted item ("" inside stands for one
// quote) or a run up to a blank or a comma. AAt ends after the item.
QString CommaTextItem(const QString& AText, qsizetype& AAt)
{
    QString item;
    // Example: "a""b"c reads as a"bc: the doubled quote gives one quote, the closing quote ends
    // the quoted part, and characters up to the next blank or comma are appended. An unclosed
    // quote takes the rest of the text.
    if (AText[AAt] == u'"') {
        for (++AAt; AAt < AText.size(); ++AAt) {
            if (AText[AAt] != u'"') {
                item += AText[AAt];
            } else if (AAt + 1 < AText.size() && AText[AAt + 1] == u'"') {
                item += u'"';
                ++AAt;
            } else {
                ++AAt;
                break;
            }
        }
    }
    for (; AAt < AText.size() && !IsBlank(AText[AAt]) && AText[AAt] != u','; ++AAt)
        item += AText[AAt];
    return item;
}

} // namespace

// ---------------------------------------------------------------- panels

QByteArray PanelSearchRequest() { return QByteArray::fromHex("FF0402FB"); }

const QString MakerMacPrefix = QStringLiteral("02:5A:54");

QString MacText(const QByteArray& ABytes, int AOffset)
{
    // An offset leaving fewer than six bytes gives an empty text, which the callers treat as no
    // MAC.
    if (AOffset < 0 || ABytes.size() < qsizetype(AOffset) + MacLength)
        return {};
    QStringList pairs;
    // Example: bytes 0A 1B 2C 3D 4E 5F give "0A:1B:2C:3D:4E:5F".
    for (int i = 0; i < MacLength; ++i)
        pairs << QString::asprintf("%.2X", static_cast<uchar>(ABytes[AOffset + i]));
    return pairs.join(u':');
}

std::optional<TPanelRow> ParsePanelReply(const QByteArray& ADatagram, const QString& ASender)
{
    const QString mac = MacText(ADatagram, ReplyMacOffset);
    // A reply under 15 bytes cannot hold the MAC and is no reply; a short name field is simply cut
    // by mid.
    if (mac.isEmpty())
        return std::nullopt;
    const QByteArray name = ZeroTerminated(ADatagram.mid(ReplyNameOffset, ReplyNameEnd - ReplyNameOffset + 1));
    // The port set here is replaced by TakePanelDatagram with the port the datagram came from.
    return TPanelRow{ASender, PanelSearchPort, mac, Platform::DecodeText(name)};
}

std::optional<TPanelRow> ParseBootpRequest(const QByteArray& ADatagram, const QString& ASender)
{
    // At least 50 bytes are needed, which also covers the MAC at bytes 28 to 33.
    if (ADatagram.size() < BootpNameOffset + BootpNameLength)
        return std::nullopt;
    const QByteArray name = ZeroTerminated(ADatagram.mid(BootpNameOffset, BootpNameLength));
    return TPanelRow{ASender, BootpClientPort, MacText(ADatagram, BootpMacOffset), Platform::DecodeText(name)};
}

bool PanelReplyPasses(const TPanelRow& ARow)
{
    const QString name = ARow.title.toUpper();
    // The prefix may stand anywhere in the MAC text, and the upper-cased title must contain one of
    // the two names.
    return ARow.mac.contains(MakerMacPrefix) && (name.contains(u"ZENTARO") || name.contains(BootName));
}

bool BootpRequestPasses(const TPanelRow& ARow)
{
    // The whole title must equal BootName, ignoring case.
    return ARow.mac.contains(MakerMacPrefix) && ARow.title.compare(BootName, Qt::CaseInsensitive) == 0;
}

bool TPanelTable::Add(const TPanelRow& ARow)
{
    // A MAC already in the table, in any case, is refused, so a panel seen both as a reply and as
    // a BOOTP request appears once.
    if (HasMac(ARow.mac))
        return false;
    FRows.append(ARow);
    // The stable sort keeps arrival order among equal numbers, such as rows that are not IPv4.
    std::stable_sort(FRows.begin(), FRows.end(), [](const TPanelRow& A, const TPanelRow& B) {
        return AddressNumber(A.ip) < AddressNumber(B.ip);
    });
    return true;
}

bool TPanelTable::HasMac(const QString& AMac) const
{
    return std::any_of(FRows.cbegin(), FRows.cend(), [&](const TPanelRow& ARow) {
        return ARow.mac.compare(AMac, Qt::CaseInsensitive) == 0;
    });
}

namespace {

using TRowReader = std::optional<TPanelRow> (*)(const QByteArray&, const QString&);
using TRowFilter = bool (*)(const TPanelRow&);

// A datagram from the expected port, read, filtered and added to the table;
// the row's port is the one it came from.
bool TakePanelDatagram(TPanelTable& ATable, const QByteArray& ADatagram, const QString& ASender, int AFromPort,
                       bool AFilter, quint16 AExpectedPort, TRowReader ARead, TRowFilter APasses)
{
    // The sender's port decides which parser may read the datagram; a datagram from another port
    // is ignored.
    if (AFromPort != AExpectedPort)
        return false;
    std::optional<TPanelRow> row = ARead(ADatagram, ASender);
    if (!row || (AFilter && !APasses(*row)))
        return false;
    row->port = AFromPort;
    return ATable.Add(*row);
}

} // namespace

bool TakePanelReply(TPanelTable& ATable, const QByteArray& ADatagram, const QString& ASender, int AFromPort,
                    bool AFilter)
{
    return TakePanelDatagram(ATable, ADatagram, ASender, AFromPort, AFilter, PanelSearchPort, ParsePanelReply,
                             PanelReplyPasses);
}

bool TakeBootpRequest(TPanelTable& ATable, const QByteArray& ADatagram, const QString& ASender, int AFromPort,
                      bool AFilter)
{
    return TakePanelDatagram(ATable, ADatagram, ASender, AFromPort, AFilter, BootpClientPort, ParseBootpRequest,
                             BootpRequestPasses);
}

QHostAddress SearchBroadcastAddress(const TIniObject* AUserSettings)
{
    // Without settings, or without a usable [Network] Broadcast value, the limited broadcast
    // address is used.
    const QHostAddress fallback(QHostAddress::Broadcast);
    if (!AUserSettings)
        return fallback;
    // Four dotted decimal numbers: the system's parser would also take
    // "10.78.0" (as 10.78.0.0) or hexadecimal parts, which nobody means here.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    const QString text =
        AUserSettings->ReadString(QStringLiteral("Network"), QStringLiteral("Broadcast"), {}).trimmed();
    QHostAddress address;
    if (!dotted.match(text).hasMatch() || !address.setAddress(text))
        return fallback;
    return address;
}

QString ListenerProblemText(quint16 APort, const QString& AError)
{
    QString text = QStringLiteral("Cannot listen on UDP port %1: %2.").arg(APort).arg(AError);
    // The privilege hint is added only for ports below 1024.
    if (APort < 1024) {
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                             : QStringLiteral("velmaris");
        text += QStringLiteral(" On Linux, ports below 1024 need a privilege: allow them for every program with "
                               "\"sysctl net.ipv4.ip_unprivileged_port_start=%1\", or for this program "
                               "with \"setcap cap_net_bind_service=+ep %2\".")
                    .arg(PanelSearchPort)
                    .arg(program);
    }
    if (APort == BootpServerPort)
        text += QStringLiteral(" A DHCP server on this computer may also hold the port.");
    return text;
}

TPanelSearch::TPanelSearch(QObject* AParent)
    : QObject(AParent), FListenerA(std::make_unique<QUdpSocket>()), FListenerB(std::make_unique<QUdpSocket>()),
      FTimer(new QTimer(this))
{
    connect(FListenerA.get(), &QUdpSocket::readyRead, this, [this] { readRequests(); });
    connect(FListenerB.get(), &QUdpSocket::readyRead, this, [this] { readBootp(); });
    connect(FTimer, &QTimer::timeout, this, [this] { sendRequest(); });
}

TPanelSearch::~TPanelSearch() = default;

void TPanelSearch::Start(const QString& ABindingAddress)
{
    Stop();
    FTable.Clear();
    FProblems.clear();
    // An empty or unparsable binding gives a null address and interface index 0, which accepts
    // datagrams from every interface.
    FBinding = QHostAddress(ABindingAddress.trimmed());
    FInterfaceIndex = InterfaceIndexOf(FBinding);
    openListeners();
    // Without the search port nothing is sent, but the BOOTP listener may still collect panels.
    if (!Requesting())
        return;
    sendRequest();
    FTimer->start(RequestIntervalMs);
}

void TPanelSearch::Stop()
{
    StopRequests();
    FListenerB->close();
}

void TPanelSearch::StopRequests()
{
    FTimer->stop();
    // The BOOTP listener stays open, so Listening can remain true after the requests stop.
    FListenerA->close();
}

bool TPanelSearch::Requesting() const { return Bound(FListenerA); }

bool TPanelSearch::Listening() const { return Bound(FListenerA) || Bound(FListenerB); }

void TPanelSearch::openListeners()
{
    const std::array<std::pair<QUdpSocket*, quint16>, 2> listeners{
        {{FListenerA.get(), PanelSearchPort}, {FListenerB.get(), BootpServerPort}}};
    // Both ports are tried; each failure is recorded in FProblems with its hints and does not keep
    // the other listener from opening.
    for (const auto& [socket, port] : listeners)
        if (!BindListener(*socket, port))
            FProblems << ListenerProblemText(port, socket->errorString());
}

void TPanelSearch::sendRequest()
{
    if (!Requesting())
        return;
    QNetworkDatagram request(PanelSearchRequest(), Broadcast, PanelSearchPort);
    // With a known interface the broadcast leaves through that interface only, and from the
    // binding address when one is set.
    if (FInterfaceIndex > 0)
        request.setInterfaceIndex(FInterfaceIndex);
    if (!FBinding.isNull())
        request.setSender(FBinding);
    FListenerA->writeDatagram(request);  // a lost request is sent again on the next tick
}

void TPanelSearch::readRequests() { readListener(*FListenerA, TakePanelReply); }

void TPanelSearch::readBootp() { readListener(*FListenerB, TakeBootpRequest); }

void TPanelSearch::readListener(QUdpSocket& AListener, TTakeDatagram ATake)
{
    bool added = false;
    ReadEach(AListener, [&](const QNetworkDatagram& ADatagram) {
        // Datagrams from another interface are dropped; the filter applies unless FilterDisabled
        // is set.
        if (fromOurInterface(ADatagram.interfaceIndex()))
            added |= ATake(FTable, ADatagram.data(), AddressText(ADatagram.senderAddress()), ADatagram.senderPort(),
                           !FilterDisabled);
    });
    // onRowsChanged fires once per batch, only when a row was added.
    if (added && onRowsChanged)
        onRowsChanged();
}

bool TPanelSearch::fromOurInterface(int AInterfaceIndex) const
{
    // Qt reports 0 where the system did not say; a binding address on no
    // interface of this computer leaves nothing to compare with.
    return AInterfaceIndex == 0 || FInterfaceIndex == 0 || AInterfaceIndex == FInterfaceIndex;
}

// ---------------------------------------------------------------- modules

QByteArray ModuleScanRequest() { return QByteArrayLiteral("TolvekR3V9K,00\r"); }

QStringList CommaTextItems(const QString& ALine)
{
    // Example: ` a, "b c" ,,d` gives a, b c, an empty item and d; a blank also separates, so "a b"
    // gives two items, and a trailing comma adds none.
    QStringList items;
    qsizetype at = SkipBlanks(ALine, 0);
    while (at < ALine.size()) {
        items << CommaTextItem(ALine, at);
        at = SkipBlanks(ALine, at);
        if (at < ALine.size() && ALine[at] == u',')
            at = SkipBlanks(ALine, at + 1);
    }
    return items;
}

QList<TModuleRow> ParseModuleReply(const QByteArray& ADatagram, QSet<QString>& ASeen)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<TModuleRow> rows;
    for (const QString& line : AsciiText(ADatagram).split(lineBreak)) {
        if (!line.contains(ModuleReplyMarker))
            continue;
        // The case-folded whole line is the key, so a module answering twice, even in other case,
        // gives one row across all datagrams of the scan.
        const QString key = line.toCaseFolded();
        if (ASeen.contains(key))
            continue;
        ASeen.insert(key);
        TModuleRow row;
        for (const QString& item : CommaTextItems(line))
            TakeModuleItem(row, item);
        rows << row;
    }
    return rows;
}

TModuleScan::TModuleScan(QObject* AParent)
    : QObject(AParent), FListener(std::make_unique<QUdpSocket>()), FTimer(new QTimer(this))
{
    connect(FListener.get(), &QUdpSocket::readyRead, this, [this] { readReplies(); });
    // A socket error ends the scan.
    connect(FListener.get(), &QUdpSocket::errorOccurred, this, [this] { finish(); });
    connect(FTimer, &QTimer::timeout, this, [this] { step(); });
}

TModuleScan::~TModuleScan() = default;

void TModuleScan::Start()
{
    Stop();
    FRows.clear();
    FSeen.clear();
    FPosition = 0;
    // FRunning is set before binding, so a failed bind or send still reaches finish and reports
    // onFinished.
    FRunning = true;
    if (!BindListener(*FListener, ModuleReplyPort)
        || FListener->writeDatagram(ModuleScanRequest(), Broadcast, ModuleScanPort) < 0) {
        finish();
        return;
    }
    FTimer->start(std::max(1, StepMs));
}

void TModuleScan::Stop() { finish(); }

bool TModuleScan::Running() const { return FRunning; }

void TModuleScan::readReplies()
{
    QList<TModuleRow> added;
    ReadEach(*FListener, [&](const QNetworkDatagram& ADatagram) { added << ParseModuleReply(ADatagram.data(), FSeen); });
    if (added.isEmpty())
        return;
    FRows << added;
    if (onRowsChanged)
        onRowsChanged();
}

void TModuleScan::step()
{
    ++FPosition;
    // Example: StepMs 100 and DurationMs 3000 report 3% after the first step and finish at the
    // thirtieth with 100%; the percentage is held between 1 and 100.
    const qint64 elapsed = qint64(FPosition) * std::max(1, StepMs);
    const int duration = std::max(1, DurationMs);
    if (onProgress)
        onProgress(int(std::clamp<qint64>(elapsed * 100 / duration, 1, 100)));
    if (elapsed >= duration)
        finish();
}

void TModuleScan::finish()
{
    // Only a running scan finishes, so onFinished comes once per Start and Stop on an idle scan
    // reports nothing.
    if (!FRunning)
        return;
    FRunning = false;
    FTimer->stop();
    // Closing the listener drops replies that arrive after the time is up.
    FListener->close();
    if (onFinished)
        onFinished();
}
