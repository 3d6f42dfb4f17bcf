// check remembers: the check history written beside the data files after
// each check, said in the lines and in --json, --skip-fine-within on a
// history the test writes with times of its choosing, and a history that
// cannot be read or written, which never stops the check.
#include <algorithm>
#include <ctime>
#include <filesystem>

#include "args.h"
#include "catalogue/datafolder.h"
#include "catalogue/folderlock.h"
#include "checktest.h"
#include "linkcheck/checkhistory.h"

namespace linkfold {
namespace {

using namespace test;

linkcheck::HistoryTime Now() { return static_cast<linkcheck::HistoryTime>(std::time(nullptr)); }

std::string Stamp(linkcheck::HistoryTime time) { return linkcheck::UtcTimestamp(time); }

// The lines of the history file after its first (in the order of their addresses).
std::vector<std::string> HistoryLines()
{
    std::vector<std::string> lines;
    std::istringstream text(ReadBytes(HistoryFile));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "linkfold-checks 1");
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
}

TEST_F(CheckCommand, ChecksInARowAreCountedFromTheFirstFailureAndRemovedLinksForgotten)
{
    WriteCatalogue({{"Gone", "site.test/missing"}, {"Fine", "site.test/ok"}});
    const CliResult first = RunCli({"check"});
    EXPECT_EQ(first.Status, 1) << first.Err;
    EXPECT_EQ(first.Out, "Web / Gone - http://site.test/missing: 404 Not Found\n");  // a first failure says no more
    const std::vector<std::string> recorded = HistoryLines();
    ASSERT_EQ(recorded.size(), 2u);
    // "- SINCE 1 http://site.test/missing", the failure's time as it was recorded.
    const std::string since = recorded[0].substr(2, 20);
    ASSERT_TRUE(linkcheck::ParseUtcTimestamp(since)) << recorded[0];
    EXPECT_EQ(recorded[0], "- " + since + " 1 http://site.test/missing");
    EXPECT_EQ(recorded[1].substr(20), " - 0 http://site.test/ok");

    EXPECT_EQ(RunCli({"check"}).Out,
              "Web / Gone - http://site.test/missing: 404 Not Found (not fine in 2 checks since " +
                  since.substr(0, 10) + ")\n");
    const CliResult third = RunCli({"check", "--json"});
    EXPECT_EQ(third.Status, 1) << third.Err;
    const Json document = Json::parse(third.Out);
    const Json gone = LinkNamed(document, "Gone");
    EXPECT_EQ(gone["failed_checks"], 3);
    EXPECT_EQ(gone["failing_since"], since);
    EXPECT_EQ(gone["last_fine"], nullptr);
    EXPECT_EQ(gone["result"], "404 Not Found");
    const Json fine = LinkNamed(document, "Fine");
    EXPECT_EQ(fine["failed_checks"], 0);
    EXPECT_EQ(fine["failing_since"], nullptr);
    ASSERT_TRUE(fine["last_fine"].is_string());
    EXPECT_TRUE(linkcheck::ParseUtcTimestamp(fine["last_fine"]));
    EXPECT_EQ(HistoryLines()[0], "- " + since + " 3 http://site.test/missing");

    // The link leaves the catalogue, and the history forgets it.
    WriteCatalogue({{"Fine", "site.test/ok"}});
    EXPECT_EQ(RunCli({"check"}).Status, 0);
    const std::vector<std::string> kept = HistoryLines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].substr(20), " - 0 http://site.test/ok");
}

TEST_F(CheckCommand, SkipFineWithinLeavesOutLinksFineAtARecentCheck)
{
    WriteCatalogue({{"Recent", "site.test/ok"},
                    {"Older", "site.test/head200"},
                    {"Failing", "site.test/head204"},
                    {"New", "site.test/missing"}});
    const linkcheck::HistoryTime now = Now();
    const std::string hourAgo = Stamp(now - 3600), twoDaysAgo = Stamp(now - 2L * 86400);
    const std::string history = "linkfold-checks 1\n" + twoDaysAgo + " - 0 http://site.test/head200\n" + twoDaysAgo +
                                " " + hourAgo + " 1 http://site.test/head204\n" + hourAgo +
                                " - 0 http://site.test/ok\n";
    struct Case {
        const char* Span;
        std::vector<std::string> Checked;
        std::string Summary;
    };
    const Case cases[] = {
        {"30m", {"Failing", "New", "Older", "Recent"}, "Checked 4 links: 3 fine, 1 not fine."},
        {"12h", {"Failing", "New", "Older"}, "Checked 3 links (1 skipped as fine lately): 2 fine, 1 not fine."},
        {"3d", {"Failing", "New"}, "Checked 2 links (2 skipped as fine lately): 1 fine, 1 not fine."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Span);
        WriteBytes(HistoryFile, history);
        const std::size_t asked = site_.Requests().size();
        const CliResult result = RunCli({"check", "--skip-fine-within", c.Span, "--json"});
        EXPECT_EQ(result.Status, 1) << result.Err;
        const Json document = Json::parse(result.Out);
        std::vector<std::string> checked;
        for (const Json& link : document["links"]) checked.push_back(link["name"]);
        EXPECT_EQ(checked, c.Checked);
        EXPECT_EQ(document["summary"]["skipped"], 4 - c.Checked.size());
        // A link left out is not asked, and its record stays as it was.
        const std::vector<std::string> requests = site_.Requests();
        const bool recentAsked = std::any_of(requests.begin() + static_cast<long>(asked), requests.end(),
                                             [](const std::string& r) { return r.find(" /ok ") != std::string::npos; });
        EXPECT_EQ(recentAsked, c.Checked.size() == 4);
        const std::vector<std::string> lines = HistoryLines();
        ASSERT_EQ(lines.size(), 4u);
        if (!recentAsked) {
            EXPECT_EQ(lines[3], hourAgo + " - 0 http://site.test/ok");
        }

        WriteBytes(HistoryFile, history);
        const std::string err = RunCli({"check", "--skip-fine-within", c.Span}).Err;
        EXPECT_NE(err.find(c.Summary), std::string::npos) << err;
    }

    const std::pair<const char*, long long> spans[] = {{"7d", 7 * 86400}, {"12h", 12 * 3600}, {"30m", 30 * 60}};
    for (const auto& [span, seconds] : spans)
        EXPECT_EQ(cli::ParseArguments({"check", "--skip-fine-within", span}).skipFineWithin, seconds) << span;
    EXPECT_EQ(cli::ParseArguments({"check"}).skipFineWithin, 0);
    for (const char* wrong : {"7", "0d", "1w", "1.5h", "-2d", "12 h", "x"}) {
        const CliResult refused = RunCli({"check", "--skip-fine-within", wrong});
        EXPECT_EQ(refused.Status, 2) << wrong;
        EXPECT_EQ(refused.Out, "");
        EXPECT_NE(refused.Err.find("--skip-fine-within needs a whole number above 0 and one unit, d, h or m (such as "
                                   "7d, 12h or 30m), not \"" +
                                   std::string(wrong) + "\"."),
                  std::string::npos)
            << refused.Err;
    }
}

// Neither a history that cannot be read nor one that cannot be written now
// stops the check or changes its status.
TEST_F(CheckCommand, AHistoryThatCannotBeReadOrWrittenIsNamedAndTheCheckGoesOn)
{
    WriteCatalogue({{"Gone", "site.test/missing"}});
    WriteBytes(HistoryFile, "a list of my own\n");
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "Web / Gone - http://site.test/missing: 404 Not Found\n");
    EXPECT_NE(result.Err.find("Warning: the check history " + WorkingFolderName() +
                              "/linkfold.checks could not be read (its first line is not \"linkfold-checks 1\"); it "
                              "was set aside as linkfold.checks.unreadable, and the check goes on without it.\n"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(ReadBytes(UnreadableHistoryFile), "a list of my own\n");
    ASSERT_EQ(HistoryLines().size(), 1u);

    // A window has the folder open: the check is reported, and the window's own Verify remembers.
    const std::string before = ReadBytes(HistoryFile);
    std::optional<DataFolderLock> window = DataFolderLock::TryAcquire();
    ASSERT_TRUE(window);
    const CliResult busy = RunCli({"check"});
    EXPECT_EQ(busy.Status, 1);
    EXPECT_NE(busy.Out.find("404 Not Found (not fine in 2 checks since"), std::string::npos) << busy.Out;
    EXPECT_NE(busy.Err.find("Warning: the check history was not saved: the folder " + WorkingFolderName() +
                            " is open in a Linkfold window or being changed by another command.\n"),
              std::string::npos)
        << busy.Err;
    EXPECT_EQ(ReadBytes(HistoryFile), before);
}

}  // namespace
}  // namespace linkfold
