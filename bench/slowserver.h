// A web server on one loopback address that holds every answer back by a
// delay, then answers with one status: the far end of the link-check
// benchmarks. It may count the requests it answers and how many it holds at
// once.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace linkfold::bench {

// What a server counts: every request (HEAD or GET), and the requests it
// holds at once, now and at most.
struct ServerCounts {
    std::atomic<long> Requests{0};
    std::atomic<long> Held{0};
    std::atomic<long> MostHeld{0};
};

class SlowServer {
public:
    SlowServer(const std::string& address, int delayMs, std::size_t threads, int status = 200,
               ServerCounts* counts = nullptr)
    {
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server_.Get(".*", [delayMs, status, counts](const httplib::Request&, httplib::Response& response) {
            if (counts) {
                counts->Requests.fetch_add(1);
                const long held = counts->Held.fetch_add(1) + 1;
                for (long most = counts->MostHeld.load();
                     held > most && !counts->MostHeld.compare_exchange_weak(most, held);) {
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (counts) counts->Held.fetch_sub(1);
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
