// check: every link asked over the network against a server the test starts
// on 127.0.0.1, host names pinned to it through the name resolution seam
// (so that no lookup ever leaves the machine), --json, the exit statuses,
// --upgrade and its lock, the caps on connections, and the progress line.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "args.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "linkcheck/nameresolution.h"

namespace linkfold {
namespace {

using namespace test;
using Json = nlohmann::json;

// A socket on 127.0.0.1 at a port of the system's choice, listening or not.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 64), 0);
        }
    }
    ~LoopbackSocket() { Close(); }
    void Close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The test's web site on 127.0.0.1: a path for each answer, and a record of
// the requests and of how many ran at once, in all and per Host.
class Site {
public:
    Site()
    {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~Site()
    {
        server_.stop();
        thread_.join();
    }
    int Port() const { return port_; }
    std::string At(const std::string& host) const { return host + ":" + std::to_string(port_); }

    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }
    int MostAtOnce() const { return mostAtOnce_; }
    int MostAtOnceOnOneHost() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        int most = 0;
        for (const auto& [host, count] : mostPerHost_) most = std::max(most, count);
        return most;
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        const std::string host = request.get_header_value("Host");
        {
            std::lock_guard<std::mutex> guard(mutex_);
            requests_.push_back(request.method + " " + request.path + " " + request.get_header_value("User-Agent"));
            const int now = ++atOnce_;
            mostAtOnce_ = std::max(mostAtOnce_, now);
            const int onHost = ++perHost_[host];
            mostPerHost_[host] = std::max(mostPerHost_[host], onHost);
        }
        const std::string& path = request.path;
        const std::string plainHost = host.substr(0, host.find(':'));
        auto redirect = [&](int status, const std::string& to) {
            response.status = status;
            response.set_header("Location", to);
        };
        if (path == "/ok") response.status = 200;
        else if (path == "/missing") response.status = 404;
        else if (path == "/broken") response.status = 500;
        else if (path == "/nohead") response.status = request.method == "HEAD" ? 405 : 200;
        else if (path == "/moved" || path == "/moved308") redirect(path == "/moved" ? 301 : 308, "https://" + plainHost + path);
        else if (path == "/temporary") redirect(302, "/ok");
        else if (path == "/elsewhere") redirect(301, "/ok");
        else if (path == "/brief") redirect(307, "https://" + plainHost + path);
        else if (path == "/loop") redirect(302, "/loop2");
        else if (path == "/loop2") redirect(302, "/loop");
        else if (path == "/slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            response.status = 200;
        } else response.status = 404;
        if (request.method == "GET") response.set_content("<p>hello</p>", "text/html");
        std::lock_guard<std::mutex> guard(mutex_);
        --atOnce_;
        --perHost_[host];
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
    std::map<std::string, int> perHost_, mostPerHost_;
};

// Names ending in ".test" are the site on 127.0.0.1, "nowhere.test" and
// every other name does not resolve: nothing is ever looked up.
linkcheck::Resolution TestNames(const std::string& host)
{
    if (host == "nowhere.test" || host.size() < 5 || host.substr(host.size() - 5) != ".test")
        return {linkcheck::Resolution::Kind::Unresolvable, {}};
    return {linkcheck::Resolution::Kind::Address, "127.0.0.1"};
}

class CheckCommand : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        linkcheck::SetNameResolution(TestNames);
    }
    void TearDown() override
    {
        linkcheck::SetNameResolution({});
        CliTest::TearDown();
    }

    // One category "Web" (ID 1) with these links (name, stored address).
    static void WriteCatalogue(const std::vector<std::pair<std::string, std::string>>& links)
    {
        WriteBytes(CategoryFile, CategoryBytes(1, "Web"));
        std::string entries;
        for (const auto& [name, address] : links) entries += EntryBytes(1, name, address);
        WriteBytes(EntryFile, entries);
    }

    Site site_;
};

struct Case {
    const char* Name;
    std::string Address;    // stored
    bool Fine;
    Json Status;            // null: no answer
    const char* Failure;    // nullptr: none
    std::string Text;       // what the line says happened; "" for a fine link
};

TEST_F(CheckCommand, ReportsWhatHappenedToEachLink)
{
    LoopbackSocket closed(false);
    closed.Close();
    LoopbackSocket silent(true);
    const std::string site = site_.At("site.test");
    const std::vector<Case> cases = {
        {"Ok", site + "/ok", true, 200, nullptr, ""},
        {"Gone", site + "/missing", false, 404, nullptr, "404 Not Found"},
        {"Broken", site + "/broken", false, 500, nullptr, "500 Internal Server Error"},
        {"NoHead", site + "/nohead", true, 200, nullptr, ""},
        {"Temporary", site + "/temporary", false, 200, nullptr, "moved temporarily to http://" + site + "/ok: 200 OK"},
        {"Loop", site + "/loop", false, 302, "redirect-loop", "a redirect loop"},
        {"Nowhere", "nowhere.test/page", false, nullptr, "does-not-resolve", "the name does not resolve"},
        {"Refused", "site.test:" + std::to_string(closed.Port()) + "/", false, nullptr, "connection-refused",
         "the connection was refused"},
        {"Silent", "site.test:" + std::to_string(silent.Port()) + "/", false, nullptr, "timed-out",
         "no answer within 1 s"},
        {"Tls", "https://" + site + "/ok", false, nullptr, "tls", "TLS failure ("},
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const Case& c : cases) links.emplace_back(c.Name, c.Address);
    WriteCatalogue(links);
    const std::string before = ReadBytes(EntryFile);

    const CliResult json = RunCli({"check", "--json", "--timeout", "1"});
    EXPECT_EQ(json.Status, 1) << json.Err;
    EXPECT_EQ(json.Err, "");
    const Json document = Json::parse(json.Out);
    ASSERT_EQ(document["links"].size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto found = std::find_if(document["links"].begin(), document["links"].end(),
                                        [&](const Json& link) { return link["name"] == c.Name; });
        ASSERT_NE(found, document["links"].end());
        const Json& link = *found;
        EXPECT_EQ(link["category"], "Web");
        EXPECT_EQ(link["address"], c.Address);
        EXPECT_EQ(link["url"], (c.Address.rfind("https://", 0) == 0 ? "" : "http://") + c.Address);
        EXPECT_EQ(link["fine"], c.Fine);
        EXPECT_EQ(link["status"], c.Status);
        EXPECT_EQ(link["failure"], c.Failure ? Json(c.Failure) : Json());
        if (!c.Fine) {
            EXPECT_EQ(link["result"].get<std::string>().substr(0, c.Text.size()), c.Text);
        }
    }
    EXPECT_EQ(document["summary"], Json::parse(R"({"checked": 10, "fine": 2, "not_fine": 8, "upgraded": 0})"));

    // The same in words: one line per link that is not fine, in list order.
    const CliResult text = RunCli({"check", "--timeout", "1"});
    EXPECT_EQ(text.Status, 1);
    for (const Case& c : cases) {
        const std::string url = (c.Address.rfind("https://", 0) == 0 ? "" : "http://") + c.Address;
        EXPECT_EQ(LinesWith(text.Out, "Web / " + std::string(c.Name) + " - " + url + ": " + c.Text), c.Fine ? 0 : 1)
            << c.Name << "\n" << text.Out;
    }
    EXPECT_EQ(LinesWith(text.Out, "Checked 10 links: 2 fine, 8 not fine."), 1) << text.Out;
    EXPECT_EQ(ReadBytes(EntryFile), before);  // nothing written without --upgrade
}

TEST_F(CheckCommand, AsksWithHeadThenGetWhenRefusedAndNamesItself)
{
    WriteCatalogue({{"A", site_.At("site.test") + "/ok"}, {"B", site_.At("site.test") + "/nohead"}});
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(result.Out, "Checked 2 links: 2 fine, 0 not fine.\n");
    std::vector<std::string> requests = site_.Requests();
    std::sort(requests.begin(), requests.end());
    const std::string agent = "Linkfold/" + std::string(LINKFOLD_VERSION) + " (link check)";
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /nohead " + agent, "HEAD /nohead " + agent, "HEAD /ok " + agent}));
}

TEST_F(CheckCommand, NamesAndAddressesAreShownEscaped)
{
    WriteCatalogue({{"Bell\x07" "and\x1b[2J", site_.At("site.test") + "/missing\t"}});
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(LinesWith(result.Out, "Web / Bell\\x07and\\x1b[2J - http://" + site_.At("site.test") + "/missing\\t: "), 1)
        << result.Out;
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);
}

// 0x81 and 0x9D have no Windows-1252 character: they stand for the control
// characters U+0081 and U+009D, as in the window, and are shown escaped.
TEST_F(CheckCommand, NamesHoldingAByteWithoutACharacterAreListedExportedAndChecked)
{
    const std::string address = site_.At("site.test") + "/missing";
    WriteBytes(CategoryFile, CategoryBytes(1, "Bad\x9D"));
    WriteBytes(EntryFile, EntryBytes(1, "Odd\x81", address));

    const CliResult listed = RunCli({"list"});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, "Bad\\u009d\n  Odd\\u0081 - http://" + address + "\n");
    EXPECT_EQ(listed.Err, "");

    const CliResult exported = RunCli({"export-bookmarks", "out.html"});
    EXPECT_EQ(exported.Status, 0);
    EXPECT_EQ(exported.Out, "Wrote 1 link in 1 folder to out.html.\n");
    EXPECT_EQ(exported.Err, "");
    EXPECT_EQ(LinesWith(ReadBytes("out.html"), "<DT><H3>Bad\xC2\x9D</H3>"), 1);
    EXPECT_EQ(LinesWith(ReadBytes("out.html"), "<DT><A HREF=\"http://" + address + "\">Odd\xC2\x81</A>"), 1);

    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Out, "Bad\\u009d / Odd\\u0081 - http://" + address + ": 404 Not Found\n"
                           "Checked 1 link: 0 fine, 1 not fine.\n");
    EXPECT_EQ(checked.Err, "");
}

// A character Windows-1252 lacks is stored as a reference: check names the
// link by its characters, in its text and in its JSON.
TEST_F(CheckCommand, NamesStoredWithReferencesAreShownAsTheirCharacters)
{
    const std::string address = site_.At("site.test") + "/missing";
    WriteBytes(CategoryFile, CategoryBytes(1, "&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;"));
    WriteBytes(EntryFile, EntryBytes(1, "Cool stuff &#128578; &#38;#65;", address));
    const std::string category = "\xD0\xAF\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81";
    const std::string name = "Cool stuff \xF0\x9F\x99\x82 &#65;";

    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(LinesWith(checked.Out, category + " / " + name + " - http://" + address + ": 404 Not Found"), 1)
        << checked.Out;
    const CliResult json = RunCli({"check", "--json"});
    EXPECT_EQ(LinesWith(json.Out, "\"" + category + "\""), 1) << json.Out;
    EXPECT_EQ(LinesWith(json.Out, "\"" + name + "\""), 1) << json.Out;
}

TEST_F(CheckCommand, UpgradeRewritesOnlyPermanentMovesToTheSamePlaceOverHttps)
{
    const std::string site = site_.At("site.test");
    WriteCatalogue({{"Moved", site + "/moved"},
                    {"Moved308", site + "/moved308"},
                    {"Elsewhere", site + "/elsewhere"},   // permanent, but to http
                    {"Brief", site + "/brief"},           // to https, but temporary
                    {"Ok", site + "/ok"}});
    const std::string before = ReadBytes(EntryFile);

    const CliResult plain = RunCli({"check"});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_EQ(LinesWith(plain.Out, "Web / Moved - http://" + site + "/moved: moved permanently to https://site.test/moved"), 1)
        << plain.Out;
    EXPECT_EQ(LinesWith(plain.Out, "Upgraded"), 0);
    EXPECT_EQ(ReadBytes(EntryFile), before);

    const CliResult upgraded = RunCli({"check", "--upgrade"});
    EXPECT_EQ(upgraded.Status, 1) << upgraded.Err;
    EXPECT_EQ(LinesWith(upgraded.Out, "Upgraded Web / Moved to https://site.test/moved"), 1) << upgraded.Out;
    EXPECT_EQ(LinesWith(upgraded.Out, "Upgraded Web / Moved308 to https://site.test/moved308"), 1) << upgraded.Out;
    EXPECT_EQ(LinesWith(upgraded.Out, "Upgraded"), 2) << upgraded.Out;
    EXPECT_EQ(LinesWith(upgraded.Out, "2 upgraded to https."), 1) << upgraded.Out;

    const Json listed = Json::parse(ListJson());
    std::map<std::string, std::string> addresses;
    for (const Json& link : listed["categories"][0]["links"]) addresses[link["name"]] = link["address"];
    EXPECT_EQ(addresses, (std::map<std::string, std::string>{{"Brief", site + "/brief"},
                                                            {"Elsewhere", site + "/elsewhere"},
                                                            {"Moved", "https://site.test/moved"},
                                                            {"Moved308", "https://site.test/moved308"},
                                                            {"Ok", site + "/ok"}}));
}

TEST_F(CheckCommand, UpgradeRefusesWhileTheFolderIsLockedAndAsksNothing)
{
    WriteCatalogue({{"Moved", site_.At("site.test") + "/moved"}});
    const std::string before = ReadBytes(EntryFile);
    const DataFolderLock lock = DataFolderLock::Acquire();

    const CliResult refused = RunCli({"check", "--upgrade"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("is open in another Linkfold window"), std::string::npos) << refused.Err;
    EXPECT_TRUE(site_.Requests().empty());
    EXPECT_EQ(ReadBytes(EntryFile), before);

    // Checking without writing needs no lock.
    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(LinesWith(checked.Out, "Web / Moved - "), 1) << checked.Out;
}

TEST_F(CheckCommand, ADataFileThatCannotBeReadGivesStatusTwo)
{
    std::filesystem::create_directory(CategoryFile);
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(DataFolderNote()), std::string::npos) << result.Err;
}

TEST_F(CheckCommand, KeepsToItsCapsOnConnectionsInAllAndPerHost)
{
    std::vector<std::pair<std::string, std::string>> links;
    for (int i = 0; i < 12; ++i) links.emplace_back(Numbered("L", i), site_.At("one.test") + "/slow");
    WriteCatalogue(links);
    // 6 rounds of 150 ms take longer than the time-out, which counts for each
    // link from its own first request, not from the start.
    const CliResult oneHost = RunCli({"check", "--timeout", "0.5"});
    ASSERT_EQ(oneHost.Status, 0) << oneHost.Out;
    EXPECT_EQ(site_.MostAtOnceOnOneHost(), 2);  // in parallel, but never more than 2 on one host

    links.clear();
    for (int i = 0; i < 12; ++i) links.emplace_back(Numbered("M", i), site_.At(Numbered("h", i % 6) + ".test") + "/slow");
    WriteCatalogue(links);
    ASSERT_EQ(RunCli({"check", "--jobs", "3"}).Status, 0);
    EXPECT_EQ(site_.MostAtOnce(), 3);
    EXPECT_EQ(site_.MostAtOnceOnOneHost(), 2);
}

TEST(CheckArguments, RefusesBadLimitsAndOptionsOfOtherCommands)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"check", "--timeout", "0"}, "--timeout needs a number of seconds above 0"},
        {{"check", "--timeout", "soon"}, "--timeout needs a number of seconds above 0"},
        {{"check", "--jobs", "0"}, "--jobs needs a whole number from 1 to 256"},
        {{"check", "--jobs", "2.5"}, "--jobs needs a whole number from 1 to 256"},
        {{"list", "--upgrade"}, "--upgrade belongs to the command check only"},
        {{"build", "--timeout", "3"}, "--timeout belongs to the command check only"},
        {{"check", "extra"}, "check takes no file"},
    };
    for (const auto& [args, message] : cases) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 2) << args.back();
        EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
    }
    const cli::Invocation parsed = cli::ParseArguments({"check", "--timeout", "1.5", "--jobs", "4", "--upgrade", "--json"});
    EXPECT_EQ(parsed.command, cli::Command::Check);
    EXPECT_EQ(parsed.timeoutMs, 1500);
    EXPECT_EQ(parsed.jobs, 4);
    EXPECT_TRUE(parsed.upgrade);
    EXPECT_TRUE(parsed.json);
    const cli::Invocation defaults = cli::ParseArguments({"check"});
    EXPECT_EQ(defaults.timeoutMs, 10000);
    EXPECT_EQ(defaults.jobs, 16);
}

// The real program, its standard error on a file or on a terminal. Its links
// name 127.0.0.1 itself, so that it needs no name resolution.
class CheckProgram : public CheckCommand {
protected:
    int RunProgram(const std::string& errorTo)
    {
        WriteCatalogue({{"A", "127.0.0.1:" + std::to_string(site_.Port()) + "/ok"},
                        {"B", "127.0.0.1:" + std::to_string(site_.Port()) + "/missing"}});
        ::setenv("no_proxy", "*", 1);
        const std::string command = std::string(LINKFOLD_CLI_PROGRAM) + " check > out.txt 2> " + errorTo + " < /dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(CheckProgram, WritesNoProgressWhenStandardErrorIsNoTerminal)
{
    EXPECT_EQ(RunProgram("err.txt"), 1);
    EXPECT_EQ(ReadBytes("err.txt"), "");
    EXPECT_EQ(LinesWith(ReadBytes("out.txt"), "Web / B - http://127.0.0.1:" + std::to_string(site_.Port()) +
                                                  "/missing: 404 Not Found"), 1);
}

TEST_F(CheckProgram, RedrawsAProgressLineOnATerminal)
{
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string name = ::ptsname(terminal);
    const int keepOpen = ::open(name.c_str(), O_RDWR | O_NOCTTY);  // so that what was written stays readable
    EXPECT_EQ(RunProgram(name), 1);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(got));
    ::close(keepOpen);
    ::close(terminal);
    EXPECT_NE(shown.find("\rChecked 1 of 2 links, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rChecked 2 of 2 links, 1 not fine"), std::string::npos) << shown;
    EXPECT_EQ(ReadBytes("out.txt").find('\r'), std::string::npos);
}

} // namespace
} // namespace linkfold
