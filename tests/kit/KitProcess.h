#pragma once
// Child processes of the kit's tests.
#include <string>
#include <vector>

// The argument vector that posix_spawn takes, over the strings (which must
// outlive it), ended by a null pointer.
inline std::vector<char*> Argv(std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}
