#include "Ymodem.h"

#include <algorithm>

namespace Zap {

namespace {

enum : std::uint8_t { SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, CRC = 'C', SUB = 0x1A };
constexpr size_t kShortBlock = 128, kLongBlock = 1024;
constexpr int kSettleMs = 100, kEndWaitMs = 3000;

std::chrono::steady_clock::time_point after(int ms)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Block 0: the name, a zero, the size in decimal and a zero; receivers cut
// the padding of the last block at that size.
Tool::TBytes headerBlock(const std::string& name, size_t size)
{
    Tool::TBytes payload(name.begin(), name.end());
    payload.push_back(0);
    const std::string sizeText = std::to_string(size);
    payload.insert(payload.end(), sizeText.begin(), sizeText.end());
    payload.push_back(0);
    return payload;
}

} // namespace

std::uint16_t Crc16(const std::uint8_t* data, size_t size)
{
    std::uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= std::uint16_t(data[i] << 8);
        for (int k = 0; k < 8; ++k)
            crc = crc & 0x8000 ? std::uint16_t(crc << 1 ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

TYmodemSender::TYmodemSender(TSerialPort& port, const TYmodemSettings& settings, TProgress& progress)
    : FPort(port), FSettings(settings), FProgress(progress)
{
}

void TYmodemSender::Send(const std::string& name, const Tool::TBytes& bytes)
{
    FProgress.Restart();
    awaitStart("the receiver");
    sendBlock(0, headerBlock(name, bytes.size()));
    awaitStart("the receiver's request for data");
    FProgress.Line("YMODEM data downloading...");
    std::uint8_t number = 1;
    for (size_t sent = 0; sent < bytes.size(); ++number) {
        const size_t length = std::min(kLongBlock, bytes.size() - sent);
        sendBlock(number, Tool::TBytes(bytes.begin() + long(sent), bytes.begin() + long(sent + length)));
        sent += length;
        FProgress.Count(sent, bytes.size());
    }
    sendEnd();
    finishBatch();
}

void TYmodemSender::finishBatch()
{
    // The file is complete once its end was acknowledged. The empty header
    // that closes the batch goes out once if the receiver asks for the next
    // file; some receivers quit without acknowledging it, which is no fault.
    const int asked = FPort.ReadByte(after(FSettings.TimeoutMs));
    if (asked != CRC)
        return;
    settle();
    FPort.Write(block(0, Tool::TBytes()));
    answer(after(FSettings.TimeoutMs));
}

void TYmodemSender::awaitStart(const std::string& waitingFor)
{
    // The receiver asks with "C" (CRC mode) and repeats it while it waits.
    const auto deadline = after(FSettings.TimeoutMs * (FSettings.Retries + 1));
    for (;;) {
        const int byte = FPort.ReadByte(deadline);
        if (byte == CRC) {
            settle();
            return;
        }
        if (byte < 0)
            throw Tool::TToolError("download failed: no answer from " + waitingFor + " on the serial port");
        if (byte == CAN && FPort.ReadByte(after(1000)) == CAN)
            throw Tool::TToolError("download failed: the receiver cancelled the transfer");
    }
}

void TYmodemSender::settle()
{
    // A receiver may clear its input right after it asked (and may ask more
    // than once): a block sent at once would be lost. Wait until the line
    // has been quiet for a moment.
    while (FPort.ReadByte(after(kSettleMs)) >= 0) {
    }
}

int TYmodemSender::answer(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const int byte = FPort.ReadByte(deadline);
        if (byte < 0 || byte == ACK || byte == NAK)
            return byte;
        if (byte == CAN && FPort.ReadByte(after(1000)) == CAN)
            return CAN;
    }
}

Tool::TBytes TYmodemSender::block(std::uint8_t number, const Tool::TBytes& payload)
{
    // 128-byte blocks for the header and for a short last piece, 1024 bytes
    // otherwise; the rest of a block is padding (zeros in a header, SUB in data).
    const bool header = number == 0;
    const size_t size = payload.size() <= kShortBlock ? kShortBlock : kLongBlock;
    Tool::TBytes bytes(3 + size + 2, header ? 0 : SUB);
    bytes[0] = size == kShortBlock ? SOH : STX;
    bytes[1] = number;
    bytes[2] = std::uint8_t(~number);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 3);
    const std::uint16_t crc = Crc16(bytes.data() + 3, size);
    bytes[3 + size] = std::uint8_t(crc >> 8);
    bytes[4 + size] = std::uint8_t(crc);
    return bytes;
}

void TYmodemSender::sendBlock(std::uint8_t number, const Tool::TBytes& payload)
{
    const Tool::TBytes packet = block(number, payload);
    for (int resends = 0;; ++resends) {
        if (resends > FSettings.Retries)
            throw Tool::TToolError("download failed: the receiver did not acknowledge block "
                                   + std::to_string(number) + " after " + std::to_string(FSettings.Retries)
                                   + " resends");
        if (resends > 0)
            FProgress.Line("Resend the most recent YMODEM block " + std::to_string(resends) + " times");
        FPort.Write(packet);
        const int reply = answer(after(FSettings.TimeoutMs));
        if (reply == ACK)
            return;
        if (reply == CAN)
            throw Tool::TToolError("download failed: the receiver cancelled the transfer");
    }
}

void TYmodemSender::sendEnd()
{
    // The receiver answers the first EOT with NAK or ACK; a NAK gets a second
    // one. Receivers take their time to be sure that the EOT stands alone, and
    // an EOT repeated too early spoils that: the wait is never short.
    const int waitMs = std::max(FSettings.TimeoutMs, kEndWaitMs);
    for (int resends = 0; resends <= FSettings.Retries; ++resends) {
        FPort.Write(Tool::TBytes{EOT});
        const int reply = answer(after(waitMs));
        if (reply == ACK)
            return;
        if (reply == CAN)
            throw Tool::TToolError("download failed: the receiver cancelled the transfer");
    }
    throw Tool::TToolError("download failed: the receiver did not acknowledge the end of the file");
}

} // namespace Zap
