// The check history: the rule a check's outcome follows into a link's
// record, the words for it, the file's form, and how a file that cannot be
// trusted is treated. The clock is the test's: each time is handed in.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafolder.h"
#include "catalogue/folderlock.h"
#include "core/testsupport.h"
#include "linkcheck/checkhistory.h"
#include "linkcheck/historyfile.h"

namespace linkfold::test {
namespace {

using linkcheck::CheckHistory;
using linkcheck::HistoryEffect;
using linkcheck::HistoryTime;
using linkcheck::LinkHistory;

constexpr HistoryTime Day = HistoryTime{24} * 60 * 60;
constexpr HistoryTime December1 = 1796117400;  // 2026-12-01T09:30:00Z

TEST(CheckHistoryRule, FailuresInARowCountFromTheFirstAndFineEndsThem)
{
    struct Step {
        HistoryEffect Effect;
        HistoryTime At;
        LinkHistory After;
        std::string Words;
    };
    const HistoryTime fine = December1 - 3 * Day;
    const Step steps[] = {
        {HistoryEffect::Fine, fine, {fine, std::nullopt, 0}, ""},
        {HistoryEffect::Failure, December1, {fine, December1, 1}, ""},
        {HistoryEffect::Unchanged, December1 + Day, {fine, December1, 1}, ""},
        {HistoryEffect::Failure, December1 + 2 * Day, {fine, December1, 2}, "not fine in 2 checks since 2026-12-01"},
        {HistoryEffect::Failure, December1 + 40 * Day, {fine, December1, 3}, "not fine in 3 checks since 2026-12-01"},
        {HistoryEffect::Fine, December1 + 41 * Day, {December1 + 41 * Day, std::nullopt, 0}, ""},
        {HistoryEffect::Failure, December1 + 42 * Day, {December1 + 41 * Day, December1 + 42 * Day, 1}, ""},
    };
    LinkHistory record;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.At);
        linkcheck::Record(record, step.Effect, step.At);
        EXPECT_EQ(record, step.After);
        EXPECT_EQ(linkcheck::FailingWords(record), step.Words);
        EXPECT_EQ(linkcheck::WithFailingWords("404 Not Found", record),
                  step.Words.empty() ? "404 Not Found" : "404 Not Found (" + step.Words + ")");
    }
    LinkHistory most{std::nullopt, December1, linkcheck::MaxFailedChecks};
    linkcheck::Record(most, HistoryEffect::Failure, December1 + Day);
    EXPECT_EQ(most.FailedChecks, linkcheck::MaxFailedChecks);
}

TEST(CheckHistoryRule, OutcomesGiveTheirEffects)
{
    linkcheck::CheckOutcome fine;
    fine.Status = 200;
    fine.Accepted = true;
    linkcheck::CheckOutcome missing;
    missing.Status = 404;
    linkcheck::CheckOutcome refused;
    refused.What = linkcheck::CheckOutcome::Failure::Refused;
    linkcheck::CheckOutcome stopped;
    stopped.What = linkcheck::CheckOutcome::Failure::Stopped;
    EXPECT_EQ(linkcheck::HistoryEffectOf(fine), HistoryEffect::Fine);
    EXPECT_EQ(linkcheck::HistoryEffectOf(missing), HistoryEffect::Failure);
    EXPECT_EQ(linkcheck::HistoryEffectOf(refused), HistoryEffect::Failure);
    EXPECT_EQ(linkcheck::HistoryEffectOf(stopped), HistoryEffect::Unchanged);
    // One address checked twice in one check.
    EXPECT_EQ(linkcheck::CombinedEffect(HistoryEffect::Fine, HistoryEffect::Failure), HistoryEffect::Failure);
    EXPECT_EQ(linkcheck::CombinedEffect(HistoryEffect::Unchanged, HistoryEffect::Fine), HistoryEffect::Fine);
}

TEST(CheckHistoryRule, FineWithinLooksBackFromNowOnly)
{
    const HistoryTime week = 7 * Day;
    struct Case {
        const char* What;
        LinkHistory Record;
        bool Within;
    };
    const Case cases[] = {
        {"fine a day ago", {December1 - Day, std::nullopt, 0}, true},
        {"fine exactly a week ago", {December1 - week, std::nullopt, 0}, true},
        {"fine a week and a second ago", {December1 - week - 1, std::nullopt, 0}, false},
        {"fine a day ago, failed since", {December1 - Day, December1 - 1, 1}, false},
        {"never fine", {}, false},
        {"fine tomorrow", {December1 + Day, std::nullopt, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(linkcheck::FineWithin(c.Record, December1, week), c.Within) << c.What;
}

TEST(CheckHistoryTimes, DurationsAreAWholeNumberAndOneUnit)
{
    EXPECT_EQ(linkcheck::ParseDuration("7d"), 7 * Day);
    EXPECT_EQ(linkcheck::ParseDuration("12h"), 12 * 60 * 60);
    EXPECT_EQ(linkcheck::ParseDuration("30m"), 30 * 60);
    EXPECT_EQ(linkcheck::ParseDuration("999999999d"), 999999999 * Day);
    for (const char* wrong : {"", "d", "7", "0d", "-1d", "+1d", "1.5h", "7D", "7 d", "1d2h", "7s", "1000000000d", "x"})
        EXPECT_FALSE(linkcheck::ParseDuration(wrong)) << wrong;
}

TEST(CheckHistoryTimes, StampsAreUtcInOneFormOnly)
{
    EXPECT_EQ(linkcheck::UtcTimestamp(December1), "2026-12-01T09:30:00Z");
    EXPECT_EQ(linkcheck::UtcDate(December1), "2026-12-01");
    EXPECT_EQ(linkcheck::ParseUtcTimestamp("2026-12-01T09:30:00Z"), December1);
    for (const char* wrong : {"2026-12-01T09:30:00", "2026-02-31T09:30:00Z", "2026-12-01T25:00:00Z",
                              "2026-12-01 09:30:00Z", "+026-12-01T09:30:00Z", ""})
        EXPECT_FALSE(linkcheck::ParseUtcTimestamp(wrong)) << wrong;
}

TEST(CheckHistoryText, WrittenRecordsReadBack)
{
    const CheckHistory history = {
        {"http://a.test/", {December1, std::nullopt, 0}},
        {"https://b.test/x?y=%C3%A9", {December1 - Day, December1, 4}},
        {"http://c.test/", {std::nullopt, December1, 1}},
    };
    const std::string text = linkcheck::HistoryText(history);
    EXPECT_EQ(text, "linkfold-checks 1\n"
                    "2026-12-01T09:30:00Z - 0 http://a.test/\n"
                    "- 2026-12-01T09:30:00Z 1 http://c.test/\n"
                    "2026-11-30T09:30:00Z 2026-12-01T09:30:00Z 4 https://b.test/x?y=%C3%A9\n");
    EXPECT_EQ(linkcheck::ParseHistoryText(text), history);
    EXPECT_EQ(linkcheck::ParseHistoryText("linkfold-checks 1\n"), CheckHistory{});
}

TEST(CheckHistoryText, AnyLineThatDoesNotParseRefusesTheWhole)
{
    const std::string head = "linkfold-checks 1\n";
    const std::string good = "2026-12-01T09:30:00Z - 0 http://a.test/\n";
    struct Case {
        std::string Text;
        std::string Problem;
    };
    const Case cases[] = {
        {"", "it does not end with a whole line"},
        {head + good.substr(0, good.size() - 1), "it does not end with a whole line"},
        {"linkfold-checks 2\n" + good, "its first line is not \"linkfold-checks 1\""},
        {head + good + "2026-12-01 - 0 http://b.test/\n", "line 3 does not parse"},
        {head + "- - 1 http://b.test/\n", "line 2 does not parse"},                     // a count without its start
        {head + "- 2026-12-01T09:30:00Z 0 http://b.test/\n", "line 2 does not parse"},  // a start without a count
        {head + "- 2026-12-01T09:30:00Z 01 http://b.test/\n", "line 2 does not parse"},
        {head + "- 2026-12-01T09:30:00Z -1 http://b.test/\n", "line 2 does not parse"},
        {head + "- 2026-12-01T09:30:00Z 1000000 http://b.test/\n", "line 2 does not parse"},
        {head + "- - 0 http://b.test/a b\n", "line 2 does not parse"},
        {head + "- - 0 http://b.test/\x01\n", "line 2 does not parse"},
        {head + "- - 0 \n", "line 2 does not parse"},
        {head + "- -  0 http://b.test/\n", "line 2 does not parse"},
        {head + "\n", "line 2 does not parse"},
        {head + good + good, "line 3 repeats an address"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(linkcheck::ParseHistoryText(c.Text, &problem)) << c.Text;
        EXPECT_EQ(problem, c.Problem) << c.Text;
    }
}

// The bound holds a full catalogue of the longest addresses, and no more.
TEST(CheckHistoryText, TheSizeLimitHoldsAFullCatalogueAtItsLongest)
{
    const std::size_t longest = 7 + 9 * URLCapacity;
    CheckHistory full;
    for (int i = 0; i < MaxEnts; ++i) {
        std::string address = "http://" + std::to_string(i) + "/";
        address.resize(longest, 'x');
        full[address] = {December1, December1 + Day, linkcheck::MaxFailedChecks};
    }
    const std::string text = linkcheck::HistoryText(full);
    EXPECT_LE(text.size(), linkcheck::MaxHistoryBytes());
    EXPECT_EQ(linkcheck::ParseHistoryText(text), full);

    std::string over = "linkfold-checks 1\n- - 0 http://a.test/";
    over.resize(linkcheck::MaxHistoryBytes(), 'x');
    over += '\n';
    std::string problem;
    EXPECT_FALSE(linkcheck::ParseHistoryText(over, &problem));
    EXPECT_NE(problem.find("holds more than the " + std::to_string(linkcheck::MaxHistoryBytes()) + " bytes"),
              std::string::npos)
        << problem;
}

class CheckHistoryFile : public InTempDir {};

TEST_F(CheckHistoryFile, SavingMergesIntoTheFileAndForgetsRemovedLinks)
{
    EXPECT_EQ(linkcheck::ReadHistoryFile().History, CheckHistory{});  // none yet, nothing said
    EXPECT_EQ(linkcheck::ReadHistoryFile().Warning, "");

    WriteBytes(HistoryFile, "linkfold-checks 1\n"
                            "2026-11-30T09:30:00Z - 0 http://kept.test/\n"
                            "- 2026-11-30T09:30:00Z 2 http://failing.test/\n"
                            "2026-11-30T09:30:00Z - 0 http://removed.test/\n");
    linkcheck::CheckResults results;
    linkcheck::AddResult(results, "http://failing.test/", HistoryEffect::Failure);
    linkcheck::AddResult(results, "http://new.test/", HistoryEffect::Fine);
    linkcheck::AddResult(results, "http://new.test/", HistoryEffect::Failure);  // twice in the catalogue
    linkcheck::AddResult(results, "http://fine.test/", HistoryEffect::Fine);
    linkcheck::AddResult(results, "http://gone.test/", HistoryEffect::Fine);  // removed while it was checked
    const std::set<std::string> current = {"http://kept.test/", "http://failing.test/", "http://new.test/",
                                           "http://fine.test/", "http://unchecked.test/"};
    EXPECT_TRUE(linkcheck::SaveHistoryFile(results, current, December1).empty());

    const linkcheck::HistoryRead read = linkcheck::ReadHistoryFile();
    EXPECT_EQ(read.Warning, "");
    const CheckHistory expected = {
        {"http://kept.test/", {December1 - Day, std::nullopt, 0}},
        {"http://failing.test/", {std::nullopt, December1 - Day, 3}},
        {"http://new.test/", {std::nullopt, December1, 1}},
        {"http://fine.test/", {December1, std::nullopt, 0}},
    };
    EXPECT_EQ(read.History, expected);
}

TEST_F(CheckHistoryFile, AnUnreadableFileIsNamedAndSetAsideBesideTheEarlierOnes)
{
    const std::string older = "an older one\n";
    const std::string newer = "linkfold-checks 1\n- - 0 http://a.test/ and more\n";
    WriteBytes(UnreadableHistoryFile, older);
    WriteBytes(HistoryFile, newer);
    const linkcheck::HistoryRead read = linkcheck::ReadHistoryFile();
    EXPECT_EQ(read.History, CheckHistory{});
    EXPECT_EQ(read.Warning,
              "the check history " + WorkingFolderName() +
                  "/linkfold.checks could not be read (line 2 "
                  "does not parse); it was set aside as linkfold.checks.unreadable.1, and the check goes on "
                  "without it.");
    EXPECT_FALSE(std::filesystem::exists(HistoryFile));
    EXPECT_EQ(ReadBytes(UnreadableHistoryFile), older);
    EXPECT_EQ(ReadBytes(std::string(UnreadableHistoryFile) + ".1"), newer);

    // A file too large is not read beyond the bound, and goes beside the others.
    const std::string large(linkcheck::MaxHistoryBytes() + 10, '\n');
    WriteBytes(HistoryFile, large);
    EXPECT_NE(linkcheck::ReadHistoryFile().Warning.find("holds more than"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(HistoryFile));
    EXPECT_EQ(ReadBytes(UnreadableHistoryFile), older);
    EXPECT_EQ(ReadBytes(std::string(UnreadableHistoryFile) + ".1"), newer);
    EXPECT_EQ(ReadBytes(std::string(UnreadableHistoryFile) + ".2"), large);

    // The next save starts afresh.
    linkcheck::CheckResults results;
    linkcheck::AddResult(results, "http://a.test/", HistoryEffect::Failure);
    EXPECT_TRUE(linkcheck::SaveHistoryFile(results, {"http://a.test/"}, December1).empty());
    EXPECT_EQ(ReadBytes(HistoryFile), "linkfold-checks 1\n- 2026-12-01T09:30:00Z 1 http://a.test/\n");
}

TEST_F(CheckHistoryFile, AnotherUsersFileInASharedFolderIsNotRead)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const uid_t other = 65534;  // "nobody" on Debian
    const std::string theirs = "linkfold-checks 1\n2026-11-30T09:30:00Z - 0 http://a.test/\n";
    ASSERT_EQ(::chmod(".", 01777), 0);
    WriteBytes(HistoryFile, theirs);
    ASSERT_EQ(::chown(HistoryFile, other, other), 0);

    const linkcheck::HistoryRead read = linkcheck::ReadHistoryFile();
    EXPECT_EQ(read.History, CheckHistory{});
    EXPECT_NE(read.Warning.find("linkfold.checks belongs to another user"), std::string::npos) << read.Warning;
    EXPECT_EQ(ReadBytes(HistoryFile), theirs);  // neither moved nor replaced
    EXPECT_FALSE(std::filesystem::exists(UnreadableHistoryFile));
    linkcheck::CheckResults results;
    linkcheck::AddResult(results, "http://a.test/", HistoryEffect::Failure);
    EXPECT_THROW(linkcheck::SaveHistoryFile(results, {"http://a.test/"}, December1), CatalogueError);
    EXPECT_EQ(ReadBytes(HistoryFile), theirs);
}

}  // namespace
}  // namespace linkfold::test
