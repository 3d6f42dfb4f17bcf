// Slow servers (slowserver.h) in a child process of their own, as web servers
// run, so that the benchmark's process holds only what it measures. Start
// them before the benchmark's process has any thread: the child writes the
// servers' ports to a pipe and serves until it is killed. The servers count
// the requests they answer, and the most they held at once, in memory both
// processes share.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "slowserver.h"

namespace linkfold::bench {

class ServerProcess {
public:
    // A server on each address, with threads workers each, that holds every
    // answer back by delayMs and then answers status.
    ServerProcess(const std::vector<std::string>& addresses, int delayMs, std::size_t threads, int status)
        : size_(addresses.size())
    {
        void* shared =
            ::mmap(nullptr, sizeof(ServerCounts) * size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) std::abort();
        counts_ = new (shared) ServerCounts[size_]();
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) std::abort();
        child_ = ::fork();
        if (child_ < 0) std::abort();
        if (child_ == 0) {
            ::close(pipeEnds[0]);
            std::vector<std::unique_ptr<SlowServer>> servers;
            for (std::size_t n = 0; n < size_; ++n) {
                servers.push_back(std::make_unique<SlowServer>(addresses[n], delayMs, threads, status, &counts_[n]));
                const int port = servers.back()->Port();
                if (::write(pipeEnds[1], &port, sizeof port) != sizeof port) std::_Exit(1);
            }
            ::close(pipeEnds[1]);
            for (;;) ::pause();
        }
        ::close(pipeEnds[1]);
        for (std::size_t n = 0; n < size_; ++n) {
            int port = 0;
            if (::read(pipeEnds[0], &port, sizeof port) != sizeof port) std::abort();
            ports_.push_back(port);
        }
        ::close(pipeEnds[0]);
    }
    ~ServerProcess()
    {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        ::munmap(counts_, sizeof(ServerCounts) * size_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port of the server on addresses[n].
    int Port(std::size_t n) const { return ports_[n]; }
    // The requests that server has answered so far.
    long Requests(std::size_t n) const { return counts_[n].Requests.load(); }
    // The most requests that server has held at once so far.
    long MostHeld(std::size_t n) const { return counts_[n].MostHeld.load(); }

private:
    std::size_t size_;
    pid_t child_ = -1;
    std::vector<int> ports_;
    ServerCounts* counts_ = nullptr;
};

}  // namespace linkfold::bench
