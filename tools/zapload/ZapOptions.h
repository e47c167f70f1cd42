#pragma once
// zapload's command line.
#include <string>
#include <vector>

namespace Zap {

struct TZapOptions {
    std::string Image;
    // Ethernet
    std::string HostIp;   // -e: the host's address on the panel's network (may be empty)
    std::string PanelIp;  // -i
    std::string Mac;      // -m
    bool Wake = true;     // --no-wake: the panel already waits in boot mode with its address
    int WakeIntervalMs = 2000;
    int WakeRetries = 15;
    int TftpPort = 69;
    int BlockSize = 1428;
    std::string RemoteName;  // default: the image's file name
    // Serial
    std::string SerialPort;  // -s DEVICE or -c PORT
    int Baud = 115200;
    // Both; -1: the default of the link (Ethernet 1000 ms and 8, serial 10000 ms and 10)
    int TimeoutMs = -1;
    int Retries = -1;
    bool Help = false;

    bool Serial() const { return !SerialPort.empty(); }
};

// The last part of a path (the name the image has on the panel).
std::string FileNameOf(const std::string& path);

// Throws TToolError (usage exit code) for an unknown option, a missing or
// malformed value, or a missing image.
TZapOptions ParseZapOptions(const std::vector<std::string>& args);

extern const char* const kZapUsage;

} // namespace Zap
