#pragma once
// IPv4 addresses, the host's interfaces and a small UDP socket over the POSIX
// calls.
#include "ToolSupport.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zap {

using TIp4 = std::uint32_t;  // host byte order
using TClock = std::chrono::steady_clock;

constexpr TIp4 kAnyAddress = 0;
constexpr TIp4 kLimitedBroadcast = 0xFFFFFFFFu;

// Four dot-separated decimal numbers from 0 to 255; nothing else.
std::optional<TIp4> ParseIp4(const std::string& text);
std::string Ip4Text(TIp4 address);

// One IPv4 address of the host with its interface.
struct TInterface {
    std::string Name;
    int Index = 0;
    TIp4 Address = 0;
    TIp4 Netmask = 0;
    // The subnet's broadcast address (the limited broadcast on a /31 or /32
    // link, which has no subnet broadcast).
    TIp4 Broadcast() const;
    bool OnSubnet(TIp4 other) const { return (other & Netmask) == (Address & Netmask); }
};
std::vector<TInterface> HostInterfaces();

struct TDatagram {
    TIp4 From = 0;
    std::uint16_t Port = 0;
    int Interface = 0;  // index of the interface it arrived on
    Tool::TBytes Bytes;
};

class TUdpSocket {
public:
    TUdpSocket();
    ~TUdpSocket();
    TUdpSocket(const TUdpSocket&) = delete;
    TUdpSocket& operator=(const TUdpSocket&) = delete;

    // Throws TToolError with "what" and the system's reason.
    void Bind(TIp4 address, std::uint16_t port, const std::string& what);
    void EnableBroadcast();
    // via: send out of that interface with its address as the source (needed
    // for the limited broadcast, which has no route of its own).
    void SendTo(TIp4 address, std::uint16_t port, const Tool::TBytes& bytes, const TInterface* via = nullptr);
    // A waiting datagram, without blocking; false when none is there.
    bool Receive(TDatagram& datagram) const;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Waits until one of the sockets has a datagram or the deadline passes;
// returns the socket's position, or -1 at the deadline.
int WaitReadable(const std::vector<const TUdpSocket*>& sockets, TClock::time_point deadline);

} // namespace Zap
