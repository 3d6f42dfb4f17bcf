// check with a stand-in helper program that says what it likes: its word is
// judged before it is printed or stored. An https address that is not the
// link's own is not stored, an archived copy at an address that is not a
// plain web address is shown in no report, and counts no check of these
// limits can come to break the check off with nothing saved.
#include <filesystem>
#include <fstream>

#include "checktest.h"
#include "linkcheck/checkprotocol.h"

namespace linkfold {
namespace {

using namespace test;
using linkcheck::CheckOutcome;

class CheckStandIn : public CheckCommand {
protected:
    // Makes a helper of a shell script that reads the request and writes
    // these lines (each with its end), and points check at it.
    static void UseHelper(const std::vector<std::string>& lines)
    {
        std::string script = "#!/bin/sh\nread request\n";
        for (const std::string& line : lines) {
            std::string quoted;
            for (const char c : line.substr(0, line.size() - 1))
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            script += "printf '%s\\n' '" + quoted + "'\n";
        }
        const std::string path = std::filesystem::absolute("standin").string();
        std::ofstream(path) << script;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        linkcheck::SetCheckHelperProgram(path);
    }

    // Fine after a permanent redirect to upgrade.
    static CheckOutcome MovedTo(const std::string& upgrade)
    {
        CheckOutcome outcome;
        outcome.Status = outcome.GetStatus = 200;
        outcome.Reason = "OK";
        outcome.Accepted = true;
        outcome.Method = "GET";
        outcome.Redirects = 1;
        outcome.Permanent = true;
        outcome.FirstStatus = 301;
        outcome.FirstTarget = outcome.FinalUrl = upgrade;
        return outcome;
    }

    static CheckOutcome NotFound(const linkcheck::ArchivedCopy& copy)
    {
        CheckOutcome outcome;
        outcome.Status = outcome.FirstStatus = outcome.GetStatus = 404;
        outcome.Reason = "Not Found";
        outcome.Method = "GET";
        outcome.Archive = copy;
        return outcome;
    }

    // Links "Link0", "Link1", ... (checked in that order), each at address.
    static void WriteLinks(std::size_t count, const std::string& address)
    {
        std::vector<std::pair<std::string, std::string>> links;
        for (std::size_t i = 0; i < count; ++i) links.emplace_back("Link" + std::to_string(i), address);
        WriteCatalogue(links);
    }
};

TEST_F(CheckStandIn, StoresNoUpgradeButTheLinksOwnAddressOverHttps)
{
    const char* offered[] = {
        "https://site.test/page",  // the one taken
        "https://evil.example/stolen", "javascript:alert(1)",         "http://javascript:alert(1)",
        "file:///etc/passwd",          "https://user@site.test/page", "https://www.site.test/page",
        "https://site.test:8443/page", "https://site.test/other",
    };
    const std::size_t count = std::size(offered);
    WriteLinks(count, "site.test/page");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(linkcheck::CheckedLine({i, MovedTo(offered[i]), offered[i]}));
    lines.push_back(linkcheck::EndLine());
    UseHelper(lines);

    const CliResult result = RunCli({"check", "--upgrade", "--json"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Err.find("The helper program offered 8 https addresses that are not their links' own; they "
                              "were not taken."),
              std::string::npos)
        << result.Err;
    const Json document = Json::parse(result.Out);
    const std::map<std::string, std::string> stored = StoredAddresses();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "Link" + std::to_string(i);
        SCOPED_TRACE(offered[i]);
        EXPECT_EQ(stored.at(name), i == 0 ? "https://site.test/page" : "site.test/page");
        EXPECT_EQ(LinkNamed(document, name)["upgraded_to"], i == 0 ? Json("https://site.test/page") : Json());
    }
    EXPECT_EQ(document["summary"]["upgraded"], 1);
}

TEST_F(CheckStandIn, ShowsNoArchivedCopyAtAnAddressThatIsNotPlainInAnyFormat)
{
    const std::string good = "https://archive.test/web/2020/http://site.test/page";
    const char* hostile[] = {"javascript:alert(1)", "https://archive.test/x\"onmouseover=\"alert(1)",
                             "https://archive.test/<img src=x>", "file:///etc/passwd", "https://user@evil.test/"};
    const std::size_t count = std::size(hostile) + 1;
    WriteLinks(count, "site.test/page");
    std::vector<std::string> lines = {linkcheck::CheckedLine({0, NotFound({true, good, "2020-01-02", ""}), ""})};
    for (std::size_t i = 1; i < count; ++i)
        lines.push_back(linkcheck::CheckedLine({i, NotFound({true, hostile[i - 1], "<b>2020</b>", ""}), ""}));
    lines.push_back(linkcheck::EndLine());
    UseHelper(lines);

    // Each run is remembered: from the second on, a report says since when the link fails.
    const struct {
        const char* Format;
        std::string Copy;     // how the good copy shows
        std::string History;  // the history's words as this run's report writes them
    } formats[] = {
        {"text", "  archived copy: " + good + " (2020-01-02)", ""},
        {"json", "\"archived_url\": \"" + good + "\"", ""},
        {"markdown", "archived copy: <" + good + "> \\(2020-01-02\\)", "\\(not fine in 3 checks since "},
        {"html", "archived copy: <a href=\"" + good + "\">" + good + "</a> (2020-01-02)",
         "(not fine in 4 checks since "},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.Format);
        const CliResult result = RunCli({"check", "--suggest-archive", "--format", format.Format});
        EXPECT_EQ(result.Status, 1) << result.Err;
        EXPECT_NE(result.Out.find(format.Copy), std::string::npos) << result.Out;
        EXPECT_NE(result.Out.find(format.History), std::string::npos) << result.Out;
        EXPECT_EQ(LinesWith(result.Out, "no archived copy found"), format.Format == std::string("json") ? 0 : 5)
            << result.Out;
        for (const char* word : {"javascript", "onmouseover", "<img", "passwd", "evil.test", "<b>"})
            EXPECT_EQ(result.Out.find(word), std::string::npos) << word << "\n" << result.Out;
        EXPECT_NE(
            result.Err.find("5 archived copies whose addresses are not plain web addresses; they were not taken."),
            std::string::npos)
            << result.Err;
    }
}

TEST_F(CheckStandIn, CountsNoCheckCouldComeToBreakItOffWithNothingSaved)
{
    const auto changed = [](const std::function<void(CheckOutcome&)>& change) {
        CheckOutcome outcome = MovedTo("https://site.test/page");
        change(outcome);
        return outcome;
    };
    const struct {
        CheckOutcome Outcome;
        const char* Why;
    } cases[] = {
        {changed([](CheckOutcome& o) { o.Tries = 3; }), "tried a link 3 times, not 1 to 2"},
        {changed([](CheckOutcome& o) { o.Redirects = 12; }), "followed 12 redirects, not 0 to 11"},
        {changed([](CheckOutcome& o) { o.Tries = 2147483647; }), "a count of tries out of range"},
        {changed([](CheckOutcome& o) { o.Status = 1000; }), "a status out of range"},
        {changed([](CheckOutcome& o) { o.RetryAfter = -5; }), "a wait out of range"},
    };
    WriteLinks(1, "site.test/page");
    const std::string before = ReadBytes(EntryFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        UseHelper({linkcheck::CheckedLine({0, c.Outcome, "https://site.test/page"}), linkcheck::EndLine()});
        const CliResult result = RunCli({"check", "--upgrade"});
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Err.find("The check broke off: the helper program"), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find(c.Why), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out.find("Upgraded"), std::string::npos) << result.Out;
        EXPECT_EQ(ReadBytes(EntryFile), before);
    }
}

}  // namespace
}  // namespace linkfold
