// Links a site would not let the check see (a login asked for, automated
// requests refused, too many requests still after the retries, a bot wall's
// challenge) are "could not check", listed apart from the links that are
// not fine; they make the exit status 1 only with --strict.
#include <map>
#include <mutex>

#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

// "/login" asks for one, "/forbidden" refuses, "/challenge" and
// "/challenge503" refuse with a bot wall's mark, "/slowdown" says 429 to
// every request, "/busy" only to its first; "/missing" is gone, "/ok" there.
class Refusing {
public:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        int asked = 0;
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            asked = ++asked_[request.path];
        }
        const std::string& path = request.path;
        if (path == "/login") {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"members\"");
        } else if (path == "/forbidden") {
            response.status = 403;
        } else if (path == "/challenge" || path == "/challenge503") {
            response.status = path == "/challenge" ? 403 : 503;
            response.set_header("cf-mitigated", "challenge");
        } else if (path == "/slowdown" || (path == "/busy" && asked == 1)) {
            response.status = 429;
            response.set_header("Retry-After", "0");
        } else if (path == "/missing") {
            response.status = 404;
        } else {
            response.status = 200;
        }
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> asked_;
};

class CheckCouldNotCheck : public CheckCommand {
protected:
    CheckCouldNotCheck() : refusing_([this](const httplib::Request& q, httplib::Response& r) { answers_.Answer(q, r); })
    {
    }
    std::string At(const std::string& path) const { return refusing_.At("site.test") + path; }
    Refusing answers_;
    Site refusing_;
};

TEST_F(CheckCouldNotCheck, ToldApartFromLinksThatAreNotFine)
{
    struct Case {
        const char* Name;
        const char* Path;
        const char* Verdict;
        const char* Refusal;  // nullptr: none
        const char* Result;
    };
    const Case cases[] = {
        // in list order
        {"Busy", "/busy", "fine", nullptr, "200 OK"},
        {"Challenge", "/challenge", "could-not-check", "bot-wall",
         "could not check: the site answered with a challenge for automated clients (403 Forbidden); a browser may "
         "still open it"},
        {"Challenge503", "/challenge503", "could-not-check", "bot-wall",
         "could not check: the site answered with a challenge for automated clients (503 Service Unavailable); a "
         "browser may still open it"},
        {"Forbidden", "/forbidden", "could-not-check", "refused",
         "could not check: the site refuses automated checks (403 Forbidden); a browser may still open it"},
        {"Login", "/login", "could-not-check", "login-asked",
         "could not check: the site asks for a login (401 Unauthorized); a browser may still open it"},
        {"Missing", "/missing", "not-fine", nullptr, "404 Not Found"},
        {"Ok", "/ok", "fine", nullptr, "200 OK"},
        {"Slowdown", "/slowdown", "could-not-check", "too-many-requests",
         "could not check: the site turned the check away as too many requests (429 Too Many Requests, asked "
         "to wait 0 s, tried 2 times); a browser may still open it"},
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const Case& c : cases) links.emplace_back(c.Name, At(c.Path));
    WriteCatalogue(links);

    const CliResult json = RunCli({"check", "--json", "--timeout", "30"});
    EXPECT_EQ(json.Status, 1) << json.Err;
    const Json document = Json::parse(json.Out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Json link = LinkNamed(document, c.Name);
        EXPECT_EQ(link["verdict"], c.Verdict);
        EXPECT_EQ(link["fine"], std::string(c.Verdict) == "fine");
        EXPECT_EQ(link["refusal"], c.Refusal ? Json(c.Refusal) : Json());
        EXPECT_EQ(link["result"], c.Result);
    }
    EXPECT_EQ(LinkNamed(document, "Busy")["tries"], 2);  // fine once the 429 was over
    EXPECT_EQ(LinkNamed(document, "Slowdown")["tries"], 2);
    EXPECT_EQ(document["summary"]["not_fine"], 1);
    EXPECT_EQ(document["summary"]["could_not_check"], 5);
    EXPECT_EQ(document["summary"]["fine"], 2);

    // In words: the link that is not fine on its own line, the others under
    // a heading of their own.
    std::filesystem::remove(HistoryFile);  // as at a first check: no failures in a row to tell
    const CliResult text = RunCli({"check", "--timeout", "30"});
    EXPECT_EQ(text.Status, 1);
    const std::string origin = "http://" + refusing_.At("site.test");
    std::string expected = "Web / Missing - " + origin +
                           "/missing: 404 Not Found\n"
                           "Could not check (the site refuses automated checks or asks for a login; a browser may "
                           "still open these):\n";
    for (const Case& c : cases)
        if (c.Refusal) expected += "  Web / " + std::string(c.Name) + " - " + origin + c.Path + ": " + c.Result + "\n";
    EXPECT_EQ(text.Out, expected);
    EXPECT_EQ(text.Err, "Checked 8 links: 2 fine, 1 not fine, 5 could not check.\n");
}

TEST_F(CheckCouldNotCheck, MakeTheExitStatusOneOnlyWhenStrict)
{
    const struct {
        std::vector<std::pair<std::string, std::string>> Links;
        int Status;
        int Strict;
    } cases[] = {
        {{{"Ok", At("/ok")}}, 0, 0},
        {{{"Ok", At("/ok")}, {"Forbidden", At("/forbidden")}, {"Login", At("/login")}}, 0, 1},
        {{{"Missing", At("/missing")}, {"Forbidden", At("/forbidden")}}, 1, 1},
        {{{"Missing", At("/missing")}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Links.size());
        WriteCatalogue(c.Links);
        for (const char* format : {"text", "json"}) {
            SCOPED_TRACE(format);
            EXPECT_EQ(RunCli({"check", "--format", format}).Status, c.Status);
            EXPECT_EQ(RunCli({"check", "--format", format, "--strict"}).Status, c.Strict);
        }
    }
}

}  // namespace
}  // namespace linkfold
