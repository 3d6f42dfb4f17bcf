// The helper's word judged by the program that uses it: only the link's own
// address over https is taken as an upgrade, only a plain web address as an
// archived copy, and numbers only within the check's limits.
#include <gtest/gtest.h>

#include "linkcheck/helperword.h"

namespace linkfold::linkcheck {
namespace {

TEST(HelperWord, TakesAnUpgradeOnlyToTheSameAddressOverHttps)
{
    const struct {
        const char* Checked;
        const char* Upgrade;
        bool Taken;
    } cases[] = {
        {"http://site.example/a?b=1", "https://site.example/a?b=1", true},
        {"HTTP://Site.Example/a", "HTTPS://site.example/a", true},  // letter case of scheme and host
        {"http://site.example", "https://site.example/", true},
        {"http://site.example?q", "https://site.example/?q", true},
        {"http://site.example:8080/a", "https://site.example:8080/a", true},
        {"http://[::1]:81/a", "https://[::1]:81/a", true},
        {"http://site.example/a", "https://evil.example/stolen", false},
        {"http://site.example/a", "javascript:alert(1)", false},
        {"http://site.example/a", "http://javascript:alert(1)", false},
        {"http://site.example/a", "file:///etc/passwd", false},
        {"http://site.example/a", "http://site.example/a", false},
        {"http://site.example/a", "https://user@site.example/a", false},
        {"http://site.example/a", "https://user:pw@site.example/a", false},
        {"http://u@site.example/a", "https://u@site.example/a", false},
        {"http://site.example/a", "https://www.site.example/a", false},
        {"http://site.example/a", "https://site.example.evil.example/a", false},
        {"http://site.example/a", "https://site.example:443/a", false},
        {"http://site.example:80/a", "https://site.example/a", false},
        {"http://site.example:8080/a", "https://site.example:8443/a", false},
        {"http://site.example/a", "https://site.example/b", false},
        {"http://site.example/a", "https://site.example/a?x", false},
        {"http://site.example/a", "https://site.example/a/", false},
        {"http://site.example/a", " https://site.example/a", false},
        {"http://site.example/a\"", "https://site.example/a\"", false},
        {"http://site.example/<a>", "https://site.example/<a>", false},
        {"http://site.example/a", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnAddressOverHttps(c.Checked, c.Upgrade), c.Taken) << c.Checked << " -> " << c.Upgrade;
}

TEST(HelperWord, TakesAnArchivedCopyOnlyAtAPlainWebAddress)
{
    // The last row puts 24 bytes of scheme, host and slash before MostArchivedUrlBytes letters, so
    // it is 24 bytes over that count. It is joined at run time, which is why Url is a std::string
    // and not a pointer.
    const struct {
        std::string Url;
        bool Taken;
    } cases[] = {
        {"https://archive.example/web/2020/http://site.example/a?b=1&c=2", true},
        {"HTTP://archive.example/x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://archive.example/x\"onmouseover=\"alert(1)", false},
        {"https://archive.example/<script>", false},
        {"https://archive.example/a b", false},
        {"https://archive.example/`x`", false},
        {"https://user@evil.example/", false},
        {"https:///path", false},
        {"https://archive.example/\xc3\xa9", false},
        {"https://archive.example/" + std::string(MostArchivedUrlBytes, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainArchivedAddress(c.Url), c.Taken) << c.Url;
}

// Builds the helper's answer for a link that got 404, a result for which an archived copy may be
// kept. Refusal keeps its default; the login case below sets it.
CheckedAddress NotFound(const std::string& upgrade, const ArchivedCopy& copy)
{
    CheckedAddress word;
    word.Outcome.Status = 404;
    word.Outcome.Archive = copy;
    word.HttpsUpgrade = upgrade;
    return word;
}

TEST(HelperWord, DropsWhatIsRefusedAndKeepsTheRest)
{
    CheckLimits limits;
    // The copy is kept only when an archive is named: with default limits even the good one is
    // dropped, as noArchive shows below.
    limits.ArchiveUrl = "http://archive.example/available";
    const ArchivedCopy good{true, "https://archive.example/web/http://site.example/a", "2020-01-02", ""};
    const std::string address = "http://site.example/a";

    const JudgedWord kept = JudgeHelperWord(address, limits, NotFound("https://site.example/a", good));
    EXPECT_FALSE(kept.UpgradeRefused || kept.ArchiveRefused);
    EXPECT_EQ(kept.Checked.HttpsUpgrade, "https://site.example/a");
    EXPECT_EQ(kept.Checked.Outcome.Archive.Url, good.Url);
    EXPECT_EQ(kept.Checked.Outcome.Archive.At, "2020-01-02");

    // Both offers are bad, and each raises its own flag. Asked stays true, since only the
    // archive's answer is refused and not the asking. The date is well formed but is cleared too,
    // because it would belong to a copy that is gone.
    const JudgedWord hostile = JudgeHelperWord(
        address, limits, NotFound("https://evil.example/stolen", {true, "javascript:alert(1)", "2020-01-02", ""}));
    EXPECT_TRUE(hostile.UpgradeRefused && hostile.ArchiveRefused);
    EXPECT_EQ(hostile.Checked.HttpsUpgrade, "");
    EXPECT_TRUE(hostile.Checked.Outcome.Archive.Asked);
    EXPECT_EQ(hostile.Checked.Outcome.Archive.Url, "");
    EXPECT_EQ(hostile.Checked.Outcome.Archive.At, "");

    // A date that is not one goes; the copy stays.
    const JudgedWord badDate = JudgeHelperWord(address, limits, NotFound("", {true, good.Url, "<b>1</b>", ""}));
    EXPECT_FALSE(badDate.ArchiveRefused);
    EXPECT_EQ(badDate.Checked.Outcome.Archive.At, "");

    // A copy of a link the archive was not to be asked about: no archive
    // named, or a link that could not be checked.
    CheckLimits noArchive;
    EXPECT_FALSE(JudgeHelperWord(address, noArchive, NotFound("", good)).Checked.Outcome.Archive.Asked);
    // The copy's address is good, but 401 with LoginAsked leaves the link's state unknown. The
    // copy is refused whole: unlike in the hostile case, Asked goes back to false as well.
    CheckedAddress login = NotFound("", good);
    login.Outcome.Status = 401;
    login.Outcome.Refusal = CheckRefusal::LoginAsked;
    const JudgedWord couldNotCheck = JudgeHelperWord(address, limits, login);
    EXPECT_TRUE(couldNotCheck.ArchiveRefused);
    EXPECT_FALSE(couldNotCheck.Checked.Outcome.Archive.Asked);
}

TEST(HelperWord, CountsBeyondTheLimitsAreNamed)
{
    // Retries of 2 allows three tries, the first and two more, so 3 passes and 4 does not; 0 fails
    // too. MaxRedirects of 5 still lets 6 through, one past the limit, but not 7 or -1. The
    // largest 32-bit int is there because adding to Tries before comparing would overflow on it.
    CheckLimits limits;
    limits.Retries = 2;
    limits.MaxRedirects = 5;
    const struct {
        int Tries, Redirects;
        bool Within;
    } cases[] = {{1, 0, true},           {3, 6, true},  {0, 0, false}, {4, 0, false},
                 {2147483647, 0, false}, {1, 7, false}, {1, -1, false}};
    for (const auto& c : cases) {
        CheckOutcome outcome;
        outcome.Tries = c.Tries;
        outcome.Redirects = c.Redirects;
        EXPECT_EQ(OutOfLimits(outcome, limits).empty(), c.Within) << c.Tries << " " << c.Redirects;
    }
}

TEST(HelperWord, SaysOnceWhatWasNotTaken)
{
    // The first count is of upgrades, the second of archived copies. Each noun follows its own
    // count, while the ending follows the total: 2 and 1 give "1 archived copy" but "they were not
    // taken".
    EXPECT_EQ(RefusedWordsNote(0, 0), "");
    EXPECT_EQ(RefusedWordsNote(1, 0),
              "The helper program offered 1 https address that is not its link's own; it was not taken.");
    EXPECT_EQ(RefusedWordsNote(2, 1),
              "The helper program offered 2 https addresses that are not their links' own "
              "and 1 archived copy whose address is not a plain web address; they were not taken.");
}

}  // namespace
}  // namespace linkfold::linkcheck
