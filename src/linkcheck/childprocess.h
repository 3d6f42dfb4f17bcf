// A program run as a child process, its standard streams in the parent's
// hands: standard input a socket the parent writes to (so that a write to a
// child that has gone fails instead of raising SIGPIPE), standard output and
// standard error pipes the parent reads. All three ends are non-blocking,
// for poll(). Nothing else of the parent's is inherited but its environment.
// The child leads a process group of its own, and is ended with all it has
// started: whatever it leaves behind goes when it ends.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace linkfold::linkcheck {

class ChildProcess {
public:
    // Starts program (a path, not looked up in PATH) with no arguments, with
    // the parent's environment and these "NAME=value" entries besides.
    // Throws std::system_error when it cannot be started.
    explicit ChildProcess(const std::string& program, const std::vector<std::string>& environment = {});
    // Ends the child as End does when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // -1 once closed.
    int Input() const { return input_; }
    int Output() const { return output_; }
    int Errors() const { return errors_; }
    void CloseInput();
    void CloseOutput();
    void CloseErrors();

    // Waits at most ms for the child to end; true once it has ended (and
    // what was left of its group has been killed).
    bool WaitFor(int ms);
    // Ends the child's group: SIGTERM, and SIGKILL when the child has not
    // ended graceMs later. Returns once the child has ended.
    void End(int graceMs);
    bool Ended() const { return ended_; }
    // How it ended (waitpid's status), once Ended.
    int WaitStatus() const { return status_; }

private:
    bool Reap(bool block);

    pid_t pid_ = -1;
    int input_ = -1, output_ = -1, errors_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace linkfold::linkcheck
