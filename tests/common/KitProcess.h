#pragma once
// Child processes of the tests: the peers that the kit and the simulator talk to.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// A child process with its output dropped; killed when it goes.
class Child {
public:
    bool start(std::vector<std::string> arguments)
    {
        std::vector<char*> argv = Argv(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        bool started = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started)
            m_pid = -1;
        return started;
    }
    int wait()
    {
        int status = -1;
        if (m_pid > 0)
            waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    void stop()
    {
        if (m_pid > 0)
            kill(m_pid, SIGKILL);
        wait();
    }
    ~Child() { stop(); }

private:
    pid_t m_pid = -1;
};

// The Debian interpreter that has pymodbus, or none.
inline std::string PythonWithPymodbus()
{
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        Child check;
        if (check.start({python, "-c", "import pymodbus.server"}) && check.wait() == 0)
            return python;
    }
    return "";
}

//-----------------------------------------------------------------------------
// Modbus masters run against the kit's slaves.
//-----------------------------------------------------------------------------

// Runs a master program to its end while pump() serves it; answers what it
// printed (output and errors), "" when it could not be started or hung.
inline std::string RunMaster(std::vector<std::string> arguments, const std::function<void()>& pump)
{
    int output[2];
    if (pipe(output) != 0)
        return "";
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    std::vector<char*> argv = Argv(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = -1;
    bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = !started;
    while (!ended) {
        pump();
        char chunk[512];
        ssize_t n;
        while ((n = read(output[0], chunk, sizeof(chunk))) > 0)
            text.append(chunk, (size_t)n);
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            text.clear();
            ended = true;
        }
        usleep(500);
    }
    ssize_t n;
    char chunk[512];
    while ((n = read(output[0], chunk, sizeof(chunk))) > 0)
        text.append(chunk, (size_t)n);
    close(output[0]);
    return text;
}

inline bool HasMbpoll()
{
    return system("command -v mbpoll >/dev/null 2>&1") == 0;
}

// The lines of a text, each ended by a line feed.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// mbpoll's values: the numbers after "[reference]:".
inline std::vector<int> MbpollValues(const std::string& text)
{
    std::vector<int> values;
    for (const std::string& line : Lines(text))
        if (line.size() > 1 && line[0] == '[' && line.find("]:") != std::string::npos)
            values.push_back(atoi(line.c_str() + line.find("]:") + 2));
    return values;
}

// mbpoll's command line: how it reaches the slave (for example "-m", "tcp",
// "-p", port), the request's options, the host or serial device, and the
// values a write sends. Unit 1, addresses from 0, one poll.
inline std::vector<std::string> MbpollCommand(std::vector<std::string> link, const std::vector<std::string>& options,
                                              const std::string& target, const std::vector<std::string>& values)
{
    std::vector<std::string> command = {"mbpoll"};
    command.insert(command.end(), link.begin(), link.end());
    command.insert(command.end(), {"-a", "1", "-0", "-1"});
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(target);
    command.insert(command.end(), values.begin(), values.end());
    return command;
}
