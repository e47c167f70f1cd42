// The readers of the panel search and the module scan, fed with datagrams:
// which answers become rows of the panel table, the table's order and
// duplicates, the module replies' lines and items, the broadcast setting.
#include "PanelDatagrams.h"

#include "build/uUDPSearch.h"
#include "project/uIniObject.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every datagram is fed as if it came from this address, so each listed row must carry it.
const QString Sender = QStringLiteral("10.78.0.2");

// Selects the reader a case goes to: the answer to the search request, or the panel's BOOTP
// request.
enum TReader { Answer, Bootp };

struct TPanelCase {
    const char* Name;
    TReader Reader;
    QByteArray Datagram;
    int FromPort;
    bool Filter;
    bool Listed;
    // An empty Mac or an absent Title skips that check.
    QString Mac = {};
    std::optional<QString> Title = {};
};

// Returns whether the reader added a row to the table.
bool Take(TPanelTable& ATable, const TPanelCase& ACase)
{
    return ACase.Reader == Answer ? TakePanelReply(ATable, ACase.Datagram, Sender, ACase.FromPort, ACase.Filter)
                                  : TakeBootpRequest(ATable, ACase.Datagram, Sender, ACase.FromPort, ACase.Filter);
}

} // namespace

TEST(PanelSearchReaders, TakeWhatPanelsSendAndDropTheRest)
{
    // MakerMac puts three given bytes after the maker's prefix, as the expected MAC strings show.
    const TMac ours = MakerMac(0x0A, 0xBC, 0x01);
    const TMac foreign = {0x00, 0x1B, 0x21, 0x3C, 0x4D, 0x5E};
    const QByteArray longName = QByteArray("Zentaro ") + QByteArray(56, 'x');  // fills the 64-byte field
    // With the filter on, an answer needs source port 23, the maker prefix anywhere in the MAC and
    // the name in any case. With the filter off the MAC and name checks go, but length still
    // counts: 14 bytes lack the MAC, 15 hold it with an empty name, and the four-byte request is
    // too short. Names are UTF-8, read up to their 64-byte field. BOOTP needs port 68 and a
    // datagram of at least 50 bytes, whose six server-name characters must match in any case.
    const TPanelCase cases[] = {
        {"answer", Answer, PanelReply(ours, "Zentaro ZT-070-Line1"), 23, true, true, "02:5A:54:0A:BC:01",
         "Zentaro ZT-070-Line1"},
        {"family name in lower case", Answer, PanelReply(ours, "my tolvek panel"), 23, true, true, {}, "my tolvek panel"},
        {"prefix later in the MAC", Answer, PanelReply({0x11, 0x02, 0x5A, 0x54, 0x22, 0x33}, "ZENTARO"), 23, true, true,
         "11:02:5A:54:22:33"},
        {"foreign MAC", Answer, PanelReply(foreign, "Zentaro ZT-070"), 23, true, false},
        {"foreign MAC, filter off", Answer, PanelReply(foreign, "printer"), 23, false, true, "00:1B:21:3C:4D:5E",
         "printer"},
        {"no family name", Answer, PanelReply(ours, "Other panel"), 23, true, false},
        {"not from port 23", Answer, PanelReply(ours, "Zentaro"), 24, true, false},
        {"the request itself", Answer, QByteArray::fromHex("FF0402FB"), 23, false, false},
        {"MAC cut short", Answer, PanelReply(ours, "Zentaro", 14), 23, false, false},
        {"MAC whole, no name", Answer, PanelReply(ours, "Zentaro", 15), 23, false, true, "02:5A:54:0A:BC:01", ""},
        {"name cut short", Answer, PanelReply(ours, "Zentaro ZT-070", 26), 23, true, true, {}, "Zentaro"},
        {"name filling its field", Answer, PanelReply(ours, longName) + "trailing bytes", 23, true, true, {},
         QString::fromLatin1(longName)},
        {"UTF-8 name", Answer, PanelReply(ours, "Zentaro K\xC3\xBC" "che"), 23, true, true, {},
         QStringLiteral("Zentaro K\u00FCche")},
        {"boot mode", Bootp, BootpRequest(ours, "TOLVEK"), 68, true, true, "02:5A:54:0A:BC:01", "TOLVEK"},
        {"boot mode, lower case", Bootp, BootpRequest(ours, "tolvek"), 68, true, true, {}, "tolvek"},
        {"boot mode, six characters read", Bootp, BootpRequest(ours, "TolvekBoot"), 68, true, true, {}, "Tolvek"},
        {"boot mode, other server name", Bootp, BootpRequest(ours, "ZENTARO"), 68, true, false},
        {"boot mode, foreign MAC", Bootp, BootpRequest(foreign, "TOLVEK"), 68, true, false},
        {"boot mode, foreign MAC, filter off", Bootp, BootpRequest(foreign, "pxe"), 68, false, true, {}, "pxe"},
        {"boot mode, not from port 68", Bootp, BootpRequest(ours, "TOLVEK"), 67, true, false},
        {"boot mode, server name cut", Bootp, BootpRequest(ours, "TOLVEK", 49), 68, false, false},
        {"boot mode, sname whole", Bootp, BootpRequest(ours, "TOLVEK", 50), 68, true, true, {}, "TOLVEK"},
    };
    for (const TPanelCase& each : cases) {
        SCOPED_TRACE(each.Name);
        TPanelTable table;
        EXPECT_EQ(Take(table, each), each.Listed);
        // A datagram adds at most one row.
        ASSERT_EQ(table.Rows().size(), each.Listed ? 1 : 0);
        if (!each.Listed)
            continue;
        const TPanelRow& row = table.Rows().first();
        EXPECT_EQ(row.ip, Sender);
        EXPECT_EQ(row.port, each.FromPort);
        if (!each.Mac.isEmpty()) {
            EXPECT_EQ(row.mac, each.Mac);
        }
        if (each.Title) {
            EXPECT_EQ(row.title, *each.Title);
        }
    }
}

TEST(PanelSearchReaders, OneRowPerMacSortedByTheAddressAsANumber)
{
    TPanelTable table;
    // The addresses are chosen so a numeric sort differs from a text sort, which would put the
    // address ending .10 before .9 and the one starting with 9 last.
    EXPECT_TRUE(TakePanelReply(table, PanelReply(MakerMac(0, 0, 1), "Zentaro A"), "10.0.0.10", 23, true));
    EXPECT_TRUE(TakePanelReply(table, PanelReply(MakerMac(0, 0, 2), "Zentaro B"), "10.0.0.9", 23, true));
    EXPECT_TRUE(TakeBootpRequest(table, BootpRequest(MakerMac(0, 0, 3), "TOLVEK"), "0.0.0.0", 68, true));
    EXPECT_TRUE(TakePanelReply(table, PanelReply(MakerMac(0, 0, 4), "Zentaro D"), "9.200.1.1", 23, true));
    // The same panel again, by its answer and by BOOTP: no second row.
    EXPECT_FALSE(TakePanelReply(table, PanelReply(MakerMac(0, 0, 1), "Zentaro A again"), "10.0.0.11", 23, true));
    // A second sighting of a MAC returns false and leaves the first row as it was, its title and
    // address included.
    EXPECT_FALSE(TakeBootpRequest(table, BootpRequest(MakerMac(0, 0, 2), "TOLVEK"), "10.0.0.9", 68, true));

    QStringList order;
    for (const TPanelRow& row : table.Rows())
        order << row.ip + " " + row.title;
    EXPECT_EQ(order, QStringList({"0.0.0.0 TOLVEK", "9.200.1.1 Zentaro D", "10.0.0.9 Zentaro B",
                                  "10.0.0.10 Zentaro A"}));
    // HasMac matches a MAC regardless of letter case.
    EXPECT_TRUE(table.HasMac("02:5a:54:00:00:04"));
}

TEST(PanelSearchReaders, ProblemTextSaysWhatFailedAndHowToAllowTheLowPorts)
{
    // Port 67 gets the DHCP hint. Port 23 gets the sysctl and setcap hints without it, and a high
    // port gets no sysctl hint.
    const QString text = ListenerProblemText(67, "Permission denied");
    EXPECT_TRUE(text.contains("UDP port 67")) << text.toStdString();
    EXPECT_TRUE(text.contains("Permission denied"));
    EXPECT_TRUE(text.contains("sysctl net.ipv4.ip_unprivileged_port_start=23"));
    EXPECT_TRUE(text.contains("setcap cap_net_bind_service=+ep"));
    EXPECT_TRUE(text.contains("DHCP server"));
    EXPECT_FALSE(ListenerProblemText(23, "Permission denied").contains("DHCP"));
    EXPECT_FALSE(ListenerProblemText(54321, "Address in use").contains("sysctl"));
}

TEST(ModuleScanReaders, CommaTextSplitsAtCommasAndBlanksAndKeepsQuotedItemsWhole)
{
    // Blanks and commas both split items. Runs of blanks collapse, but two commas make an empty
    // item. A quote opens a quoted item only at an item's start, doubled quotes inside stand for
    // one, and an unterminated quote runs to the end.
    const struct {
        QString Line;
        QStringList Items;
    } cases[] = {
        {"a,b c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"\"x y\",z", {"x y", "z"}},
        {"\"say \"\"hi\"\"\" w", {"say \"hi\"", "w"}},
        {"a,,b", {"a", "", "b"}},
        {"NAME=\"two words\"", {"NAME=\"two", "words\""}},
        {"\"unterminated", {"unterminated"}},
        {"", {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(CommaTextItems(each.Line), each.Items) << each.Line.toStdString();
}

TEST(ModuleScanReaders, EachNewMarkedLineGivesARowOfItsItems)
{
    QSet<QString> seen;
    // Lines end at "\r", "\n" or "\r\n". Only lines starting with the marker become rows; the
    // noise line is skipped.
    const QList<TModuleRow> rows = ParseModuleReply(
        "TolvekR3V9K,80,NAME=IO-8 DI,\"ALIAS=Hall A\",DHCP=0,IP=10.1.2.3,MASK=255.255.255.0,"
        "MAC=02:5A:54:00:00:01,GATEWAY=10.1.2.254,VERSION=3\r"
        "noise without the marker\n"
        "TolvekR3V9K,80,\"NAME=IO 16\",IP=10.1.2.4\r\n"
        "TolvekR3V9K,80,NAME=AO\xE9,IP=10.1.2.5\n",
        seen);
    ASSERT_EQ(rows.size(), 3);
    const TModuleRow& first = rows[0];
    // Type and connection are fixed texts, not read from the line.
    EXPECT_EQ(first.TCPTYPE, "TCP");
    EXPECT_EQ(first.CONNTYPE, "TCP BroadCast");
    EXPECT_EQ(first.Name, "IO-8");  // the blank ends the item
    EXPECT_EQ(first.Alias, "Hall A");
    EXPECT_EQ(first.DHCP, "0");
    EXPECT_EQ(first.IP, "10.1.2.3");
    EXPECT_EQ(first.Mask, "255.255.255.0");
    EXPECT_EQ(first.MAC, "02:5A:54:00:00:01");
    EXPECT_EQ(first.Gateway, "10.1.2.254");
    EXPECT_EQ(rows[1].Name, "IO 16");
    EXPECT_EQ(rows[1].IP, "10.1.2.4");
    // The non-ASCII byte 0xE9 is read as "?".
    EXPECT_EQ(rows[2].Name, "AO?");  // ASCII only
    // Each accepted line is recorded in seen, which the caller keeps for the whole scan.
    EXPECT_EQ(seen.size(), 3);
}

TEST(ModuleScanReaders, ALineSeenBeforeInTheScanAddsNoRow)
{
    QSet<QString> seen;
    const QByteArray reply = "TolvekR3V9K,80,NAME=IO-8,IP=10.1.2.3\r";
    EXPECT_EQ(ParseModuleReply(reply, seen).size(), 1);
    EXPECT_TRUE(ParseModuleReply(reply, seen).isEmpty());
    // Seen lines compare without regard to case, so the lower-case repeat is a duplicate.
    EXPECT_TRUE(ParseModuleReply("TolvekR3V9K,80,name=io-8,ip=10.1.2.3\n", seen).isEmpty());  // case ignored
    // This line is new, but the marker must match exactly, so it gives no row.
    EXPECT_TRUE(ParseModuleReply("TOLVEKR3V9K,80,NAME=IO-9\r", seen).isEmpty());  // marker in other case
    EXPECT_TRUE(ParseModuleReply(QByteArray(), seen).isEmpty());
    // Null and 0xFF bytes between breaks hold no marked line.
    EXPECT_TRUE(ParseModuleReply(QByteArray("\0\xFF\r\n\r", 5), seen).isEmpty());
    seen.clear();
    // Clearing seen starts a new scan, in which the same line counts again.
    EXPECT_EQ(ParseModuleReply(reply, seen).size(), 1);
}

TEST(ModuleScanReaders, TheRequestIsTheMarkerWithACarriageReturn)
{
    // The module request is the marker followed by ",00\r".
    EXPECT_EQ(ModuleScanRequest(), QByteArray("TolvekR3V9K,00\r"));
    EXPECT_EQ(PanelSearchRequest(), QByteArray("\xFF\x04\x02\xFB"));
}

TEST(SearchBroadcastAddress, IsTheUserSettingWhenItIsAnIPv4Address)
{
    QTemporaryDir dir;
    const struct {
        QString Value;
        // Only a dotted-decimal IPv4 value, after trimming, is taken. Anything else, including
        // IPv6, hex parts, three parts or an empty value, gives the limited broadcast address.
        QString Expected;
    } cases[] = {
        {"10.78.0.255", "10.78.0.255"},
        {" 192.0.2.255 ", "192.0.2.255"},
        {"", "255.255.255.255"},
        {"broadcast", "255.255.255.255"},
        {"10.78.0", "255.255.255.255"},
        {"10.78.0.256", "255.255.255.255"},
        {"0x0A.1.2.255", "255.255.255.255"},
        {"ff02::1", "255.255.255.255"},
    };
    // With no settings at all, the limited broadcast address is used.
    EXPECT_EQ(SearchBroadcastAddress(nullptr).toString(), "255.255.255.255");
    for (const auto& each : cases) {
        // Each case rewrites the same file and then reads it anew.
        QFile file(dir.filePath("UserConfig.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Network]\r\nBroadcast=" + each.Value + "\r\n").toUtf8());
        file.close();
        const TIniObject settings(file.fileName());
        EXPECT_EQ(SearchBroadcastAddress(&settings).toString(), each.Expected) << each.Value.toStdString();
    }
    // A settings file that does not exist also gives the default.
    const TIniObject none(dir.filePath("absent.ini"));
    EXPECT_EQ(SearchBroadcastAddress(&none).toString(), "255.255.255.255");
}
