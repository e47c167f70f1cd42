/*
 * Wraps the POSIX socket and interface calls that the downloads need. Addresses are in host byte
 * order outside this file; socketAddress, HostInterfaces and Receive convert at the system
 * boundary. Sockets are non-blocking and request packet info, so Receive never waits and reports
 * the arrival interface, WaitReadable is where callers block, and SendTo can pin a datagram to an
 * interface.
 */
#include "Net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Zap {

namespace {

// Must run right after the failing call, before anything else changes errno.
std::string systemReason()
{
    return std::strerror(errno);
}

sockaddr_in socketAddress(TIp4 address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

} // namespace

std::optional<TIp4> ParseIp4(const std::string& text)
{
    TIp4 value = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
        const size_t start = at;
        unsigned number = 0;
        while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9')
            number = number * 10 + unsigned(text[at++] - '0');
        if (at == start || number > 255)
            return std::nullopt;
        value = value << 8 | number;
    }
    if (at != text.size())
        return std::nullopt;
    return value;
}

std::string Ip4Text(TIp4 address)
{
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "."
           + std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

TIp4 TInterface::Broadcast() const
{
    if (Netmask == 0xFFFFFFFFu || Netmask == 0xFFFFFFFEu)
        return kLimitedBroadcast;
    return Address | ~Netmask;
}

std::vector<TInterface> HostInterfaces()
{
    std::vector<TInterface> result;
    ifaddrs* list = nullptr;
    // A failing getifaddrs gives an empty list, so hostInterface then finds no match.
    if (getifaddrs(&list) != 0)
        return result;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Only IPv4 entries with a netmask are kept; an interface with several IPv4 addresses
        // appears once for each.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        TInterface found;
        found.Name = entry->ifa_name;
        // if_nametoindex gives 0 on failure, the same value that means an unknown interface in
        // TDatagram.
        found.Index = int(if_nametoindex(entry->ifa_name));
        found.Address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        found.Netmask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        result.push_back(found);
    }
    freeifaddrs(list);
    return result;
}

// IP_PKTINFO makes the system attach the arrival interface to every received datagram; if the
// option fails, Receive reports interface 0.
TUdpSocket::TUdpSocket() : FFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
{
    if (FFd < 0)
        throw Tool::TToolError("download failed: cannot create a UDP socket: " + systemReason());
    const int on = 1;
    ::setsockopt(FFd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
}

TUdpSocket::~TUdpSocket()
{
    ::close(FFd);
}

void TUdpSocket::Bind(TIp4 address, std::uint16_t port, const std::string& what)
{
    const int on = 1;
    ::setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in sa = socketAddress(address, port);
    if (::bind(FFd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        throw Tool::TToolError("download failed: cannot " + what + " (" + Ip4Text(address) + " port "
                               + std::to_string(port) + "): " + systemReason());
}

void TUdpSocket::EnableBroadcast()
{
    const int on = 1;
    ::setsockopt(FFd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

void TUdpSocket::SendTo(TIp4 address, std::uint16_t port, const Tool::TBytes& bytes, const TInterface* via)
{
    sockaddr_in sa = socketAddress(address, port);
    iovec io{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_name = &sa;
    message.msg_namelen = sizeof sa;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (via) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // The index picks the outgoing interface and ipi_spec_dst the source address, which lets a
        // limited broadcast leave through the chosen interface.
        info.ipi_ifindex = via->Index;
        info.ipi_spec_dst.s_addr = htonl(via->Address);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    // A datagram that cannot leave (no route, a full buffer) is like one lost
    // on the wire: the time-outs resend it.
    while (::sendmsg(FFd, &message, 0) < 0 && errno == EINTR) {
    }
}

bool TUdpSocket::Receive(TDatagram& datagram) const
{
    // 65536 bytes hold any UDP datagram, so none is cut short.
    std::uint8_t buffer[65536];
    sockaddr_in from{};
    iovec io{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    // The kernel sets msg_controllen to what it filled, so the loop below sees only real headers.
    message.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = ::recvmsg(FFd, &message, 0);
    while (n < 0 && errno == EINTR);
    // Nothing waiting (EAGAIN) and any other error alike give false.
    if (n < 0)
        return false;
    datagram.From = ntohl(from.sin_addr.s_addr);
    datagram.Port = ntohs(from.sin_port);
    // Reset first, so a datagram without packet info does not keep the previous datagram's index.
    datagram.Interface = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.Interface = info.ipi_ifindex;
        }
    }
    datagram.Bytes.assign(buffer, buffer + n);
    return true;
}

int WaitReadable(const std::vector<const TUdpSocket*>& sockets, TClock::time_point deadline)
{
    std::vector<pollfd> fds;
    for (const TUdpSocket* socket : sockets)
        fds.push_back(pollfd{socket->Fd(), POLLIN, 0});
    for (;;) {
        // Recomputed on each pass, so an interrupted poll does not extend the deadline; less than
        // a millisecond left counts as reached.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return -1;
        const int ready = ::poll(fds.data(), fds.size(), int(left));
        if (ready < 0 && errno != EINTR)
            throw Tool::TToolError(std::string("download failed: waiting for the network: ") + systemReason());
        // The first readable socket in the list wins, so the caller's first socket is served
        // before the others.
        for (size_t i = 0; ready > 0 && i < fds.size(); ++i)
            if (fds[i].revents & POLLIN)
                return int(i);
    }
}

} // namespace Zap
