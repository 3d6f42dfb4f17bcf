// A web server on one loopback address that holds every answer back by a
// delay, then answers with one status: the far end of the link-check
// benchmarks. It may count the requests it answers.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace linkfold::bench {

class SlowServer {
public:
    // requests, when given, is counted up once for each request (HEAD or GET).
    SlowServer(const std::string& address, int delayMs, std::size_t threads, int status = 200,
               std::atomic<long>* requests = nullptr)
    {
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server_.Get(".*", [delayMs, status, requests](const httplib::Request&, httplib::Response& response) {
            if (requests) requests->fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            response.status = status;
        });
        port_ = server_.bind_to_any_port(address);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer()
    {
        server_.stop();
        thread_.join();
    }
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;
    int Port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace linkfold::bench
