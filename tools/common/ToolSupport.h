#pragma once
// What every console tool of the installation shares: failing with a message,
// reading and writing whole files, finding and running other programs.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tool {

using TBytes = std::vector<std::uint8_t>;

// Exit codes: a failure of the work, or arguments that make no sense.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A failure with the message the user sees ("<tool>: <message>").
class TToolError : public std::runtime_error {
public:
    explicit TToolError(const std::string& message, int exitCode = kExitFailure)
        : std::runtime_error(message), FExitCode(exitCode) {}
    int ExitCode() const { return FExitCode; }

private:
    int FExitCode;
};

// Runs the tool's body with its arguments (without the program name); a
// TToolError (or any other exception) becomes a message on standard error and
// a non-zero exit code.
using TToolBody = std::function<int(const std::vector<std::string>& args)>;
int RunTool(const char* toolName, int argc, char** argv, const TToolBody& body);

// The whole file; throws TToolError naming the file when it cannot be read.
TBytes ReadWholeFile(const std::string& fileName);
// Writes the file through a temporary file beside it, so that a failure
// leaves any old file as it was; throws TToolError.
void WriteFileAtomic(const std::string& fileName, const TBytes& bytes);
// Writes everything to standard output; throws TToolError.
void WriteStdout(const std::string& text);

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path);
// A file argument as another program must get it: one that begins with "-"
// is prefixed with "./" so that it cannot be read as an option.
std::string AsFileArgument(const std::string& path);

} // namespace Tool
