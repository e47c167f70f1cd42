#pragma once
// The lines that zapload prints while it works. The IDE reads them from the
// standard output: the resend lines, "TFTP data downloading..." and the
// "SENT/TOTAL" counts drive its progress window. Normal lines never echo a
// file or device name, so that a name holding "error" or "fail" cannot make
// the IDE take a good download for a failed one.
#include <cstdint>
#include <string>

namespace Zap {

class TProgress {
public:
    // Writes one line to the standard output at once (the IDE shows output
    // as it comes).
    void Line(const std::string& text);
    // "SENT/TOTAL", printed when the whole percentage moves and at the end,
    // so that a large image does not flood the console.
    void Count(std::uint64_t sent, std::uint64_t total);
    // Starts a new transfer: the next count is printed whatever it is.
    void Restart() { FLastPercent = -1; }

private:
    int FLastPercent = -1;
};

} // namespace Zap
