// Other processes for the core tests: one that holds a catalogue's lock, one
// that has ended, and a function run in a child of its own.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/folderlock.h"

namespace linkfold::test {

// Makes this process another user's (with that user's number as its group
// too); false where that cannot be done.
inline bool BecomeUser(uid_t user)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0;
}

// A child process that holds the lock of the catalogue of folder until it is
// killed, as an open window does; as another user when one is given.
class LockHolder {
public:
    explicit LockHolder(const std::string& folder = ".", std::optional<uid_t> user = std::nullopt)
    {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (user && !BecomeUser(*user)) ::_exit(1);
            try {
                std::filesystem::current_path(folder);
                const DataFolderLock lock = DataFolderLock::Acquire();
                (void)!::write(ready[1], "x", 1);
                for (;;) ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte;
        holding_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    // False when the child could not take the lock (it has ended then).
    bool Holding() const { return holding_; }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { Kill(); }
    void Kill()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

// A child process that only waits until it is killed: a process that runs.
class Sleeper {
public:
    Sleeper() : pid_(::fork())
    {
        if (pid_ == 0)
            for (;;) ::pause();
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;
    ~Sleeper()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_;
};

// The pid of a process that has ended (and been reaped).
inline pid_t EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Runs work in a child process and gives back the text it returned.
inline std::string InChildProcess(const std::function<std::string()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const std::string text = work();
        (void)!::write(pipe[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "[the child process failed]";
    return text;
}

}  // namespace linkfold::test
