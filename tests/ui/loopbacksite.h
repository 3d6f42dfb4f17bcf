// A web server for the window's link checks, on 127.0.0.1 only: a site whose
// paths give each kind of answer. Host names reach it through the name
// resolution seam, so no name server is ever asked.
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linkcheck/nameresolution.h"

namespace linkfold::test {

// /ok 200; /missing 404; /moved... 301 (/moved308: 308) to the same host and
// path over https; /brief 307 to the same over https; /elsewhere 301 to /ok
// over http. Records the user agent of every request.
class LoopbackSite {
public:
    LoopbackSite()
    {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LoopbackSite()
    {
        server_.stop();
        thread_.join();
    }
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    int Port() const { return port_; }
    // "host:port", as a link stores it.
    std::string At(const std::string& host) const { return host + ":" + std::to_string(port_); }
    std::vector<std::string> UserAgents() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return agents_;
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            agents_.push_back(request.get_header_value("User-Agent"));
        }
        const std::string host = request.get_header_value("Host");
        const std::string https = "https://" + host.substr(0, host.find(':')) + request.path;
        const std::string& path = request.path;
        if (path == "/ok") {
            response.status = 200;
        } else if (path.rfind("/moved", 0) == 0) {
            response.status = path == "/moved308" ? 308 : 301;
            response.set_header("Location", https);
        } else if (path == "/brief") {
            response.status = 307;
            response.set_header("Location", https);
        } else if (path == "/elsewhere") {
            response.status = 301;
            response.set_header("Location", "/ok");
        } else {
            response.status = 404;
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> agents_;
};

// Names ending in ".test" are 127.0.0.1, except "nowhere.test"; every other
// name does not resolve.
inline linkcheck::Resolution LoopbackNames(const std::string& host)
{
    const bool test = host.size() > 5 && host.compare(host.size() - 5, 5, ".test") == 0;
    if (!test || host == "nowhere.test") return {linkcheck::Resolution::Kind::Unresolvable, {}};
    return {linkcheck::Resolution::Kind::Address, "127.0.0.1"};
}

} // namespace linkfold::test
