// bmp2ppm <file.bmp>: the bitmap as a netpbm image (PPM, or PGM/PBM for grey
// and two-colour bitmaps) on standard output. The conversion is netpbm's
// bmptopnm, run as a program (found in PATH) that writes straight to our
// standard output.
#include "ToolSupport.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kConverter = "bmptopnm";

// Starts the converter on the file and waits for it; answers its wait status.
int runConverter(const std::string& bitmap)
{
    std::string program = kConverter;
    std::string quiet = "-quiet";  // only errors on standard error
    std::string file = Tool::AsFileArgument(bitmap);
    char* arguments[] = {program.data(), quiet.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, kConverter, nullptr, nullptr, arguments, environ);
    if (error == ENOENT)
        throw Tool::TToolError("bmptopnm was not found in PATH (it comes with netpbm)");
    if (error != 0)
        throw Tool::TToolError(std::string("cannot start bmptopnm: ") + std::strerror(error));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw Tool::TToolError(std::string("lost track of bmptopnm: ") + std::strerror(errno));
    return status;
}

int convert(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        throw Tool::TToolError("usage: bmp2ppm <file.bmp>", Tool::kExitUsage);
    const std::string& bitmap = args[0];
    if (::access(bitmap.c_str(), R_OK) != 0)
        throw Tool::TToolError("cannot open " + bitmap + ": " + std::strerror(errno));
    const int status = runConverter(bitmap);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Tool::TToolError(bitmap + " is not a bitmap that bmptopnm can convert");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Tool::RunTool("bmp2ppm", argc, argv, convert);
}
