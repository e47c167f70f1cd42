#pragma once
// The panel's wake-up and address assignment: the magic packet that sends a
// panel into boot mode, and the BOOTP (RFC 951) exchange by which the panel
// in boot mode asks for its address.
#include "Net.h"

#include <array>
#include <optional>

namespace Zap {

using TMac = std::array<std::uint8_t, 6>;

// Six hexadecimal byte pairs, separated by ":" or "-" or not at all.
std::optional<TMac> ParseMac(const std::string& text);
// "00:1A:2B:3C:4D:5E"
std::string MacText(const TMac& mac);

// Six bytes 0xFF followed by the MAC address sixteen times.
Tool::TBytes MagicPacket(const TMac& mac);

constexpr std::uint16_t kBootpServerPort = 67;
constexpr std::uint16_t kBootpClientPort = 68;
constexpr std::uint16_t kWakePort = 9;

struct TBootpRequest {
    std::uint32_t Xid = 0;
    TIp4 ClientAddress = 0;  // ciaddr: set by a client that knows its address
    TMac Mac{};
};

// A BOOTP request of an Ethernet client; nullopt for anything else (short,
// a reply, another hardware type).
std::optional<TBootpRequest> ParseBootpRequest(const Tool::TBytes& bytes);

// The reply to the request: the client's address yiaddr, the server's
// address siaddr, and, when the request carries the vendor magic cookie of
// RFC 1497, the subnet mask option.
Tool::TBytes BootpReply(const Tool::TBytes& request, TIp4 yourAddress, TIp4 serverAddress, TIp4 netmask);

} // namespace Zap
