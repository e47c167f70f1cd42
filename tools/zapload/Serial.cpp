/*
 * Opens a serial device in raw mode, 8 data bits, one stop bit, no parity and no flow control, and
 * moves bytes over it without blocking, polling for room or data. Write returns once every byte is
 * written; ReadByte returns one byte or -1 at a deadline; both throw TToolError on real device
 * errors.
 */
#include "Serial.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Zap {

namespace {

speed_t speedOf(int baud)
{
    static const struct {
        int Baud;
        speed_t Speed;
    } speeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& entry : speeds)
        if (entry.Baud == baud)
            return entry.Speed;
    throw Tool::TToolError("error: unsupported baud rate " + std::to_string(baud)
                               + " (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600)",
                           Tool::kExitUsage);
}

} // namespace

std::string SerialDevicePath(const std::string& port)
{
    // "COM" or "com" with 1 to 4 digits; the length limit keeps stoi in range. "COM3" gives
    // /dev/ttyS2; "COM0" and "Com1" fall through to the /dev lookup.
    if (port.size() > 3 && (port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "com") == 0)
        && port.find_first_not_of("0123456789", 3) == std::string::npos && port.size() < 8) {
        const int number = std::stoi(port.substr(3));
        if (number >= 1)
            return "/dev/ttyS" + std::to_string(number - 1);
    }
    if (port.find('/') == std::string::npos)
        return "/dev/" + port;
    return port;
}

TSerialPort::TSerialPort(const std::string& device, int baud) : FDevice(device)
{
    const speed_t speed = speedOf(baud);
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK makes every later
    // read and write return at once.
    FFd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (FFd < 0)
        throw Tool::TToolError("download failed: cannot open the serial port " + device + ": " + std::strerror(errno));
    termios modes{};
    if (::tcgetattr(FFd, &modes) != 0) {
        // Taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        ::close(FFd);
        throw Tool::TToolError("download failed: " + device + " is not a serial port: " + reason);
    }
    ::cfmakeraw(&modes);
    modes.c_cflag |= CLOCAL | CREAD;
    modes.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
    ::cfsetispeed(&modes, speed);
    ::cfsetospeed(&modes, speed);
    ::tcsetattr(FFd, TCSANOW, &modes);
}

TSerialPort::~TSerialPort()
{
    ::close(FFd);
}

void TSerialPort::Write(const Tool::TBytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        // A zero result or EAGAIN means no room yet: wait up to 100 ms for it and try again.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw Tool::TToolError("download failed: cannot write to the serial port " + FDevice + ": "
                                   + std::strerror(errno));
        pollfd fd{FFd, POLLOUT, 0};
        ::poll(&fd, 1, 100);
    }
}

int TSerialPort::ReadByte(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        std::uint8_t byte;
        // A byte already waiting is returned even after the deadline, since the deadline is
        // checked only when a read found nothing.
        const ssize_t n = ::read(FFd, &byte, 1);
        if (n == 1)
            return byte;
        // EIO is treated like no data yet and waited out until the deadline.
        if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
            throw Tool::TToolError("download failed: cannot read from the serial port " + FDevice + ": "
                                   + std::strerror(errno));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                 - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd fd{FFd, POLLIN, 0};
        // A pseudo-terminal whose other side is closed reports a hang-up at
        // once: wait in short steps instead of spinning.
        if (::poll(&fd, 1, int(left.count())) > 0 && (fd.revents & POLLIN) == 0)
            ::usleep(20000);
    }
}

// tcflush with TCIFLUSH drops what was received but not read.
void TSerialPort::DiscardInput()
{
    ::tcflush(FFd, TCIFLUSH);
}

} // namespace Zap
