// A socket on 127.0.0.1 for the tests of link checks: listening, it takes
// connections (the system does, into its queue) and never answers; closed,
// its port refuses them. Inside a private network (privatenetwork.h) it may
// stand at another address of that network and at a port of the test's
// choosing.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace linkfold::test {

// A socket on 127.0.0.1 (or another IPv4 address) at a port of the
// system's choice (or the one given), listening or not.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening, const char* at = "127.0.0.1", int port = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        EXPECT_EQ(::inet_pton(AF_INET, at, &address.sin_addr), 1) << at;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << at << ":" << port;
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 64), 0);
        }
    }
    ~LoopbackSocket() { Close(); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    void Close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int Fd() const { return fd_; }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace linkfold::test
