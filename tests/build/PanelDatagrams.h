#pragma once
// Datagrams as panels and I/O modules send them, for the tests of the panel
// search and the module scan.
#include <QByteArray>

#include <array>

using TMac = std::array<unsigned char, 6>;

// A MAC with the maker's prefix 02:5A:54.
constexpr TMac MakerMac(unsigned char a, unsigned char b, unsigned char c) { return {0x02, 0x5A, 0x54, a, b, c}; }

// A panel's answer to the search request: MAC at byte 9, the name from byte
// 19, zero-terminated in its 64-byte field. ALength cuts the datagram (the
// whole 83-byte layout when it is negative).
inline QByteArray PanelReply(const TMac& AMac, const QByteArray& AName, int ALength = -1)
{
    QByteArray bytes(83, '\0');
    bytes[0] = char(0xFF);
    for (int i = 0; i < 6; ++i)
        bytes[9 + i] = char(AMac[i]);
    bytes.replace(19, AName.size(), AName);
    bytes.truncate(19 + 64);
    return ALength < 0 ? bytes : bytes.left(ALength);
}

// A BOOTP request (RFC 951, 300 bytes): op 1, Ethernet, the MAC in chaddr at
// byte 28 and AServerName in sname at byte 44. ALength cuts the datagram.
inline QByteArray BootpRequest(const TMac& AMac, const QByteArray& AServerName, int ALength = -1)
{
    QByteArray bytes(300, '\0');
    bytes[0] = 1;  // BOOTREQUEST
    bytes[1] = 1;  // Ethernet
    bytes[2] = 6;  // hardware address length
    for (int i = 0; i < 6; ++i)
        bytes[28 + i] = char(AMac[i]);
    bytes.replace(44, AServerName.size(), AServerName);
    return ALength < 0 ? bytes : bytes.left(ALength);
}
