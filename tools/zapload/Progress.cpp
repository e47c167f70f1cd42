/*
 * Prints progress lines; Count prints one count per whole percent, e.g. sent 5 of 1000 is 0%,
 * printed only as the first count.
 */
#include "Progress.h"

#include "ToolSupport.h"

namespace Zap {

void TProgress::Line(const std::string& text)
{
    Tool::WriteStdout(text + "\n");
}

void TProgress::Count(std::uint64_t sent, std::uint64_t total)
{
    const int percent = total == 0 ? 100 : int(sent * 100 / total);
    if (percent == FLastPercent && sent != total)
        return;
    FLastPercent = percent;
    Line(std::to_string(sent) + "/" + std::to_string(total));
}

} // namespace Zap
