#pragma once
// The YMODEM batch sender (1024-byte blocks, CRC-16): one file, then the
// empty header that ends the batch, as standard receivers expect.
#include "Progress.h"
#include "Serial.h"

#include <cstdint>

namespace Zap {

// CRC-16 of XMODEM (polynomial 0x1021, start value 0).
std::uint16_t Crc16(const std::uint8_t* data, size_t size);

struct TYmodemSettings {
    int TimeoutMs = 10000;  // the wait for each answer of the receiver
    int Retries = 10;       // resends of one block before the transfer fails
};

class TYmodemSender {
public:
    TYmodemSender(TSerialPort& port, const TYmodemSettings& settings, TProgress& progress);
    // Sends the file under the name (without folders); throws TToolError
    // ("download failed: ...") when the receiver cancels or stays silent.
    void Send(const std::string& name, const Tool::TBytes& bytes);

private:
    void awaitStart(const std::string& waitingFor);
    void settle();
    void sendBlock(std::uint8_t number, const Tool::TBytes& payload);
    void sendEnd();
    void finishBatch();
    static Tool::TBytes block(std::uint8_t number, const Tool::TBytes& payload);
    // The receiver's next answer among ACK, NAK, CAN CAN; -1 at the deadline.
    int answer(std::chrono::steady_clock::time_point deadline);

    TSerialPort& FPort;
    TYmodemSettings FSettings;
    TProgress& FProgress;
};

} // namespace Zap
