// check toward the servers it asks: it waits when a server asks it to come
// back later, tries again after a connection that failed on the way, and
// counts one host however it is spelled; and it asks nothing more once the
// program that started it is gone.
#include <dirent.h>
#include <fstream>

#include "checktest.h"
#include "program.h"

namespace linkfold {
namespace {

using namespace test;

// Answers that depend on how often a path was asked: "/busy" says 429 with
// Retry-After 1 the first time, "/unavailable" 503 with Retry-After 0 the
// first time, then both 200; "/later" always asks for two minutes, and
// "/later/N" for N seconds; "/crowded" always says 429 without saying when
// to come back.
class Busy {
public:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        int asked = 0;
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            asked = ++asked_[request.path];
        }
        if (request.path == "/busy" && asked == 1) {
            response.status = 429;
            response.set_header("Retry-After", "1");
        } else if (request.path == "/unavailable" && asked == 1) {
            response.status = 503;
            response.set_header("Retry-After", "0");
        } else if (request.path == "/later") {
            response.status = 429;
            response.set_header("Retry-After", "120");
        } else if (request.path.rfind("/later/", 0) == 0) {
            response.status = 429;
            response.set_header("Retry-After", request.path.substr(7));
        } else if (request.path == "/crowded") {
            response.status = 429;
        } else {
            response.status = 200;
        }
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> asked_;
};

// The words of a link turned away with 429, what it answered in brackets.
std::string TooMany(const std::string& answer)
{
    return "could not check: the site turned the check away as too many requests (" + answer +
           "); a browser may still open it";
}

class CheckPoliteness : public CheckCommand {
protected:
    CheckPoliteness() : busySite_([this](const httplib::Request& q, httplib::Response& r) { busy_.Answer(q, r); }) {}
    std::vector<std::string> RequestsTo(const std::string& path) const
    {
        std::vector<std::string> methods;
        for (const std::string& request : busySite_.Requests())
            if (request.find(" " + path + " ") != std::string::npos)
                methods.push_back(request.substr(0, request.find(' ')));
        return methods;
    }
    Busy busy_;
    Site busySite_;
};

TEST_F(CheckPoliteness, WaitsWhenAServerSaysWhenToComeBack)
{
    const std::string site = busySite_.At("site.test");
    WriteCatalogue({{"Busy", site + "/busy"},
                    {"Crowded", site + "/crowded"},
                    {"Later", site + "/later"},
                    {"Unavailable", site + "/unavailable"}});
    const CliResult result = RunCli({"check", "--json", "--timeout", "30"});
    EXPECT_EQ(result.Status, 0);  // a site that says 429 is not known to be dead
    const Json document = Json::parse(result.Out);

    // Asked again with the same request once the time asked for has passed.
    for (const char* name : {"Busy", "Unavailable"}) {
        SCOPED_TRACE(name);
        const Json link = LinkNamed(document, name);
        EXPECT_EQ(link["fine"], true);
        EXPECT_EQ(link["tries"], 2);
    }
    EXPECT_EQ(RequestsTo("/busy"), (std::vector<std::string>{"HEAD", "HEAD"}));
    EXPECT_EQ(RequestsTo("/unavailable"), (std::vector<std::string>{"HEAD", "HEAD"}));
    // A wait longer than the link's time is not waited for.
    const Json later = LinkNamed(document, "Later");
    EXPECT_EQ(later["fine"], false);
    EXPECT_EQ(later["verdict"], "could-not-check");
    EXPECT_EQ(later["result"], TooMany("429 Too Many Requests, asked to wait 120 s"));
    EXPECT_EQ(later["tries"], 1);
    // Without a time to come back, a 429 is not waited for.
    const Json crowded = LinkNamed(document, "Crowded");
    EXPECT_EQ(crowded["fine"], false);
    EXPECT_EQ(crowded["result"], TooMany("429 Too Many Requests"));
    EXPECT_EQ(RequestsTo("/crowded"), (std::vector<std::string>{"HEAD", "GET"}));
    // However long a wait is asked for: read without overflow, and not waited for.
    const std::pair<const char*, const char*> huge[] = {
        {"20000000000", "20000000000"},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9223372036854775807"},  // past what a long holds: the most it holds
        {"123456789012345678901234567890", "9223372036854775807"},
    };
    std::vector<std::pair<std::string, std::string>> hugeLinks;
    for (const auto& [seconds, said] : huge) hugeLinks.emplace_back(seconds, site + "/later/" + seconds);
    WriteCatalogue(hugeLinks);
    const CliResult hugeResult = RunCli({"check", "--json", "--timeout", "30", "--strict"});
    EXPECT_EQ(hugeResult.Status, 1) << hugeResult.Err;
    const Json hugeDocument = Json::parse(hugeResult.Out);
    for (const auto& [seconds, said] : huge) {
        SCOPED_TRACE(seconds);
        const Json link = LinkNamed(hugeDocument, seconds);
        EXPECT_EQ(link["result"], TooMany(std::string("429 Too Many Requests, asked to wait ") + said + " s"));
        EXPECT_EQ(link["tries"], 1);
        EXPECT_EQ(RequestsTo(std::string("/later/") + seconds), (std::vector<std::string>{"HEAD", "GET"}));
    }
}

TEST_F(CheckPoliteness, TriesAgainAfterAResetConnection)
{
    // One server resets every connection, the other only its first.
    RawSite resetting([](int fd, int) {
        ReadRequestHead(fd);
        ResetConnection(fd);
    });
    RawSite onceResetting([](int fd, int connection) {
        ReadRequestHead(fd);
        if (connection == 0)
            ResetConnection(fd);
        else
            SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    struct Retry {
        std::vector<std::string> Options;
        bool Fine;
        int Tries;
        const char* Result;
    };
    const Retry cases[] = {
        {{"--retries", "0"}, false, 1, "the connection was reset"},
        {{}, false, 2, "the connection was reset (tried 2 times)"},
        {{"--retries", "2"}, false, 3, "the connection was reset (tried 3 times)"},
    };
    int connections = 0;
    for (const Retry& c : cases) {
        SCOPED_TRACE(c.Tries);
        WriteCatalogue({{"Reset", "127.0.0.1:" + std::to_string(resetting.Port()) + "/"}});
        std::vector<std::string> args = {"check", "--json"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 1);
        const Json link = Json::parse(result.Out)["links"][0];
        EXPECT_EQ(link["fine"], c.Fine);
        EXPECT_EQ(link["failure"], "connection-reset");
        EXPECT_EQ(link["result"], c.Result);
        EXPECT_EQ(link["tries"], c.Tries);
        connections += c.Tries;
        EXPECT_EQ(resetting.Connections(), connections);
    }
    WriteCatalogue({{"Once", "127.0.0.1:" + std::to_string(onceResetting.Port()) + "/"}});
    const CliResult once = RunCli({"check", "--json"});
    EXPECT_EQ(once.Status, 0) << once.Out;
    EXPECT_EQ(Json::parse(once.Out)["links"][0]["tries"], 2);
}

// The caps count the address a host's name or spelling comes to: ten ways
// of writing 127.0.0.1 are one host with at most two connections.
TEST_F(CheckPoliteness, CountsOneHostHoweverItIsSpelled)
{
    const std::string port = std::to_string(site_.Port());
    const std::vector<std::string> spellings = {"127.0.0.1",  "127.1",  "127.0.1",   "0x7f000001", "2130706433",
                                                "0177.0.0.1", "0x7f.1", "site.test", "other.test", "SITE.TEST"};
    std::vector<std::pair<std::string, std::string>> links;
    for (std::size_t i = 0; i < spellings.size(); ++i)
        links.emplace_back(Numbered("S", static_cast<int>(i)), spellings[i] + ":" + port + "/gate");
    WriteCatalogue(links);
    gate_.Close();
    Running check({"check"});
    EXPECT_TRUE(Eventually([&] { return gate_.Inside() == 2; }));
    gate_.Open();
    const CliResult result = check.Join();
    EXPECT_EQ(result.Status, 0) << result.Out;
    EXPECT_EQ(result.Err, "Checked 10 links: 10 fine, 0 not fine.\n");
    EXPECT_EQ(gate_.MostInside(), 2);
}

// The parent of a process, from /proc; 0 when it is gone or a zombie.
pid_t RunningParentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || text.size() < close + 4 || text[close + 2] == 'Z') return 0;
    return static_cast<pid_t>(std::atol(text.c_str() + close + 4));
}

// The helpers at work for a program this test process started.
std::vector<pid_t> HelpersOfMyPrograms()
{
    std::vector<pid_t> helpers;
    DIR* proc = ::opendir("/proc");
    if (!proc) return helpers;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
        const pid_t parent = name == "linkfold-check" ? RunningParentOf(pid) : 0;
        if (parent > 0 && RunningParentOf(parent) == ::getpid()) helpers.push_back(pid);
    }
    ::closedir(proc);
    return helpers;
}

TEST_F(CheckPoliteness, TheHelperOfAKilledCheckEndsByItself)
{
    WriteCatalogue({{"Held", site_.At("127.0.0.1") + "/gate"}});
    ::setenv("no_proxy", "*", 1);
    gate_.Close();
    Program check({"check", "--timeout", "600"}, "killed");
    ASSERT_TRUE(Eventually([&] { return gate_.Inside() == 1; }));
    const std::vector<pid_t> helpers = HelpersOfMyPrograms();
    ASSERT_EQ(helpers.size(), 1u);
    check.Finish(Clock::now());  // SIGKILL: no time to end its helper
    EXPECT_TRUE(Eventually([&] { return RunningParentOf(helpers[0]) == 0; }));
}

}  // namespace
}  // namespace linkfold
