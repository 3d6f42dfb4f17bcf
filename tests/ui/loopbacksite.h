// A web server for the window's link checks, on 127.0.0.1 only: a site whose
// paths give each kind of answer. Host names reach it through the name
// resolution seam, so no name server is ever asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "linkcheck/loopbackservers.h"
#include "linkcheck/nameresolution.h"

namespace linkfold::test {

// /ok 200; /missing 404; /moved... 301 (/moved308: 308) to the same host and
// path over https; /brief 307 to the same over https; /elsewhere 301 to /ok
// over http. Records the user agent of every request.
class LoopbackSite {
public:
    int Port() const { return site_.Port(); }
    // "host:port", as a link stores it.
    std::string At(const std::string& host) const { return site_.At(host); }
    std::vector<std::string> UserAgents() const
    {
        std::vector<std::string> agents;
        for (const std::string& request : site_.Requests()) {  // "METHOD /path Agent"
            const std::size_t path = request.find(' ');
            const std::size_t agent = path == std::string::npos ? path : request.find(' ', path + 1);
            agents.push_back(agent == std::string::npos ? std::string() : request.substr(agent + 1));
        }
        return agents;
    }

private:
    static void Answer(const httplib::Request& request, httplib::Response& response)
    {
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

    Site site_{Answer};
};

// Names ending in ".test" are 127.0.0.1 (their ports as given), except
// "nowhere.test"; every other name does not resolve.
inline linkcheck::NameRules LoopbackNames(std::map<std::string, std::string> ports = {})
{
    using linkcheck::Resolution;
    return {{"nowhere.test", {Resolution::Kind::Unresolvable, {}}},
            {"*.test", {Resolution::Kind::Address, "127.0.0.1", std::move(ports)}},
            {"*", {Resolution::Kind::Unresolvable, {}}}};
}

}  // namespace linkfold::test
