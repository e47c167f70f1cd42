#pragma once
// Child processes of the tests: the peers that the kit and the simulator talk to.
#include <csignal>
#include <fcntl.h>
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

