/*
 * Builds and reads the datagrams of the panel's wake-up and address assignment: MAC text in both
 * directions, the magic packet, and BOOTP requests and replies at fixed byte offsets. Every
 * multi-byte field goes through getLong or putLong in network (big-endian) order, so callers hold
 * addresses as plain host-order numbers. BootpReply relies on ParseBootpRequest having accepted
 * the same bytes first, because that check guarantees the request is long enough for the header
 * copy.
 */
#include "Bootp.h"

#include <algorithm>
#include <cstdio>

namespace Zap {

namespace {

// Offsets of the BOOTP message (RFC 951).
constexpr size_t kOp = 0, kHtype = 1, kHlen = 2, kXid = 4, kCiaddr = 12, kYiaddr = 16, kSiaddr = 20,
                 kChaddr = 28, kVend = 236;
constexpr size_t kMessageSize = 300;  // the fixed part and the 64-byte vendor area
constexpr std::uint8_t kRequest = 1, kReply = 2, kEthernet = 1;
constexpr std::uint8_t kCookie[4] = {99, 130, 83, 99};
constexpr std::uint8_t kOptionNetmask = 1, kOptionEnd = 255;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Most significant byte first; the caller ensures that at + 4 fits.
std::uint32_t getLong(const Tool::TBytes& bytes, size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
           | bytes[at + 3];
}

void putLong(Tool::TBytes& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// Needs at least 240 bytes, so a request with a short vendor area gets a reply without options.
bool hasCookie(const Tool::TBytes& bytes)
{
    return bytes.size() >= kVend + 4 && std::equal(kCookie, kCookie + 4, bytes.begin() + kVend);
}

} // namespace

std::optional<TMac> ParseMac(const std::string& text)
{
    TMac mac{};
    size_t at = 0;
    // Each separator is optional and checked on its own, so "00:1A-2B3C4D5E" is accepted too; a
    // separator after the last pair leaves text unread and fails the end check.
    for (size_t i = 0; i < mac.size(); ++i) {
        if (i > 0 && at < text.size() && (text[at] == ':' || text[at] == '-'))
            ++at;
        if (at + 2 > text.size() || hexDigit(text[at]) < 0 || hexDigit(text[at + 1]) < 0)
            return std::nullopt;
        mac[i] = std::uint8_t(hexDigit(text[at]) << 4 | hexDigit(text[at + 1]));
        at += 2;
    }
    if (at != text.size())
        return std::nullopt;
    return mac;
}

std::string MacText(const TMac& mac)
{
    // Seventeen characters and the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

Tool::TBytes MagicPacket(const TMac& mac)
{
    // 6 + 16 * 6 = 102 bytes in all.
    Tool::TBytes packet(6, 0xFF);
    for (int i = 0; i < 16; ++i)
        packet.insert(packet.end(), mac.begin(), mac.end());
    return packet;
}

std::optional<TBootpRequest> ParseBootpRequest(const Tool::TBytes& bytes)
{
    // At least the fixed part (236 bytes) is required, which also covers the hardware address at
    // 28 to 33 and the 44 bytes that BootpReply copies.
    if (bytes.size() < kVend || bytes[kOp] != kRequest || bytes[kHtype] != kEthernet || bytes[kHlen] != 6)
        return std::nullopt;
    TBootpRequest request;
    request.Xid = getLong(bytes, kXid);
    request.ClientAddress = getLong(bytes, kCiaddr);
    std::copy(bytes.begin() + kChaddr, bytes.begin() + kChaddr + 6, request.Mac.begin());
    return request;
}

Tool::TBytes BootpReply(const Tool::TBytes& request, TIp4 yourAddress, TIp4 serverAddress, TIp4 netmask)
{
    // The header up to the client's hardware address is the request's (xid,
    // flags, ciaddr, giaddr, chaddr); the names and the vendor area are ours.
    Tool::TBytes reply(request.begin(), request.begin() + kChaddr + 16);
    // The zero fill clears the server name, the file name and the vendor area beyond the 44 copied
    // bytes.
    reply.resize(kMessageSize, 0);
    reply[kOp] = kReply;
    putLong(reply, kYiaddr, yourAddress);
    putLong(reply, kSiaddr, serverAddress);
    if (hasCookie(request)) {
        std::copy(kCookie, kCookie + 4, reply.begin() + kVend);
        // The options follow the cookie: code 1, length 4, the mask at 242 to 245, then the end
        // option at 246, inside the 300 bytes.
        reply[kVend + 4] = kOptionNetmask;
        reply[kVend + 5] = 4;
        putLong(reply, kVend + 6, netmask);
        reply[kVend + 10] = kOptionEnd;
    }
    return reply;
}

} // namespace Zap
