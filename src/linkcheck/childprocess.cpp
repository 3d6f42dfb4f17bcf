#include "childprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace linkfold::linkcheck {
namespace {

[[noreturn]] void Throw(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Both ends closed whatever happens before they are handed on.
struct FdPair {
    int Ends[2] = {-1, -1};
    ~FdPair()
    {
        CloseFd(Ends[0]);
        CloseFd(Ends[1]);
    }
    int Take(int which)
    {
        const int fd = Ends[which];
        Ends[which] = -1;
        return fd;
    }
};

struct SpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
};

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& environment)
{
    // Every end is close-on-exec: the child gets only the three it is given
    // as its standard streams, and no other child of this process any.
    FdPair input, output, errors;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input.Ends) != 0) Throw(errno, "socketpair");
    if (::pipe2(output.Ends, O_CLOEXEC) != 0 || ::pipe2(errors.Ends, O_CLOEXEC) != 0) Throw(errno, "pipe2");

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.Actions, input.Ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.Actions, output.Ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.Actions, errors.Ends[1], STDERR_FILENO);
    // The signals the parent blocks or ignores are the child's own again.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&setup.Attributes, &none);
    posix_spawnattr_setsigdefault(&setup.Attributes, &defaults);
    // A group of its own (its id the child's pid), so that what it starts is ended with it.
    posix_spawnattr_setpgroup(&setup.Attributes, 0);
    posix_spawnattr_setflags(&setup.Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    // An entry given takes the place of the parent's of the same name.
    const auto given = [&](std::string_view variable) {
        const std::string_view name = variable.substr(0, variable.find('='));
        for (const std::string& entry : environment)
            if (std::string_view(entry).substr(0, entry.find('=')) == name) return true;
        return false;
    };
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!given(*variable)) variables.push_back(*variable);
    for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int failed = posix_spawn(&pid_, program.c_str(), &setup.Actions, &setup.Attributes, argv, variables.data());
    if (failed != 0) Throw(failed, program);

    input_ = input.Take(0);
    output_ = output.Take(0);
    errors_ = errors.Take(0);
    for (const int fd : {input_, output_, errors_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (!ended_) End(500);
    CloseInput();
    CloseOutput();
    CloseErrors();
}

void ChildProcess::CloseInput() { CloseFd(input_); }
void ChildProcess::CloseOutput() { CloseFd(output_); }
void ChildProcess::CloseErrors() { CloseFd(errors_); }

bool ChildProcess::Reap(bool block)
{
    if (ended_) return true;
    // Seen to have ended but not yet reaped, its pid (the group's id) is
    // still its own: the rest of its group is killed before it is let go.
    siginfo_t info{};
    int waited;
    do {
        waited = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    } while (waited < 0 && errno == EINTR);
    if (waited == 0 && info.si_pid == pid_) ::kill(-pid_, SIGKILL);
    if (waited == 0 && info.si_pid != pid_) return false;
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_) {
        ended_ = true;
        status_ = status;
    } else if (reaped < 0) {
        // Someone else reaped it (a handler for every child): it has ended.
        ended_ = true;
    }
    return ended_;
}

bool ChildProcess::WaitFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::End(int graceMs)
{
    if (Reap(false)) return;
    ::kill(-pid_, SIGTERM);
    if (WaitFor(graceMs)) return;
    ::kill(-pid_, SIGKILL);
    Reap(true);
}

}  // namespace linkfold::linkcheck
