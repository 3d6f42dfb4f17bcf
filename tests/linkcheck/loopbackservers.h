// Servers the link checker's tests start on 127.0.0.1: a web site whose
// answers the test decides, plain or over TLS with a certificate the test
// makes itself; a server that talks to each connection byte by byte, as a
// broken server would; and ports where nothing listens or nothing answers.
// Every server stops when its object goes.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "eventually.h"
#include "loopbacksocket.h"

namespace linkfold::test {

// A port where nothing listens: connections to it are refused.
inline int RefusingPort()
{
    LoopbackSocket socket(false);
    return socket.Port();
}

// A certificate for the names given (the first is its subject), signed by its
// own key and valid from an hour ago for a day, or for the day before
// yesterday when expired. A test trusts it by handing its PEM to --cacert.
class TestCertificate {
public:
    explicit TestCertificate(const std::vector<std::string>& names, bool expired = false)
    {
        key_ = EVP_EC_gen("P-256");
        certificate_ = X509_new();
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), expired ? -3 * 86400 : -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), expired ? -2 * 86400 : 86400);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* subject = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(names.front().c_str()), -1, -1, 0);
        X509_set_issuer_name(certificate_, subject);
        std::string alternatives;
        for (const std::string& name : names) {
            alternatives += alternatives.empty() ? "DNS:" : ",DNS:";
            alternatives += name;
        }
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alternatives.c_str());
        X509_add_ext(certificate_, extension, -1);
        X509_EXTENSION_free(extension);
        EXPECT_GT(X509_sign(certificate_, key_, EVP_sha256()), 0);
    }
    ~TestCertificate()
    {
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* Certificate() const { return certificate_; }
    EVP_PKEY* Key() const { return key_; }
    std::string Pem() const
    {
        BIO* memory = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(memory, certificate_);
        char* data = nullptr;
        const long size = BIO_get_mem_data(memory, &data);
        std::string pem(data, static_cast<std::size_t>(size));
        BIO_free(memory);
        return pem;
    }

private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};

// Requests that pass a gate wait while it is closed (a minute at most). It
// counts the requests inside it, waiting or passing, and the most at once.
class Gate {
public:
    void Close()
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            closed_ = false;
        }
        opened_.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        mostInside_ = std::max(mostInside_, ++inside_);
        opened_.wait_for(lock, std::chrono::minutes(1), [this] { return !closed_; });
        --inside_;
    }
    int Inside() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return inside_;
    }
    int MostInside() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return mostInside_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool closed_ = false;
    int inside_ = 0;
    int mostInside_ = 0;
};

using Answerer = std::function<void(const httplib::Request&, httplib::Response&)>;

// A web site on 127.0.0.1 (or another address, at a port of the test's
// choosing, inside a private network), over TLS when given a certificate:
// every request is answered by the answerer. It records each request.
class Site {
public:
    explicit Site(Answerer answer, const TestCertificate* tls = nullptr, const char* at = "127.0.0.1", int port = 0)
        : answer_(std::move(answer))
    {
        if (tls)
            server_ = std::make_unique<httplib::SSLServer>(tls->Certificate(), tls->Key());
        else
            server_ = std::make_unique<httplib::Server>();
        server_->set_keep_alive_max_count(1);
        server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                requests_.push_back(request.method + " " + request.path + " " + request.get_header_value("User-Agent"));
            }
            answer_(request, response);
        });
        port_ = port == 0 ? server_->bind_to_any_port(at) : (server_->bind_to_port(at, port) ? port : -1);
        EXPECT_GT(port_, 0) << at << ":" << port;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        EXPECT_TRUE(Eventually([this] { return server_->is_running(); }));
    }
    ~Site()
    {
        server_->stop();
        thread_.join();
    }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    int Port() const { return port_; }
    std::string At(const std::string& host) const { return host + ":" + std::to_string(port_); }

    // "HEAD /path Agent" for each request so far.
    std::vector<std::string> Requests() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }

private:
    Answerer answer_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Sends every byte, or as many as the peer takes before it goes.
inline void SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads a request's head (up to its empty line); "" when the peer went first.
inline std::string ReadRequestHead(int fd)
{
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

// Closes the connection with a reset (RST) instead of an orderly end.
inline void ResetConnection(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

// A server on 127.0.0.1 (or another address and port, as LoopbackSocket)
// that hands each connection, numbered from 0, to a function that reads and
// writes its socket itself; the connection is closed when the function
// returns.
class RawSite {
public:
    using Talk = std::function<void(int fd, int connection)>;
    explicit RawSite(Talk talk, const char* at = "127.0.0.1", int port = 0)
        : talk_(std::move(talk)), socket_(true, at, port)
    {
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawSite()
    {
        stopping_ = true;
        thread_.join();
    }
    RawSite(const RawSite&) = delete;
    RawSite& operator=(const RawSite&) = delete;
    int Port() const { return socket_.Port(); }
    int Connections() const { return connections_; }

private:
    void Serve()
    {
        while (!stopping_) {
            pollfd ready{socket_.Fd(), POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int fd = ::accept(socket_.Fd(), nullptr, nullptr);
            if (fd < 0) continue;
            talk_(fd, connections_++);
            ::close(fd);
        }
    }

    Talk talk_;
    LoopbackSocket socket_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace linkfold::test
