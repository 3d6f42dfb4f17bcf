// A private network for tests that need addresses a machine's own network
// must never see used (169.254.169.254, a "public" address): a child
// process in a network namespace of its own, where the loopback device is
// up and holds the extra addresses too, so that servers may listen there on
// any port, 80 included. Only root may make one (CI runs the tests as root);
// elsewhere the test is skipped with a message.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace linkfold::test {

namespace privatenetwork {

// Sets one ioctl's address field of the request from dotted text.
inline bool SetAddress(sockaddr& field, const std::string& text)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1) return false;
    std::memcpy(&field, &address, sizeof address);
    return true;
}

// Brings the loopback device up (which gives it 127.0.0.1/8) and adds each
// address to it as a host of its own ("lo:1", ...); "" when done, or why not.
inline std::string SetUpLoopback(const std::vector<std::string>& addresses)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("socket: ") + std::strerror(errno);
    std::string problem;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) problem = std::string("SIOCGIFFLAGS: ") + std::strerror(errno);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (problem.empty() && ::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
        problem = std::string("bringing lo up: ") + std::strerror(errno);
    for (std::size_t i = 0; problem.empty() && i < addresses.size(); ++i) {
        ifreq alias{};
        const std::string name = "lo:" + std::to_string(i + 1);
        name.copy(alias.ifr_name, IFNAMSIZ - 1);
        if (!SetAddress(alias.ifr_addr, addresses[i]))
            problem = "not an IPv4 address: " + addresses[i];
        else if (::ioctl(fd, SIOCSIFADDR, &alias) != 0)
            problem = "adding " + addresses[i] + ": " + std::strerror(errno);
        else if (!SetAddress(alias.ifr_netmask, "255.255.255.255") || ::ioctl(fd, SIOCSIFNETMASK, &alias) != 0)
            problem = "the netmask of " + addresses[i] + ": " + std::strerror(errno);
    }
    ::close(fd);
    return problem;
}

inline void WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace privatenetwork

// Runs body in a child process inside a private network with these extra
// IPv4 addresses on its loopback device, and gives back what body returned.
// Nothing when such a network cannot be made here: `why` says why. The
// child has two minutes; a failure of the test's own checks inside it is
// said in the text it gives back.
inline std::optional<std::string> InPrivateNetwork(const std::vector<std::string>& addresses,
                                                   const std::function<std::string()>& body, std::string& why)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // "S" and why it cannot be made, or "R" and what the body gave.
        std::string reply = "S";
        if (::unshare(CLONE_NEWNET) != 0) {
            reply.append("no network namespace can be made here (").append(std::strerror(errno)).append(")");
        } else if (const std::string problem = privatenetwork::SetUpLoopback(addresses); !problem.empty()) {
            reply.append(problem);
        } else {
            const bool failedBefore = ::testing::Test::HasFailure();
            reply = "R";
            reply.append(body());
            if (!failedBefore && ::testing::Test::HasFailure())
                reply.append("\n(a check failed inside the private network)");
        }
        privatenetwork::WriteAll(channel[1], reply);
        ::_exit(0);  // nothing of the parent's (its tests, its exit handlers) runs twice
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return std::nullopt;
    }
    std::string reply;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{channel[0], POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || reply.empty()) {
        ADD_FAILURE() << (ended ? "the private network's process ended without a word"
                                : "the private network's "
                                  "process took over two minutes");
        return std::nullopt;
    }
    if (reply[0] == 'S') {
        why = reply.substr(1);
        return std::nullopt;
    }
    return reply.substr(1);
}

}  // namespace linkfold::test
