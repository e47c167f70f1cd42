/*
 * Writes an image to a TFTP server (RFC 1350) with the block size and transfer size options (RFC
 * 2347 to 2349). Send resets the transfer state; negotiate sends the write request and reads the
 * answer, and sendBlocks sends the data block by block. Both go through exchange, which resends on
 * time-out, serves the side sockets while it waits, and learns the server's transfer port from the
 * first accepted answer. FServerPort is zero until then and afterwards the only server port
 * listened to and sent to.
 */
#include "Tftp.h"

#include <algorithm>
#include <cctype>

namespace Zap {

namespace {

// Opcode 6 is the option acknowledgement of RFC 2347.
enum : std::uint16_t { opWrq = 2, opData = 3, opAck = 4, opError = 5, opOack = 6 };
// Error 5 is an unknown transfer ID, error 8 a refusal of options.
constexpr std::uint16_t kErrorUnknownTransfer = 5, kErrorBadOption = 8;
constexpr int kMinBlockSize = 8, kMaxBlockSize = 65464;

std::uint16_t getShort(const Tool::TBytes& bytes, size_t at)
{
    return std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

void putShort(Tool::TBytes& bytes, std::uint16_t value)
{
    bytes.push_back(std::uint8_t(value >> 8));
    bytes.push_back(std::uint8_t(value));
}

void putText(Tool::TBytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

std::uint16_t opcodeOf(const Tool::TBytes& bytes)
{
    return bytes.size() >= 2 ? getShort(bytes, 0) : 0;
}

// No options when blockSize is 0; otherwise, e.g. "a.bin", 1024, 5000 gives 00 02 "a.bin" 0
// "octet" 0 "blksize" 0 "1024" 0 "tsize" 0 "5000" 0. For a write, tsize is the size about to be
// sent.
Tool::TBytes writeRequest(const std::string& name, int blockSize, std::uint64_t size)
{
    Tool::TBytes packet;
    putShort(packet, opWrq);
    putText(packet, name);
    putText(packet, "octet");
    if (blockSize > 0) {
        putText(packet, "blksize");
        putText(packet, std::to_string(blockSize));
        putText(packet, "tsize");
        putText(packet, std::to_string(size));
    }
    return packet;
}

Tool::TBytes errorPacket(std::uint16_t code, const std::string& message)
{
    Tool::TBytes packet;
    putShort(packet, opError);
    putShort(packet, code);
    putText(packet, message);
    return packet;
}

bool isAck(const Tool::TBytes& bytes, std::uint16_t block)
{
    return bytes.size() >= 4 && opcodeOf(bytes) == opAck && getShort(bytes, 2) == block;
}

// The zero-terminated texts of a packet from the offset on; a last text
// without its zero still counts.
std::vector<std::string> textsOf(const Tool::TBytes& bytes, size_t at)
{
    std::vector<std::string> texts;
    // "a\0b" gives "a" and "b"; "a\0\0" gives "a" and an empty text.
    while (at < bytes.size()) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != 0)
            ++end;
        texts.emplace_back(bytes.begin() + at, bytes.begin() + end);
        at = end + 1;
    }
    return texts;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A whole decimal number within the limits, or -1.
long decimal(const std::string& text, long low, long high)
{
    // At most nine digits, so stol cannot overflow; signs, spaces and an empty text are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long value = std::stol(text);
    return value >= low && value <= high ? value : -1;
}

// The block size that the option acknowledgement grants, or an explanation of
// what is wrong with it.
struct TGrant {
    int BlockSize = kTftpDefaultBlockSize;
    std::string Problem;
};

TGrant readOack(const Tool::TBytes& bytes, int asked)
{
    TGrant grant;
    const std::vector<std::string> texts = textsOf(bytes, 2);
    if (texts.size() % 2 != 0)
        return {0, "an option without a value"};
    for (size_t i = 0; i < texts.size(); i += 2) {
        const std::string name = lower(texts[i]);
        if (name == "blksize") {
            // The server may keep or lower the block size asked for, never raise it or go below 8.
            // Names match regardless of case; tsize is accepted with any value.
            grant.BlockSize = int(decimal(texts[i + 1], kMinBlockSize, asked));
            if (grant.BlockSize < 0)
                return {0, "block size " + texts[i + 1] + " outside 8 to " + std::to_string(asked)};
        } else if (name != "tsize") {
            return {0, "an option that was not asked for"};
        }
    }
    // Without blksize in the acknowledgement the default block size stays.
    return grant;
}

} // namespace

TTftpWriter::TTftpWriter(TUdpSocket& socket, const TTftpSettings& settings, TProgress& progress,
                         std::vector<TSideSocket> side)
    : FSocket(socket), FSettings(settings), FProgress(progress), FSide(std::move(side))
{
}

void TTftpWriter::Send(const Tool::TBytes& image)
{
    // A fresh transfer: the first answer sets the server's port again, and the progress count
    // prints its first value.
    FServerPort = 0;
    FProgress.Restart();
    const int blockSize = negotiate(image.size());
    FProgress.Line("TFTP data downloading...");
    FProgress.Line("TFTP block size " + std::to_string(blockSize) + " bytes");
    sendBlocks(image, blockSize);
}

void TTftpWriter::refuse(const std::string& reason)
{
    throw Tool::TToolError("download failed: " + reason);
}

// The server's refusal: an ERROR packet, with its code kept so that a refused
// option can be told apart.
class TServerRefusal : public Tool::TToolError {
public:
    TServerRefusal(std::uint16_t code, const std::string& message)
        : Tool::TToolError("download failed: the panel's TFTP server answered with error " + std::to_string(code)
                           + ": " + message),
          FCode(code)
    {
    }
    std::uint16_t Code() const { return FCode; }

private:
    std::uint16_t FCode;
};

bool TTftpWriter::fromServer(const TDatagram& datagram) const
{
    // Before the server answered, its first datagram names the transfer port.
    return datagram.From == FSettings.Server && (FServerPort == 0 || datagram.Port == FServerPort);
}

// ERROR packets get no ERROR back, so the two sides cannot keep answering each other's errors.
void TTftpWriter::rejectOtherTransfer(const TDatagram& datagram)
{
    // A repeated write request may have started a second transfer on the
    // panel (from another port), which would open the file again: tell it,
    // as RFC 1350 asks, that its transfer is unknown. Datagrams from other
    // hosts are not answered at all.
    if (datagram.From == FSettings.Server && FServerPort != 0 && opcodeOf(datagram.Bytes) != opError)
        FSocket.SendTo(datagram.From, datagram.Port, errorPacket(kErrorUnknownTransfer, "Unknown transfer ID"));
}

void TTftpWriter::handleSide(int which)
{
    TDatagram datagram;
    while (FSide[which].Socket->Receive(datagram))
        FSide[which].Handle(datagram);
}

Tool::TBytes TTftpWriter::exchange(const Tool::TBytes& packet, const TAccept& accept, const std::string& resendLine)
{
    // The main socket is at position 0 and side socket i at i + 1, hence ready - 1 for handleSide.
    std::vector<const TUdpSocket*> sockets{&FSocket};
    for (const TSideSocket& side : FSide)
        sockets.push_back(side.Socket);
    // Until the server's port is known, packets (the write request) go to the configured port.
    const std::uint16_t sendPort = FServerPort != 0 ? FServerPort : FSettings.Port;
    FSocket.SendTo(FSettings.Server, sendPort, packet);
    // Only a resend resets the deadline; datagrams that are not accepted, such as a repeated ACK
    // of an earlier block, are dropped without a resend.
    auto deadline = TClock::now() + std::chrono::milliseconds(FSettings.TimeoutMs);
    for (int resends = 0;;) {
        const int ready = WaitReadable(sockets, deadline);
        if (ready < 0) {
            // Retries + 1 sends in all; e.g. 8 resends at 1000 ms give up after about nine seconds
            // without an answer.
            if (++resends > FSettings.Retries)
                refuse("no answer from the panel's TFTP server at " + Ip4Text(FSettings.Server) + " after "
                       + std::to_string(FSettings.Retries) + " resends");
            FProgress.Line(resendLine + " " + std::to_string(resends) + " times");
            FSocket.SendTo(FSettings.Server, sendPort, packet);
            deadline = TClock::now() + std::chrono::milliseconds(FSettings.TimeoutMs);
            continue;
        }
        if (ready > 0) {
            handleSide(ready - 1);
            continue;
        }
        TDatagram datagram;
        while (FSocket.Receive(datagram)) {
            if (!fromServer(datagram)) {
                rejectOtherTransfer(datagram);
                continue;
            }
            // An ERROR shorter than four bytes carries no code and goes to accept, which refuses
            // it.
            if (opcodeOf(datagram.Bytes) == opError && datagram.Bytes.size() >= 4) {
                const std::vector<std::string> texts = textsOf(datagram.Bytes, 4);
                throw TServerRefusal(getShort(datagram.Bytes, 2), texts.empty() ? std::string() : texts[0]);
            }
            if (accept(datagram.Bytes)) {
                // For the answer to the write request this is the server's transfer port; later
                // fromServer admits only that port, so it stays the same.
                FServerPort = datagram.Port;
                return datagram.Bytes;
            }
        }
    }
}

int TTftpWriter::negotiate(std::uint64_t imageSize)
{
    const std::string resendLine = "Resend the TFTP write request";
    // An OACK when the server takes options, ACK 0 when it ignores them.
    const auto answersRequest = [](const Tool::TBytes& bytes) {
        return opcodeOf(bytes) == opOack || isAck(bytes, 0);
    };
    Tool::TBytes answer;
    try {
        answer = exchange(writeRequest(FSettings.RemoteName, FSettings.BlockSize, imageSize), answersRequest,
                          resendLine);
    } catch (const TServerRefusal& e) {
        // A server that refuses options altogether (error 8) gets the plain
        // request.
        if (FSettings.BlockSize == 0 || e.Code() != kErrorBadOption)
            throw;
        // The ERROR did not set FServerPort, so the plain request goes to the configured port
        // again.
        answer = exchange(writeRequest(FSettings.RemoteName, 0, imageSize), answersRequest, resendLine);
    }
    if (opcodeOf(answer) != opOack)
        return kTftpDefaultBlockSize;
    const TGrant grant = readOack(answer, FSettings.BlockSize > 0 ? FSettings.BlockSize : kTftpDefaultBlockSize);
    if (!grant.Problem.empty()) {
        // The server gets error 8 on its transfer port before the download is given up.
        FSocket.SendTo(FSettings.Server, FServerPort, errorPacket(kErrorBadOption, "Bad option acknowledgement"));
        refuse("the panel's TFTP server acknowledged " + grant.Problem);
    }
    return grant.BlockSize;
}

void TTftpWriter::sendBlocks(const Tool::TBytes& image, int blockSize)
{
    const std::uint64_t total = image.size();
    std::uint64_t sent = 0;
    // Block numbers run 1, 2, ... 65535, 0, 1, ...: images larger than 65535
    // blocks roll over, as common servers accept. The last block is shorter
    // than the block size, empty when the image fills whole blocks.
    for (std::uint16_t block = 1;; ++block) {
        // E.g. 1000 bytes at block size 512: block 1 holds 512, block 2 holds 488 and ends the
        // transfer; an empty image is one empty block 1.
        const size_t length = size_t(std::min<std::uint64_t>(blockSize, total - sent));
        // The zero fill supplies the opcode's high byte; the data follows the four header bytes.
        Tool::TBytes packet(4 + length);
        packet[1] = opData;
        packet[2] = std::uint8_t(block >> 8);
        packet[3] = std::uint8_t(block);
        std::copy_n(image.begin() + long(sent), length, packet.begin() + 4);
        exchange(packet, [block](const Tool::TBytes& bytes) { return isAck(bytes, block); },
                 "Resend the most recent TFTP data packet");
        sent += length;
        // Counted only once the block is acknowledged.
        FProgress.Count(sent, total);
        if (int(length) < blockSize)
            return;
    }
}

} // namespace Zap
