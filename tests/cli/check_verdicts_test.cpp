// check's verdicts: a link is fine when it ends in success after its
// redirects; HEAD is asked first and GET after any other answer; an answer
// is judged whole; moved links are suggestions, not failures.
#include "catalogue/datafolder.h"
#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

// Redirects of every kind, by path.
void AnswerRedirects(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    // The port is cut from the Host header, so "site.test:8080" gives "8080". /away needs it to
    // lead to another host name on this same server, whose port is known only at run time.
    const std::string port = request.get_header_value("Host").substr(request.get_header_value("Host").find(':') + 1);
    // An empty target leaves the Location header out altogether, which is what /nolocation needs:
    // a redirect status that leads nowhere.
    auto redirect = [&](int status, const std::string& to) {
        response.status = status;
        if (!to.empty()) response.set_header("Location", to);
    };
    if (path.rfind("/chain/", 0) == 0) {
        // The number after the seven characters of "/chain/" is how many redirects are still to
        // come: /chain/2 leads to /chain/1, then to /chain/0, which answers 200. /chain/N
        // therefore takes exactly N redirects.
        const int left = std::stoi(path.substr(7));
        if (left == 0)
            response.status = 200;
        else
            redirect(302, "/chain/" + std::to_string(left - 1));
    } else if (path == "/sub")
        redirect(301, "/sub/");
    else if (path == "/sub/" || path == "/end")
        response.status = 200;
    else if (path == "/r303")
        redirect(303, "/end");
    else if (path == "/r307")
        redirect(307, "/end");
    else if (path == "/r308")
        redirect(308, "/end");
    else if (path == "/mixed")
        redirect(301, "/r307");
    else if (path == "/twice")
        redirect(301, "/r308");
    else if (path == "/ftp")
        redirect(301, "ftp://files.test/x");
    else if (path == "/nolocation")
        redirect(301, "");
    else if (path == "/tomissing")
        redirect(302, "/missing");
    else if (path == "/self")
        redirect(301, "/self");
    else if (path == "/away")
        redirect(302, "http://away.test:" + port + "/end");
    else if (path.rfind("/head", 0) == 0) {
        // "/head403": HEAD answers 403, GET 200; "/head301" moves HEAD and GET alike.
        const int status = std::stoi(path.substr(5));
        // 301 is set apart because it is sent to HEAD and GET alike. Any other number is the
        // answer to HEAD alone, while GET gets 200, so a link is fine only if GET was asked as
        // well.
        if (status == 301)
            redirect(301, "/end");
        else
            response.status = request.method == "HEAD" ? status : 200;
    } else
        response.status = 404;
}

// Adds a server for redirects to those of the base fixture. Its log of requests is its own, so
// tests can count what was asked of it.
class CheckVerdicts : public CheckCommand {
protected:
    CheckVerdicts() : redirects_(AnswerRedirects) {}
    Site redirects_;
};

TEST_F(CheckVerdicts, FollowsRedirectsToTheirEndAndSaysHowTheLinkMoved)
{
    struct Chain {
        const char* Name;
        const char* Path;
        bool Fine;
        int Redirects;
        // True only if every redirect on the way was a permanent one: Twice (301, then 308) is,
        // Mixed (301, then 307) is not. A link without a redirect that could be followed, such as
        // NoLocation, has false.
        bool Permanent;
        // It is nullptr where the end does not lie on the link's own origin: Away is compared
        // separately after the loop, and the ftp target is checked through its line in words.
        const char* FinalPath;  // where the last request went
        const char* Failure;    // nullptr: none
        const char* Ends;       // how the line of a link that is not fine ends
    };
    // TenHops and ElevenHops mark the limit from both sides: ten redirects are still followed to a
    // fine end, while the eleventh is counted and makes the link fail. Permanent does not mean
    // fine, as Self and ToFtp show.
    const Chain chains[] = {
        {"A302", "/chain/1", true, 1, false, "/chain/0", nullptr, ""},
        {"A303", "/r303", true, 1, false, "/end", nullptr, ""},
        {"A307", "/r307", true, 1, false, "/end", nullptr, ""},
        {"A308", "/r308", true, 1, true, "/end", nullptr, ""},
        {"Away", "/away", true, 1, false, nullptr, nullptr, ""},
        {"Mixed", "/mixed", true, 2, false, "/end", nullptr, ""},
        {"NoLocation", "/nolocation", false, 0, false, "/nolocation", nullptr, ": 301 Moved Permanently"},
        {"Self", "/self", false, 1, true, "/self", "redirect-loop", ": a redirect loop"},
        {"Slash", "/sub", true, 1, true, "/sub/", nullptr, ""},
        {"TenHops", "/chain/10", true, 10, false, "/chain/0", nullptr, ""},
        {"ElevenHops", "/chain/11", false, 11, false, "/chain/0", "too-many-redirects",
         ": too many redirects (more than 10)"},
        {"ToFtp", "/ftp", false, 1, true, nullptr, "bad-redirect",
         "moved permanently to ftp://files.test/x: a redirect to an address that is not http or https"},
        {"ToMissing", "/tomissing", false, 1, false, "/missing", nullptr, "/missing: 404 Not Found"},
        {"Twice", "/twice", true, 2, true, "/end", nullptr, ""},
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const Chain& c : chains) links.emplace_back(c.Name, redirects_.At("site.test") + c.Path);
    WriteCatalogue(links);

    const CliResult json = RunCli({"check", "--json"});
    EXPECT_EQ(json.Status, 1) << json.Err;
    const Json document = Json::parse(json.Out);
    const std::string origin = "http://" + redirects_.At("site.test");
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.Name);
        const Json link = LinkNamed(document, c.Name);
        EXPECT_EQ(link["fine"], c.Fine);
        EXPECT_EQ(link["redirects"], c.Redirects);
        EXPECT_EQ(link["redirected"], c.Redirects > 0);
        EXPECT_EQ(link["permanent"], c.Permanent);
        if (c.FinalPath) {
            EXPECT_EQ(link["final_url"], origin + c.FinalPath);
        }
        EXPECT_EQ(link["failure"], c.Failure ? Json(c.Failure) : Json());
    }
    // Both names lead to the same server and port, so only the host in the final address shows
    // that the redirect to another host was followed.
    EXPECT_EQ(LinkNamed(document, "Away")["final_url"], "http://" + redirects_.At("away.test") + "/end");

    // In words: a line for each link that is not fine; the links that moved
    // for good and are fine at their new address are suggested, in list order.
    std::filesystem::remove(HistoryFile);  // as at a first check: no failures in a row to tell
    const CliResult text = RunCli({"check"});
    EXPECT_EQ(text.Status, 1);
    // Gives the whole line from where start is found up to its newline, or an empty string if it
    // is missing, which then fails the comparison of the endings below.
    const auto lineOf = [&](const std::string& start) {
        const std::size_t at = text.Out.find(start);
        return at == std::string::npos ? std::string() : text.Out.substr(at, text.Out.find('\n', at) - at);
    };
    for (const Chain& c : chains) {
        if (c.Fine) continue;
        const std::string start = "Web / " + std::string(c.Name) + " - " + origin + c.Path + ": ";
        const std::string line = lineOf(start);
        const std::string ends = c.Ends;
        EXPECT_EQ(LinesWith(text.Out, start), 1) << c.Name << "\n" << text.Out;
        // The length is compared first because the subtraction after it is unsigned and would wrap
        // around for a line shorter than its expected ending.
        EXPECT_TRUE(line.size() >= ends.size() && line.compare(line.size() - ends.size(), ends.size(), ends) == 0)
            << line;
    }
    // Three links qualify. A302, A303, A307, Away, Mixed and TenHops are fine but had a temporary
    // redirect on the way; Self and ToFtp moved permanently but do not end well. One search for
    // the whole block also fixes its order.
    EXPECT_NE(text.Out.find("Moved permanently, fine at the new address (update these links):\n"
                            "  Web / A308 - " +
                            origin + "/r308 -> " + origin +
                            "/end\n"
                            "  Web / Slash - " +
                            origin + "/sub -> " + origin +
                            "/sub/\n"
                            "  Web / Twice - " +
                            origin + "/twice -> " + origin + "/end\n"),
              std::string::npos)
        << text.Out;
    EXPECT_EQ(text.Err, "Checked 14 links: 9 fine (3 moved permanently), 5 not fine.\n");
}

TEST_F(CheckVerdicts, RedirectsThatEndInSuccessAreNoFailure)
{
    const std::string site = redirects_.At("site.test");
    WriteCatalogue({{"Found", site + "/chain/1"}, {"Slash", site + "/sub"}, {"Plain", site + "/end"}});
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 0) << result.Out;
    // Found is fine after a temporary redirect and is not mentioned at all, since its stored
    // address is still the right one. Only the permanent move of Slash is worth a suggestion, and
    // it leaves the exit status at 0.
    EXPECT_EQ(result.Out, "Moved permanently, fine at the new address (update these links):\n"
                          "  Web / Slash - http://" +
                              site + "/sub -> http://" + site + "/sub/\n");
    EXPECT_EQ(result.Err, "Checked 3 links: 3 fine (1 moved permanently), 0 not fine.\n");
}

// Many servers answer HEAD otherwise than GET: whatever HEAD answers other
// than a success or a redirect, GET is asked, and its answer counts.
TEST_F(CheckVerdicts, AsksWithGetAfterAnyOtherAnswerToHead)
{
    const std::vector<int> refusals = {400, 403, 404, 405, 410, 429, 500, 501, 503};
    std::vector<std::pair<std::string, std::string>> links;
    links.reserve(refusals.size() + 2);
    for (const int status : refusals)
        links.emplace_back(Numbered("H", status), redirects_.At("site.test") + Numbered("/head", status));
    links.emplace_back("Moved", redirects_.At("site.test") + "/head301");
    links.emplace_back("Ok", redirects_.At("site.test") + "/end");
    WriteCatalogue(links);

    const CliResult result = RunCli({"check", "--json"});
    EXPECT_EQ(result.Status, 0) << result.Out;
    const Json document = Json::parse(result.Out);
    std::vector<std::string> requests;
    // The log holds method, path and agent, as in "HEAD /head403 Linkfold/...". Cutting at the
    // agent leaves "HEAD /head403", which can be counted by exact comparison.
    for (const std::string& request : redirects_.Requests())
        requests.push_back(request.substr(0, request.find(" Linkfold")));
    const auto asked = [&](const std::string& request) {
        return std::count(requests.begin(), requests.end(), request);
    };
    for (const int status : refusals) {
        SCOPED_TRACE(status);
        const Json link = LinkNamed(document, Numbered("H", status));
        EXPECT_EQ(link["fine"], true);
        EXPECT_EQ(link["status"], 200);
        EXPECT_EQ(link["method"], "GET");
        // Exactly one request of each kind also shows that answers such as 429, 500 and 503 to
        // HEAD lead straight to GET and are not first tried again.
        EXPECT_EQ(asked(Numbered("HEAD /head", status)), 1);
        EXPECT_EQ(asked(Numbered("GET /head", status)), 1);
    }
    // A success or a redirect on HEAD is taken as it is.
    EXPECT_EQ(asked("GET /head301"), 0);
    EXPECT_EQ(asked("GET /end"), 0);
    EXPECT_EQ(LinkNamed(document, "Moved")["method"], "HEAD");
    // A GET that fails as HEAD did is the verdict.
    WriteCatalogue({{"Gone", redirects_.At("site.test") + "/missing"}});
    const Json gone = Json::parse(RunCli({"check", "--json"}).Out)["links"][0];
    // /missing answers 404 to both methods, so the status alone could not tell which answer was
    // used; the method shows that it was the one to GET.
    EXPECT_EQ(gone["method"], "GET");
    EXPECT_EQ(gone["status"], 404);
}

// A server that writes what the test says, byte for byte, to each request.
std::string RawAnswer(const std::string& path)
{
    if (path == "/whole") return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    if (path == "/cut") return "HTTP/1.1 200 OK\r\nContent-Le";
    // The status line is complete, but the empty line that ends the headers never comes. A status
    // of 200 must not be enough to call the link fine.
    if (path == "/statusonly") return "HTTP/1.1 200 OK\r\n";
    if (path == "/hugeline")
        return "HTTP/1.1 200 OK\r\nX-Big: " + std::string(std::size_t{10} * 1024 * 1024, 'a') + "\r\n\r\n";
    // Each line is only about 1 KB, but 200 of them make over 200 KB. Together with /hugeline this
    // shows that the limit of 100 KB holds for the headers as a whole and not just for a single
    // line.
    if (path == "/manylines") {
        std::string answer = "HTTP/1.1 200 OK\r\n";
        for (int i = 0; i < 200; ++i) answer += "X-Line-" + std::to_string(i) + ": " + std::string(1000, 'b') + "\r\n";
        return answer + "\r\n";
    }
    return "";  // "/nothing": closed without a word
}

TEST_F(CheckVerdicts, JudgesEveryAnswerWhole)
{
    RawSite raw([](int fd, int) {
        const std::string head = ReadRequestHead(fd);
        // The path lies between the first two spaces of the request line: in "HEAD /cut HTTP/1.1"
        // it starts at index 5 and is "/cut".
        const std::size_t at = head.find(' ') + 1;
        SendAll(fd, RawAnswer(head.substr(at, head.find(' ', at) - at)));
    });
    struct Whole {
        const char* Path;
        const char* Failure;  // nullptr: fine
        const char* Words;
    };
    // Only /nothing says that it was tried twice: a connection closed without a byte is asked
    // again, while an answer that began and then broke off, or grew too large, is judged at once.
    const Whole cases[] = {
        {"/whole", nullptr, ""},
        {"/cut", "cut-off", "the answer was cut off before its headers ended"},
        {"/statusonly", "cut-off", "the answer was cut off before its headers ended"},
        {"/hugeline", "header-too-large", "the answer's headers are too large (over 100 KB)"},
        {"/manylines", "header-too-large", "the answer's headers are too large (over 100 KB)"},
        {"/nothing", "connection-closed", "the server closed the connection without an answer (tried 2 times)"},
    };
    std::vector<std::pair<std::string, std::string>> links;
    // Path + 1 skips the slash, so "/cut" gives a link named "cut"; the lookup in the results
    // below has to use the same form.
    for (const Whole& c : cases) links.emplace_back(c.Path + 1, "127.0.0.1:" + std::to_string(raw.Port()) + c.Path);
    WriteCatalogue(links);
    const CliResult result = RunCli({"check", "--json"});
    EXPECT_EQ(result.Status, 1);
    const Json document = Json::parse(result.Out);
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.Path);
        const Json link = LinkNamed(document, c.Path + 1);
        EXPECT_EQ(link["fine"], c.Failure == nullptr);
        EXPECT_EQ(link["failure"], c.Failure ? Json(c.Failure) : Json());
        if (c.Failure) {
            EXPECT_EQ(link["result"], c.Words);
        }
    }
}

}  // namespace
}  // namespace linkfold
