#include "ZapOptions.h"

#include "ToolSupport.h"

#include <functional>
#include <map>

namespace Zap {

const char* const kZapUsage =
    "usage: zapload [-e HOST_IP] -i PANEL_IP -m MAC [options] IMAGE\n"
    "       zapload -s DEVICE|-c PORT [-b BAUD] [options] IMAGE\n"
    "Ethernet: wakes the panel with a magic packet, answers its BOOTP request with\n"
    "PANEL_IP and writes IMAGE to the panel's TFTP server.\n"
    "  -e HOST_IP           this computer's address on the panel's network\n"
    "  -i PANEL_IP          the panel's address\n"
    "  -m MAC               the panel's MAC address (00:1A:2B:3C:4D:5E)\n"
    "  --no-wake            no magic packet and no BOOTP: the panel already has PANEL_IP\n"
    "  --wake-interval MS   time between magic packets (2000)\n"
    "  --wake-retries N     magic packets resent before giving up (15)\n"
    "  --tftp-port N        the panel's TFTP port (69)\n"
    "  --blksize N          TFTP block size asked for, 8 to 65464; 0 asks for none (1428)\n"
    "  --remote-name NAME   the file name on the panel (the image's name)\n"
    "Serial (YMODEM, 1024-byte blocks, CRC-16):\n"
    "  -s DEVICE            the serial device (/dev/ttyUSB0)\n"
    "  -c PORT              COMn (/dev/ttyS<n-1>), a device name in /dev, or a path\n"
    "  -b BAUD              line speed (115200)\n"
    "Both:\n"
    "  --timeout MS         wait for each answer (Ethernet 1000, serial 10000)\n"
    "  --retries N          resends of one packet before giving up (Ethernet 8, serial 10)\n";

namespace {

// Only plain decimal digits pass, at most nine of them so that stoi cannot overflow; a sign, a
// space or an empty text fails. For example, "2000" for --wake-interval is within 10 to 600000,
// while "-5" or "12a" throws. The -1 only feeds the check and is never returned.
int number(const std::string& option, const std::string& text, int low, int high)
{
    const bool digits = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(text) : -1;
    if (!digits || value < low || value > high)
        throw Tool::TToolError("error: " + option + " needs a number from " + std::to_string(low) + " to "
                                   + std::to_string(high) + ", not \"" + text + "\"",
                               Tool::kExitUsage);
    return value;
}

using TSetter = std::function<void(TZapOptions&, const std::string&)>;

const std::map<std::string, TSetter>& valueOptions()
{
    // Built once, on the first call. The keys also tell normalised which short options may carry a
    // joined value, so a new option with a value belongs here. "-s" and "-c" fill the same field,
    // so the last one given wins.
    static const std::map<std::string, TSetter> options = {
        {"-e", [](TZapOptions& o, const std::string& v) { o.HostIp = v; }},
        {"-i", [](TZapOptions& o, const std::string& v) { o.PanelIp = v; }},
        {"-m", [](TZapOptions& o, const std::string& v) { o.Mac = v; }},
        {"-s", [](TZapOptions& o, const std::string& v) { o.SerialPort = v; }},
        {"-c", [](TZapOptions& o, const std::string& v) { o.SerialPort = v; }},
        {"-b", [](TZapOptions& o, const std::string& v) { o.Baud = number("-b", v, 1, 4000000); }},
        {"--wake-interval",
         [](TZapOptions& o, const std::string& v) { o.WakeIntervalMs = number("--wake-interval", v, 10, 600000); }},
        {"--wake-retries", [](TZapOptions& o, const std::string& v) { o.WakeRetries = number("--wake-retries", v, 0, 1000); }},
        {"--tftp-port", [](TZapOptions& o, const std::string& v) { o.TftpPort = number("--tftp-port", v, 1, 65535); }},
        // 0 asks for no option at all; TFTP's smallest block is 8 bytes.
        {"--blksize",
         [](TZapOptions& o, const std::string& v) { o.BlockSize = v == "0" ? 0 : number("--blksize", v, 8, 65464); }},
        {"--remote-name", [](TZapOptions& o, const std::string& v) { o.RemoteName = v; }},
        {"--timeout", [](TZapOptions& o, const std::string& v) { o.TimeoutMs = number("--timeout", v, 10, 600000); }},
        {"--retries", [](TZapOptions& o, const std::string& v) { o.Retries = number("--retries", v, 0, 1000); }},
    };
    return options;
}

// The download template is split into arguments before its macros are
// expanded, so "$ETHERNET" arrives as one argument "-e 10.0.0.1" (or as an
// empty one): "-x VALUE" and "--opt=VALUE" are split here, "-xVALUE" too.
std::vector<std::string> normalised(const std::vector<std::string>& args)
{
    std::vector<std::string> result;
    for (const std::string& arg : args) {
        // An empty argument, such as a macro that expanded to nothing, is dropped.
        if (arg.empty())
            continue;
        const size_t cut = arg.rfind("--", 0) == 0 ? arg.find('=')
                           : arg.size() > 2 && arg[0] == '-' && arg[1] != '-' && valueOptions().count(arg.substr(0, 2))
                               ? 2
                               : std::string::npos;
        if (cut == std::string::npos) {
            result.push_back(arg);
            continue;
        }
        result.push_back(arg.substr(0, cut));
        // Skips the spaces and '=' after the cut. A value made only of separators, as in
        // "--timeout=" or "-e ", becomes an empty word, which ParseZapOptions reports as a missing
        // value.
        const size_t value = arg.find_first_not_of(" =", cut);
        result.push_back(value == std::string::npos ? std::string() : arg.substr(value));
    }
    return result;
}

} // namespace

std::string FileNameOf(const std::string& path)
{
    // Only '/' counts as a separator: a path without one is returned whole, and a path ending in
    // '/' gives an empty name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TZapOptions ParseZapOptions(const std::vector<std::string>& args)
{
    TZapOptions options;
    const std::vector<std::string> words = normalised(args);
    std::vector<std::string> images;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "-h" || word == "--help") {
            options.Help = true;
        } else if (word == "--no-wake") {
            options.Wake = false;
        } else if (const auto setter = valueOptions().find(word); setter != valueOptions().end()) {
            // Checks both the end of the list and an empty value word left by normalised.
            if (i + 1 >= words.size() || words[i + 1].empty())
                throw Tool::TToolError("error: " + word + " needs a value", Tool::kExitUsage);
            setter->second(options, words[++i]);
        } else if (word.size() > 1 && word[0] == '-') {
            throw Tool::TToolError("error: unknown option " + word + "\n" + kZapUsage, Tool::kExitUsage);
        } else {
            images.push_back(word);
        }
    }
    // With help asked for, nothing else is checked, though an unknown option or a bad value met
    // earlier in the loop has already thrown.
    if (options.Help)
        return options;
    if (images.size() != 1)
        throw Tool::TToolError(std::string("error: give exactly one image file\n") + kZapUsage, Tool::kExitUsage);
    options.Image = images[0];
    // Only -i is required for Ethernet here; -e and -m may stay empty.
    if (!options.Serial() && options.PanelIp.empty())
        throw Tool::TToolError(std::string("error: give the panel's address with -i, or a serial port with -s\n")
                                   + kZapUsage,
                               Tool::kExitUsage);
    return options;
}

} // namespace Zap
