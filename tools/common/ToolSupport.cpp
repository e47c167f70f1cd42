/*
 * Gives the console tools one way to fail and to handle whole files. RunTool turns any exception
 * that escapes a tool's body into a message on standard error and an exit code. The file helpers
 * throw TToolError with text built from errno. A private descriptor holder closes whatever open
 * returns on every path, and writeAll serves both the atomic file write and standard output.
 */
#include "ToolSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Tool {

int RunTool(const char* toolName, int argc, char** argv, const TToolBody& body)
{
    try {
        // The program name in argv[0] is left out, so args[0] is the first real argument.
        return body(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TToolError& e) {
        std::fprintf(stderr, "%s: %s\n", toolName, e.what());
        return e.ExitCode();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", toolName, e.what());
        return kExitFailure;
    }
}

namespace {

// Reads errno when it is called, so it must run before any other call that could change errno.
std::string systemError(const std::string& what, const std::string& fileName)
{
    return what + " " + fileName + ": " + std::strerror(errno);
}

// Closes a file descriptor when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() { close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int close()
    {
        // Resetting to -1 makes a second close do nothing, such as the destructor's after an
        // explicit one.
        const int result = FFd >= 0 ? ::close(FFd) : 0;
        FFd = -1;
        return result;
    }

private:
    int FFd;
};

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    // write may take only part of the buffer, so the rest goes out in further calls; a return of
    // zero counts as failure so the loop cannot spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

TBytes ReadWholeFile(const std::string& fileName)
{
    TFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        throw TToolError(systemError("cannot open", fileName));
    TBytes bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw TToolError(systemError("cannot read", fileName));
        if (n == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

void WriteFileAtomic(const std::string& fileName, const TBytes& bytes)
{
    // The temporary sits beside the target so that rename replaces it in one step: "out.bin"
    // written by process 1234 goes through "out.bin.tmp1234".
    const std::string temporary = fileName + ".tmp" + std::to_string(::getpid());
    TFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        throw TToolError(systemError("cannot create", temporary));
    const bool written = writeAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
    // The rename happens only after the data is written, synced and closed, and the close's own
    // result counts as a failure too.
    if (fd.close() != 0 || !written || ::rename(temporary.c_str(), fileName.c_str()) != 0) {
        // The message is built before unlink, which could change errno.
        const std::string message = systemError("cannot write", fileName);
        ::unlink(temporary.c_str());
        throw TToolError(message);
    }
}

void WriteStdout(const std::string& text)
{
    if (!writeAll(STDOUT_FILENO, text.data(), text.size()))
        throw TToolError(std::string("cannot write the standard output: ") + std::strerror(errno));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b/c" gives "a/b", "/x" gives "/" and "x" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AsFileArgument(const std::string& path)
{
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

} // namespace Tool
