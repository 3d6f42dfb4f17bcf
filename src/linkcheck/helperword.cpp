/*
 * Decides how much of the helper's report on one link is kept. JudgeHelperWord edits a copy of the
 * report, using OwnAddressOverHttps for the offered upgrade and PlainArchivedAddress for the
 * archived copy, and flags what it took out; RefusedWordsNote words counts of such refusals for
 * the user. OutOfLimits is separate: JudgeHelperWord does not call it, so a caller that wants the
 * numbers checked must do so itself.
 */
#include "helperword.h"

#include <algorithm>

#include "catalogue/asciicase.h"
#include "catalogue/linkaddress.h"

namespace linkfold::linkcheck {
namespace {

// Printable ASCII with nothing that could end an attribute, open markup or
// split a line of a report.
bool PlainAscii(std::string_view text)
{
    // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (above
    // 0x7f). Empty text passes, so callers test for a missing host themselves.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c > 0x20 && c < 0x7f && c != '"' && c != '<' && c != '>' && c != '`'; });
}

struct Split {
    std::string_view Authority;  // host and port as written
    std::string_view Rest;       // path, query and fragment
};

Split SplitAfterScheme(std::string_view address, std::size_t schemeLength)
{
    address.remove_prefix(schemeLength);
    const std::size_t end = std::min(address.find_first_of("/?#"), address.size());
    return {address.substr(0, end), address.substr(end)};
}

bool SameAuthority(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && EqualsLowerAscii(a, LowerAscii(b));
}

// "2020-01-02", as the archive's answer is read into.
bool DateText(std::string_view at)
{
    // The length test comes first so that the indexing stays in range. Only the shape is checked:
    // "2020-99-99" passes.
    if (at.size() != 10 || at[4] != '-' || at[7] != '-') return false;
    for (std::size_t i = 0; i < at.size(); ++i)
        if (i != 4 && i != 7 && !IsAsciiDigit(at[i])) return false;
    return true;
}

std::string Count(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool OwnAddressOverHttps(std::string_view checked, std::string_view upgrade)
{
    if (!StartsWithLowerAscii(checked, "http://") || !StartsWithLowerAscii(upgrade, "https://")) return false;
    if (!PlainAscii(checked) || !PlainAscii(upgrade)) return false;
    const TypedAddress typed = ReadTypedAddress(upgrade);
    // A stored form of another length means that reading changed the address, so it is not kept as
    // typed.
    if (typed.Verdict != AddressVerdict::Kept || !KeepsItsScheme(upgrade) || typed.Stored.size() != upgrade.size())
        return false;
    const Split from = SplitAfterScheme(checked, 7);
    const Split to = SplitAfterScheme(upgrade, 8);
    // No user information: an address that names one can stand for another host.
    if (from.Authority.empty() || from.Authority.find('@') != std::string_view::npos) return false;
    // This also covers user information in the upgrade: the checked authority has no '@', so an
    // equal one has none either.
    if (!SameAuthority(from.Authority, to.Authority)) return false;
    if (from.Rest == to.Rest) return true;
    // "http://example.org" and "https://example.org/" are one page.
    return (from.Rest.empty() || from.Rest.front() != '/') && to.Rest.size() == from.Rest.size() + 1 &&
           to.Rest.front() == '/' && to.Rest.substr(1) == from.Rest;
}

bool PlainArchivedAddress(std::string_view url)
{
    if (url.size() > MostArchivedUrlBytes || !PlainAscii(url)) return false;
    const std::size_t scheme = StartsWithLowerAscii(url, "http://") ? 7 : StartsWithLowerAscii(url, "https://") ? 8 : 0;
    if (scheme == 0) return false;
    const Split parts = SplitAfterScheme(url, scheme);
    return !parts.Authority.empty() && parts.Authority.find('@') == std::string_view::npos;
}

std::string OutOfLimits(const CheckOutcome& outcome, const CheckLimits& limits)
{
    // Negative retries count as none; with 2 retries, 1 to 3 tries are accepted.
    const int mostTries = std::max(0, limits.Retries) + 1;
    if (outcome.Tries < 1 || outcome.Tries > mostTries)
        return "tried a link " + std::to_string(outcome.Tries) + " times, not 1 to " + std::to_string(mostTries);
    // One redirect past the limit is followed to learn that there are too many.
    const int mostRedirects = std::max(0, limits.MaxRedirects) + 1;
    if (outcome.Redirects < 0 || outcome.Redirects > mostRedirects)
        return "followed " + std::to_string(outcome.Redirects) + " redirects, not 0 to " +
               std::to_string(mostRedirects);
    return "";
}

JudgedWord JudgeHelperWord(std::string_view address, const CheckLimits& limits, const CheckedAddress& word)
{
    JudgedWord judged{word, false, false};
    std::string& upgrade = judged.Checked.HttpsUpgrade;
    // An empty upgrade means none was offered, which is no refusal.
    if (!upgrade.empty() && !OwnAddressOverHttps(address, upgrade)) {
        upgrade.clear();
        judged.UpgradeRefused = true;
    }
    ArchivedCopy& copy = judged.Checked.Outcome.Archive;
    // The archive is asked about links not fine only, and only when the user asked for it.
    if (copy.Asked && (limits.ArchiveUrl.empty() || !judged.Checked.Outcome.NotFine())) {
        // Read before the reset below wipes the address. A copy without an address is dropped
        // without being flagged.
        judged.ArchiveRefused = !copy.Url.empty();
        copy = ArchivedCopy();
    }
    if (!copy.Url.empty() && !PlainArchivedAddress(copy.Url)) {
        copy.Url.clear();
        copy.At.clear();
        copy.Note = "the archive named no usable address";
        judged.ArchiveRefused = true;
    }
    if (!DateText(copy.At)) copy.At.clear();
    return judged;
}

std::string RefusedWordsNote(int upgrades, int archives)
{
    if (upgrades <= 0 && archives <= 0) return "";
    std::string note = "The helper program offered ";
    if (upgrades > 0)
        note += Count(upgrades, "https address that is not its link's own",
                      "https addresses that are not their links' own");
    if (upgrades > 0 && archives > 0) note += " and ";
    if (archives > 0)
        note += Count(archives, "archived copy whose address is not a plain web address",
                      "archived copies whose addresses are not plain web addresses");
    // The total picks the wording: one refusal gives "it was", one of each kind gives "they were".
    return note + "; " + (upgrades + archives == 1 ? "it was" : "they were") + " not taken.";
}

}  // namespace linkfold::linkcheck
