// dfuprog: the panel's USB download through dfu-util.
//   dfuprog -m                    switch a running panel to its USB download mode
//   dfuprog -f FILE -a ADDRESS    download FILE to ADDRESS of the panel's flash
// dfu-util's output is read line by line and told in the forms the IDE reads:
// "Erasing Page N", "Programming...P%", "DONE/TOTAL" (bytes; a count that
// reaches its total ends the transfer). A failure is a line with "error"
// and a non-zero exit code. dfu-util's complaints after a finished transfer
// (leaving the download mode) are told as "Error DFU_ERROR_LEAVE (ignored)"
// lines: the image is on the panel.
#include "ToolSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kUsage = "usage: dfuprog -m | dfuprog -f <image> -a <address>";
constexpr long kPageSize = 2048;  // the flash page the panel erases

struct TOptions {
    bool SwitchMode = false;
    std::string File;
    std::string Address;
};

TOptions parseOptions(const std::vector<std::string>& args)
{
    TOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-m")
            options.SwitchMode = true;
        else if (a == "-f" && hasValue)
            options.File = args[++i];
        else if (a == "-a" && hasValue)
            options.Address = args[++i];
        else
            throw Tool::TToolError(std::string("error: unknown argument \"") + a + "\"\n" + kUsage, Tool::kExitUsage);
    }
    if (!options.SwitchMode && (options.File.empty() || options.Address.empty()))
        throw Tool::TToolError(std::string("error: an image and an address are needed\n") + kUsage, Tool::kExitUsage);
    return options;
}

// The image argument in either separator form (".\boot\M\Sabrix8_M.bin").
std::string nativePath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// A program's run: its output (standard output and error joined) handed over
// line by line, a CR or an LF ending a line (dfu-util redraws its bars with CR).
struct TRun {
    bool Started = false;
    int ExitCode = -1;
};

TRun runProgram(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& onLine)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw Tool::TToolError(std::string("error: no pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    TRun run;
    if (spawned != 0) {
        ::close(fds[0]);
        return run;
    }
    run.Started = true;
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n') {
                if (!line.empty())
                    onLine(line);
                line.clear();
            } else {
                line += buffer[i];
            }
        }
    }
    if (!line.empty())
        onLine(line);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A number of dfu-util's output; one too long for a long is the largest.
long number(const std::string& digits)
{
    return std::strtol(digits.c_str(), nullptr, 10);
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// dfu-util's own complaints ("dfu-util: No DFU capable USB device
// available"); its remarks on an image without a suffix are none.
std::optional<std::string> dfuUtilMessage(const std::string& line)
{
    static const std::string prefix = "dfu-util: ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string message = line.substr(prefix.size());
    if (message.rfind("Warning", 0) == 0 || message.rfind("A valid DFU suffix", 0) == 0)
        return std::nullopt;
    return message;
}

// The image's DFU suffix, when it has one, must be whole: a damaged one
// means a damaged image. An image without a suffix is sent as it is.
void checkSuffix(const std::string& file)
{
    bool damaged = false;
    const TRun run = runProgram({"dfu-suffix", "-c", file}, [&](const std::string& line) {
        if (line.find("CRC does not match") != std::string::npos)
            damaged = true;
    });
    if (run.Started && run.ExitCode != 0 && damaged)
        throw Tool::TToolError("error: the DFU suffix of " + file + " is damaged (its CRC does not match)");
}

// Reads dfu-util's download and tells its progress.
class TDownloadReader {
public:
    explicit TDownloadReader(long ATotal) : FTotal(ATotal) {}

    void Line(const std::string& ALine)
    {
        static const std::regex bar(R"(^(Erase|Download)\s*\[[= ]*\]\s*(\d+)%\s+(\d+) bytes)");
        static const std::regex size(R"(size = (\d+))");
        std::smatch m;
        if (std::regex_search(ALine, m, size) && !FCompleted) {
            FTotal = number(m[1]);
        } else if (std::regex_search(ALine, m, bar)) {
            const long bytes = number(m[3]);
            if (m[1] == "Erase")
                erasing(bytes);
            else
                programming(int(std::min(number(m[2]), 100L)), bytes);
        } else if (ALine.rfind("Download done", 0) == 0 || ALine.rfind("File downloaded successfully", 0) == 0) {
            programming(100, FTotal);
        } else if (const auto message = dfuUtilMessage(ALine)) {
            if (FCompleted)
                say("Error DFU_ERROR_LEAVE (ignored): " + *message);
            else
                FLastMessage = *message;
        }
    }
    bool Completed() const { return FCompleted; }
    const std::string& LastMessage() const { return FLastMessage; }

private:
    void erasing(long ABytes)
    {
        const long page = ABytes / kPageSize;
        if (page != FPage)
            say("Erasing Page " + std::to_string(page));
        FPage = page;
    }
    void programming(int APercent, long ABytes)
    {
        if (FCompleted || (APercent == FPercent && ABytes == FBytes))
            return;
        FPercent = APercent;
        FBytes = ABytes;
        say("Programming..." + std::to_string(APercent) + "%");
        const long total = std::max(FTotal, ABytes);
        const long done = APercent >= 100 ? total : ABytes;
        say(std::to_string(done) + "/" + std::to_string(total));
        FCompleted = done == total && APercent >= 100;
    }

    long FTotal;
    long FPage = -1;
    int FPercent = -1;
    long FBytes = -1;
    bool FCompleted = false;
    std::string FLastMessage;
};

std::string failure(const TRun& ARun, const std::string& ALastMessage)
{
    if (!ARun.Started)
        return "error: dfu-util cannot be started (is it installed?)";
    if (!ALastMessage.empty())
        return "error: " + ALastMessage;
    return "error: dfu-util failed (exit code " + std::to_string(ARun.ExitCode) + ")";
}

int switchToDownloadMode()
{
    say("Switching the panel to USB download mode");
    std::string last;
    const TRun run = runProgram({"dfu-util", "-e"}, [&](const std::string& line) {
        if (const auto message = dfuUtilMessage(line))
            last = *message;
    });
    if (!run.Started || run.ExitCode != 0)
        throw Tool::TToolError(failure(run, last));
    say("The panel is in USB download mode");
    return 0;
}

int download(const TOptions& AOptions)
{
    const std::string file = nativePath(AOptions.File);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Tool::TToolError("error: cannot read " + file + ": " + std::strerror(errno ? errno : ENOENT));
    checkSuffix(file);
    say("Downloading " + file + " (" + std::to_string(long(info.st_size)) + " bytes) to " + AOptions.Address);
    TDownloadReader reader(long(info.st_size));
    const TRun run = runProgram({"dfu-util", "-a", "0", "-s", AOptions.Address + ":leave", "-D", Tool::AsFileArgument(file)},
                                [&](const std::string& line) { reader.Line(line); });
    if (reader.Completed()) {
        say("Done.");
        return 0;
    }
    throw Tool::TToolError(failure(run, reader.LastMessage()));
}

} // namespace

int main(int argc, char** argv)
{
    return Tool::RunTool("dfuprog", argc, argv, [](const std::vector<std::string>& args) {
        const TOptions options = parseOptions(args);
        return options.SwitchMode ? switchToDownloadMode() : download(options);
    });
}
