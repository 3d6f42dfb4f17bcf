// Shared pieces of the tests of check: a plain site and a TLS site on
// 127.0.0.1 whose paths answer in the ways a check meets, host names ending
// in ".test" pinned to them through the name resolution seam (so that
// nothing is ever looked up, and "site.test" on the default ports 80 and
// 443 reaches the plain and the TLS site), the helper program of this build
// for the network work, a catalogue of one category, and a stream that can
// be read while a check writes it.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <thread>

#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/loopbackservers.h"
#include "linkcheck/nameresolution.h"

namespace linkfold::test {

using Json = nlohmann::json;

// The answers of the test sites, by path. A redirect's target is absolute
// where it says so ("https://" + host), otherwise relative.
inline void AnswerByPath(const httplib::Request& request, httplib::Response& response, Gate& gate)
{
    const std::string& path = request.path;
    const std::string host = request.get_header_value("Host").substr(0, request.get_header_value("Host").find(':'));
    const bool head = request.method == "HEAD";
    auto redirect = [&](int status, const std::string& to) {
        response.status = status;
        response.set_header("Location", to);
    };
    if (path == "/ok")
        response.status = 200;
    else if (path == "/broken")
        response.status = 500;
    else if (path == "/gate") {
        gate.Pass();
        response.status = 200;
    } else if (path == "/gated404") {
        gate.Pass();
        response.status = 404;
    } else if (path == "/gatedmove") {
        gate.Pass();
        redirect(301, "https://" + host + path);
    } else if (path.rfind("/head", 0) == 0) {
        // "/head403": HEAD answers 403, GET 200.
        response.status = head ? std::stoi(path.substr(5)) : 200;
    } else if (path == "/moved" || path == "/moved308") {
        redirect(path == "/moved" ? 301 : 308, "https://" + host + path);
    } else if (path == "/onlyhead" || path == "/away" || path == "/tls404") {
        redirect(301, "https://" + host + path);
    } else if (path == "/temporary")
        redirect(302, "/ok");
    else if (path == "/elsewhere")
        redirect(301, "/ok");
    else if (path == "/brief")
        redirect(307, "https://" + host + path);
    else if (path == "/credentials")
        redirect(301, "https://user:secret@" + host + path);
    else if (path == "/otherhost")
        redirect(301, "https://www." + host + path);
    else if (path == "/otherport")
        redirect(301, "https://" + host + ":8443" + path);
    else if (path == "/loop")
        redirect(302, "/loop2");
    else if (path == "/loop2")
        redirect(302, "/loop");
    else  // "/missing", and any other path
        response.status = 404;
    if (!head) response.set_content("<p>hello</p>", "text/html");
}

// The TLS site: every path is there, but "/tls404"; "/onlyhead" answers HEAD
// alone with success (GET: 404), and "/away" moves on to a login page on
// "secure.test".
inline void AnswerOverTls(const httplib::Request& request, httplib::Response& response)
{
    if (request.path == "/away") {
        response.status = 302;
        response.set_header("Location", "https://secure.test/login");
    } else if (request.path == "/onlyhead") {
        response.status = request.method == "HEAD" ? 200 : 404;
    } else {
        response.status = request.path == "/tls404" ? 404 : 200;
    }
}

// A stream buffer the test may read while another thread writes to it.
class SharedText : public std::streambuf {
public:
    std::string Text() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return text_;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const std::lock_guard<std::mutex> guard(mutex_);
        text_ += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* data, std::streamsize n) override
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        text_.append(data, static_cast<std::size_t>(n));
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

class CheckCommand : public CliTest {
protected:
    CheckCommand()
        : certificate_({"site.test", "secure.test"}),
          site_([this](const httplib::Request& q, httplib::Response& r) { AnswerByPath(q, r, gate_); }),
          tlsSite_(AnswerOverTls, &certificate_), refusingPort_(RefusingPort())
    {
    }
    void SetUp() override
    {
        CliTest::SetUp();
        linkcheck::SetNameResolution(Names());
        linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
        WriteBytes("trusted.pem", certificate_.Pem());
    }
    void TearDown() override
    {
        gate_.Open();
        linkcheck::SetNameResolution({});
        linkcheck::SetCheckHelperProgram("");
        CliTest::TearDown();
    }

    // Names ending in ".test" are 127.0.0.1, where port 80 is the plain
    // site and ports 443 and 8443 are the TLS site, but for "closed.test",
    // where nothing listens on port 443; "nowhere.test" and every other
    // name does not resolve.
    linkcheck::NameRules Names() const
    {
        using linkcheck::Resolution;
        const std::string plain = std::to_string(site_.Port());
        const auto pinned = [&](int tls) {
            return Resolution{Resolution::Kind::Address,
                              "127.0.0.1",
                              {{"80", plain}, {"443", std::to_string(tls)}, {"8443", std::to_string(tls)}}};
        };
        return {{"nowhere.test", {Resolution::Kind::Unresolvable, {}}},
                {"closed.test", pinned(refusingPort_)},
                {"*.test", pinned(tlsSite_.Port())},
                {"*", {Resolution::Kind::Unresolvable, {}}}};
    }

    // One category "Web" (ID 1) with these links (name, stored address).
    static void WriteCatalogue(const std::vector<std::pair<std::string, std::string>>& links)
    {
        WriteBytes(CategoryFile, CategoryBytes(1, "Web"));
        std::string entries;
        for (const auto& [name, address] : links) entries += EntryBytes(1, name, address);
        WriteBytes(EntryFile, entries);
    }

    // The catalogue's links, name -> stored address.
    static std::map<std::string, std::string> StoredAddresses()
    {
        const Json listed = Json::parse(ListJson());
        std::map<std::string, std::string> addresses;
        for (const Json& category : listed["categories"])
            for (const Json& link : category["links"]) addresses[link["name"]] = link["address"];
        return addresses;
    }

    // The link of that name in a check's JSON document.
    static Json LinkNamed(const Json& document, const std::string& name)
    {
        for (const Json& link : document["links"])
            if (link["name"] == name) return link;
        ADD_FAILURE() << "no link " << name << " in " << document.dump(1);
        return Json();
    }

    // check run on a thread of its own, its output readable while it runs.
    class Running {
    public:
        explicit Running(std::vector<std::string> args) : out_(&outText_), err_(&errText_)
        {
            thread_ = std::thread([this, args = std::move(args)] { status_ = cli::RunCli(args, out_, err_); });
        }
        ~Running() { Join(); }
        CliResult Join()
        {
            if (thread_.joinable()) thread_.join();
            return {status_, outText_.Text(), errText_.Text()};
        }
        std::string Out() const { return outText_.Text(); }

    private:
        SharedText outText_, errText_;
        std::ostream out_, err_;
        int status_ = -1;
        std::thread thread_;
    };

    Gate gate_;
    TestCertificate certificate_;
    Site site_;     // plain http, "site.test" on port 80
    Site tlsSite_;  // https with certificate_ (trusted through trusted.pem), "site.test" on port 443
    int refusingPort_;
};

}  // namespace linkfold::test
