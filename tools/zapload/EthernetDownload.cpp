/*
 * Drives a download over Ethernet. It checks the addresses, picks the host interface, can wake the
 * panel with magic packets while a BOOTP server waits for its request, and then writes the image
 * with a TFTP writer. The BOOTP server is created before the first magic packet, so port 67 is
 * already open when the panel asks. It stays alive during the transfer as a side socket of the
 * TFTP writer, which keeps answering the panel's BOOTP requests.
 */
#include "EthernetDownload.h"

#include "Bootp.h"
#include "Tftp.h"

#include <cstdio>
#include <memory>

namespace Zap {

namespace {

TIp4 addressOption(const std::string& option, const std::string& text)
{
    const std::optional<TIp4> address = ParseIp4(text);
    // The any address and the limited broadcast parse as addresses but name no single panel or
    // host, so they are refused as usage errors.
    if (!address || *address == kAnyAddress || *address == kLimitedBroadcast)
        throw Tool::TToolError("error: " + option + " needs an IPv4 address such as 192.168.1.20, not \"" + text
                                   + "\"",
                               Tool::kExitUsage);
    return *address;
}

// The host's interface for the download: the one with the address given by
// -e, or else the one whose subnet holds the panel's address.
TInterface hostInterface(const TZapOptions& options, TIp4 panel)
{
    const std::vector<TInterface> interfaces = HostInterfaces();
    if (!options.HostIp.empty()) {
        const TIp4 host = addressOption("-e", options.HostIp);
        for (const TInterface& candidate : interfaces)
            if (candidate.Address == host)
                return candidate;
        throw Tool::TToolError("error: the host address " + options.HostIp
                               + " is not an address of this computer (check the host IP in Setup Device)");
    }
    for (const TInterface& candidate : interfaces)
        if (candidate.OnSubnet(panel))
            return candidate;
    throw Tool::TToolError("error: no network interface of this computer is on the subnet of " + Ip4Text(panel)
                           + "; give the host address with -e");
}

// Answers the panel's BOOTP requests with its address; everything else on
// port 67 (other clients, other interfaces, malformed datagrams) is ignored.
class TBootpServer {
public:
    // Bound to the any address on port 67 so that broadcast requests arrive; broadcast is enabled
    // so the reply may go to 255.255.255.255.
    TBootpServer(const TInterface& host, TIp4 panel, const TMac& mac)
        : FHost(host), FPanel(panel), FMac(mac)
    {
        FSocket.EnableBroadcast();
        FSocket.Bind(kAnyAddress, kBootpServerPort, "listen for the panel's BOOTP request");
    }
    const TUdpSocket& Socket() const { return FSocket; }
    bool Answered() const { return FAnswered; }

    void Handle(const TDatagram& datagram)
    {
        const std::optional<TBootpRequest> request = ParseBootpRequest(datagram.Bytes);
        // Interface 0 means the arrival interface is unknown (no packet info) and is accepted
        // rather than dropped; another MAC or a source port other than 68 gets no answer.
        if (!request || request->Mac != FMac || datagram.Port != kBootpClientPort
            || (datagram.Interface != 0 && datagram.Interface != FHost.Index))
            return;
        const Tool::TBytes reply = BootpReply(datagram.Bytes, FPanel, FHost.Address, FHost.Netmask);
        // A client without an address cannot be reached by a unicast (no ARP
        // answer): it gets the limited broadcast on the host's interface. A
        // unicast goes to the panel's own address only, whatever the request
        // claims.
        const TIp4 to = request->ClientAddress == FPanel ? FPanel : kLimitedBroadcast;
        FSocket.SendTo(to, kBootpClientPort, reply, &FHost);
        // Stays true once set; wakePanel only reads it after draining the socket.
        FAnswered = true;
    }
    std::string AnsweredLine() const
    {
        return "BOOTP request from " + MacText(FMac) + " answered with " + Ip4Text(FPanel);
    }

    // Drains the socket, answering what is the panel's.
    void HandleWaiting()
    {
        TDatagram datagram;
        while (FSocket.Receive(datagram))
            Handle(datagram);
    }

private:
    TUdpSocket FSocket;
    TInterface FHost;
    TIp4 FPanel;
    TMac FMac;
    bool FAnswered = false;
};

// Sends magic packets until the panel's BOOTP request came and was answered.
void wakePanel(TBootpServer& bootp, const TInterface& host, const TMac& mac, const TZapOptions& options,
               TProgress& progress)
{
    // A separate socket on the host's address and an ephemeral port, so the magic packet leaves
    // with that source and port 67 stays free for BOOTP.
    TUdpSocket wake;
    wake.EnableBroadcast();
    wake.Bind(host.Address, 0, "send the magic packet");
    const Tool::TBytes packet = MagicPacket(mac);
    progress.Line("Magic packet to " + MacText(mac) + " sent to " + Ip4Text(host.Broadcast()) + " port "
                  + std::to_string(kWakePort));
    // resends counts the packets after the first, so WakeRetries resends make WakeRetries + 1
    // packets before giving up.
    for (int resends = 0;; ++resends) {
        if (resends > options.WakeRetries)
            throw Tool::TToolError("download failed: no BOOTP request from the panel " + MacText(mac) + " after "
                                   + std::to_string(options.WakeRetries)
                                   + " resent magic packets (is the panel connected and switched on?)");
        if (resends > 0)
            progress.Line("Resend Magic Packet for BOOTP " + std::to_string(resends) + " times");
        wake.SendTo(host.Broadcast(), kWakePort, packet, &host);
        const auto deadline = TClock::now() + std::chrono::milliseconds(options.WakeIntervalMs);
        // With one socket WaitReadable returns 0 when it is readable and -1 at the deadline; a
        // datagram that is not the panel's request keeps waiting until the same deadline instead
        // of resending early.
        while (WaitReadable({&bootp.Socket()}, deadline) == 0) {
            bootp.HandleWaiting();
            if (bootp.Answered()) {
                progress.Line(bootp.AnsweredLine());
                return;
            }
        }
    }
}

} // namespace

void DownloadOverEthernet(const TZapOptions& options, const Tool::TBytes& image, TProgress& progress)
{
    const TIp4 panel = addressOption("-i", options.PanelIp);
    const TInterface host = hostInterface(options, panel);
    TTftpSettings settings;
    settings.Server = panel;
    settings.Port = std::uint16_t(options.TftpPort);
    settings.RemoteName = options.RemoteName.empty() ? FileNameOf(options.Image) : options.RemoteName;
    settings.BlockSize = options.BlockSize;
    // Negative values stand for not given: 1000 ms and 8 resends are used then.
    settings.TimeoutMs = options.TimeoutMs >= 0 ? options.TimeoutMs : 1000;
    settings.Retries = options.Retries >= 0 ? options.Retries : 8;

    std::unique_ptr<TBootpServer> bootp;
    if (options.Wake) {
        const std::optional<TMac> mac = ParseMac(options.Mac);
        if (!mac)
            throw Tool::TToolError("error: -m needs the panel's MAC address as six hexadecimal byte pairs such as "
                                   "00:1A:2B:3C:4D:5E, not \"" + options.Mac + "\"",
                                   Tool::kExitUsage);
        bootp = std::make_unique<TBootpServer>(host, panel, *mac);
        wakePanel(*bootp, host, *mac, options, progress);
    }
    TUdpSocket tftp;
    // Without -e the system picks the source address by route; with -e the socket is tied to the
    // chosen address.
    tftp.Bind(options.HostIp.empty() ? kAnyAddress : host.Address, 0, "open the TFTP client's port");
    std::vector<TSideSocket> side;
    if (bootp)
        side.push_back({&bootp->Socket(), [&bootp](const TDatagram& d) { bootp->Handle(d); }});
    // The time covers the TFTP transfer only, not the wake-up.
    const auto started = TClock::now();
    TTftpWriter(tftp, settings, progress, side).Send(image);
    const double seconds = std::chrono::duration<double>(TClock::now() - started).count();
    char summary[96];
    std::snprintf(summary, sizeof summary, "Download finished: %zu bytes in %.1f s", image.size(), seconds);
    progress.Line(summary);
}

} // namespace Zap
