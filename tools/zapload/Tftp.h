#pragma once
// The TFTP write of the image to the panel: RFC 1350 in octet mode, with the
// block size option of RFC 2348 (falling back to 512-byte blocks when the
// server ignores it) and the transfer size option of RFC 2349.
#include "Net.h"
#include "Progress.h"

#include <functional>

namespace Zap {

constexpr std::uint16_t kTftpPort = 69;
constexpr int kTftpDefaultBlockSize = 512;

struct TTftpSettings {
    TIp4 Server = 0;
    std::uint16_t Port = kTftpPort;
    std::string RemoteName;
    int BlockSize = 1428;  // asked for; 0: no options, plain 512-byte blocks
    int TimeoutMs = 1000;
    int Retries = 8;  // resends of one packet before the transfer fails
};

// A socket to watch while the transfer waits, with what to do with its
// datagrams (the BOOTP server goes on answering a panel that repeats its
// request).
struct TSideSocket {
    const TUdpSocket* Socket;
    std::function<void(const TDatagram&)> Handle;
};

class TTftpWriter {
public:
    TTftpWriter(TUdpSocket& socket, const TTftpSettings& settings, TProgress& progress,
                std::vector<TSideSocket> side = {});
    // Writes the image; throws TToolError ("download failed: ...") when the
    // server refuses or stays silent.
    void Send(const Tool::TBytes& image);

private:
    // Sends the packet and waits for an answer from the server that
    // "accept" takes; resends it on each time-out, naming it in the resend
    // line. An ERROR packet ends the transfer.
    using TAccept = std::function<bool(const Tool::TBytes&)>;
    Tool::TBytes exchange(const Tool::TBytes& packet, const TAccept& accept, const std::string& resendLine);
    bool fromServer(const TDatagram& datagram) const;
    void rejectOtherTransfer(const TDatagram& datagram);
    void handleSide(int which);
    int negotiate(std::uint64_t imageSize);
    void sendBlocks(const Tool::TBytes& image, int blockSize);
    [[noreturn]] void refuse(const std::string& reason);

    TUdpSocket& FSocket;
    TTftpSettings FSettings;
    TProgress& FProgress;
    std::vector<TSideSocket> FSide;
    std::uint16_t FServerPort = 0;  // the server's transfer port, once it answered
};

} // namespace Zap
