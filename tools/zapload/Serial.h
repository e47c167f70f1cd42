#pragma once
// A serial line in raw mode at a given speed, read byte by byte with a
// deadline.
#include "ToolSupport.h"

#include <chrono>
#include <string>

namespace Zap {

// The device behind a port argument: "COMn" is /dev/ttyS(n-1), the
// conventional numbering of the first serial ports; a name without a folder
// ("ttyUSB0") is looked for in /dev; anything else is a path.
std::string SerialDevicePath(const std::string& port);

class TSerialPort {
public:
    // Throws TToolError for an unknown speed or a device that cannot be
    // opened or set up.
    TSerialPort(const std::string& device, int baud);
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    void Write(const Tool::TBytes& bytes);
    // The next byte, or -1 when none came before the deadline.
    int ReadByte(std::chrono::steady_clock::time_point deadline);
    // Drops what the other side sent and nobody read yet.
    void DiscardInput();

private:
    std::string FDevice;
    int FFd;
};

} // namespace Zap
