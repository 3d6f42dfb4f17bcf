// A small web site on 127.0.0.1 whose paths answer in the ways a link check
// meets, for comparing checkers on it: each case's path, what a right check
// says of it, and the server that answers it. Every run asks under a prefix
// of its own ("/r3/..."), so that what a path remembers (429 once, then
// success) starts afresh for each run; "/rN/index.html" is a page listing
// the run's links, for checkers that crawl.
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linkfold::bench {

struct SiteCase {
    const char* path;  // below the run's prefix
    const char* what;
    bool fine;  // what a right check says
};

// The time each try of a link has in the comparison, the same for both
// checkers; "/silent" answers after longer than that.
constexpr int SiteTimeoutSeconds = 3;

inline const std::vector<SiteCase>& SiteCases()
{
    static const std::vector<SiteCase> cases = {
        {"fine", "200", true},
        {"missing", "404", false},
        {"gone", "410", false},
        {"broken", "500", false},
        {"moved", "301 to a page that is there", true},
        {"temporary", "302 to a page that is there", true},
        {"movedaway", "301 to a 404", false},
        {"loop", "a redirect loop", false},
        {"nohead", "HEAD refused (405), GET 200", true},
        {"headmissing", "HEAD 404, GET 200", true},
        {"busy", "429 with Retry-After: 1, then 200", true},
        {"toobusy", "429 with Retry-After: 1, every time", false},
        {"unavailable", "503 with Retry-After: 1, then 200", true},
        {"slow", "200 after 2 s", true},
        {"silent", "no answer within the time-out", false},
        {"download", "200, not a page (application/octet-stream)", true},
        {"empty", "204 No Content", true},
    };
    return cases;
}

// Answers every run's paths; keeps what each path was asked.
class CaseSite {
public:
    explicit CaseSite(std::size_t threads)
    {
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        };
        // HEAD is answered through the Get handler; its body is left out.
        server_.Get(".*", answer);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CaseSite()
    {
        server_.stop();
        thread_.join();
    }
    CaseSite(const CaseSite&) = delete;
    CaseSite& operator=(const CaseSite&) = delete;
    int Port() const { return port_; }

private:
    // The how-many-th time (from 1) this path and query was asked.
    int Asked(const httplib::Request& request)
    {
        std::string key = request.path;
        for (const auto& [name, value] : request.params) key.append("?").append(name).append("=").append(value);
        const std::lock_guard<std::mutex> lock(mutex_);
        return ++asked_[key];
    }

    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        const bool head = request.method == "HEAD";
        // "/rN/case": the run's prefix, then the case.
        const std::size_t slash = request.path.find('/', 1);
        const std::string prefix = request.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? "" : request.path.substr(slash + 1);
        const auto redirect = [&](int status, const std::string& to) {
            response.status = status;
            response.set_header("Location", prefix + "/" + to);
        };
        if (name == "index.html") {
            std::string page = "<!DOCTYPE html>\n<html><head><title>Cases</title></head><body>\n";
            const int copies = request.has_param("copies") ? std::stoi(request.get_param_value("copies")) : 1;
            for (int copy = 0; copy < copies; ++copy)
                for (const SiteCase& c : SiteCases())
                    page += "<a href=\"" + prefix + "/" + c.path + "?copy=" + std::to_string(copy) + "\">" + c.path +
                            "</a>\n";
            response.set_content(page + "</body></html>\n", "text/html");
            return;
        }
        const int asked = Asked(request);
        if (name == "fine")
            response.status = 200;
        else if (name == "gone")
            response.status = 410;
        else if (name == "broken")
            response.status = 500;
        else if (name == "moved")
            redirect(301, "fine");
        else if (name == "temporary")
            redirect(302, "fine");
        else if (name == "movedaway")
            redirect(301, "missing");
        else if (name == "loop")
            redirect(302, "loop2");
        else if (name == "loop2")
            redirect(302, "loop");
        else if (name == "nohead")
            response.status = head ? 405 : 200;
        else if (name == "headmissing")
            response.status = head ? 404 : 200;
        else if (name == "busy" || name == "unavailable") {
            response.status = asked == 1 ? (name == "busy" ? 429 : 503) : 200;
            if (asked == 1) response.set_header("Retry-After", "1");
        } else if (name == "toobusy") {
            response.status = 429;
            response.set_header("Retry-After", "1");
        } else if (name == "slow" || name == "silent") {
            std::this_thread::sleep_for(std::chrono::seconds(name == "slow" ? 2 : SiteTimeoutSeconds + 2));
            response.status = 200;
        } else if (name == "download") {
            response.status = 200;
            if (!head) response.set_content(std::string(4096, '\x01'), "application/octet-stream");
            return;
        } else if (name == "empty") {
            response.status = 204;
            return;
        } else  // "missing", and any name the site does not know
            response.status = 404;
        if (!head && response.status != 204) response.set_content("<p>case " + name + "</p>\n", "text/html");
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, int> asked_;
};

}  // namespace linkfold::bench
