// The installation's archiver: hands its arguments unchanged to the system's
// p7zip (7z, or 7za / 7zr where only those exist). Only the system folders
// are searched, never PATH, which holds the installation's own bin folder and
// so this launcher itself.
#include "ToolSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* const kFolders[] = {"/usr/bin", "/usr/local/bin", "/bin"};
const char* const kNames[] = {"7z", "7za", "7zr"};

bool isThisProgram(const std::string& path)
{
    char self[PATH_MAX];
    char other[PATH_MAX];
    return ::realpath("/proc/self/exe", self) && ::realpath(path.c_str(), other) && std::strcmp(self, other) == 0;
}

std::string findArchiver()
{
    for (const char* name : kNames)
        for (const char* folder : kFolders) {
            const std::string path = std::string(folder) + "/" + name;
            if (::access(path.c_str(), X_OK) == 0 && !isThisProgram(path))
                return path;
        }
    return std::string();
}

int launch(int argc, char** argv)
{
    const std::string archiver = findArchiver();
    if (archiver.empty())
        throw Tool::TToolError("p7zip is not installed (no 7z, 7za or 7zr in /usr/bin, /usr/local/bin or /bin)");
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(archiver.c_str());
    arguments.push_back(nullptr);
    ::execv(archiver.c_str(), arguments.data());
    throw Tool::TToolError("cannot start " + archiver + ": " + std::strerror(errno));
}

} // namespace

int main(int argc, char** argv)
{
    return Tool::RunTool("7z", argc, argv, [&](const std::vector<std::string>&) { return launch(argc, argv); });
}
