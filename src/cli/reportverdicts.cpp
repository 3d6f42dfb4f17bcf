/*
 * Turns check results into what reports print. VerdictOf gives each outcome one verdict, which
 * VerdictName and VerdictHeading put into words, while CountsOf tallies the outcomes directly.
 * ShownText repairs outside text before escaping it, and OpenableAddress decides separately
 * whether an address may become a link.
 */
#include "reportverdicts.h"

#include "catalogue/asciicase.h"
#include "catalogue/utf8.h"
#include "terminaltext.h"

namespace linkfold::cli {

Verdict VerdictOf(const linkcheck::CheckOutcome& outcome)
{
    // Fine is asked first and wins; an outcome that is neither fine nor could-not-check falls to
    // NotFine.
    if (outcome.Fine()) return Verdict::Fine;
    return outcome.CouldNotCheck() ? Verdict::CouldNotCheck : Verdict::NotFine;
}

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NotFine: return "not-fine";
    case Verdict::CouldNotCheck: return "could-not-check";
    case Verdict::Fine: return "fine";
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new verdict lacks a case.
    return "not-fine";
}

const char* VerdictHeading(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NotFine: return "Not fine";
    case Verdict::CouldNotCheck: return "Could not check";
    case Verdict::Fine: return "Fine";
    }
    return "Not fine";
}

const char* const CouldNotCheckNote =
    "The site refuses automated checks or asks for a login: these links are not known to be dead, "
    "and a browser may still open them.";

bool SuggestedUpdate(const CheckedLink& link) { return link.Outcome.MovedPermanently() && !link.UpgradedTo; }

linkcheck::CheckCounts CountsOf(const std::vector<CheckedLink>& links, const CheckTotals& totals)
{
    linkcheck::CheckCounts counts;
    counts.Checked = links.size();
    counts.LeftOut = totals.LeftOut;
    counts.Skipped = totals.Skipped;
    counts.CertificatesChecked = totals.CertificatesChecked;
    for (const CheckedLink& link : links) {
        counts.Fine += link.Outcome.Fine() ? 1 : 0;
        counts.CouldNotCheck += link.Outcome.CouldNotCheck() ? 1 : 0;
        // A link never counts as both Moved and Upgraded, since SuggestedUpdate requires
        // UpgradedTo to be unset.
        counts.Moved += SuggestedUpdate(link) ? 1 : 0;
        counts.Upgraded += link.UpgradedTo ? 1 : 0;
    }
    return counts;
}

std::string ShownText(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character read = ReadUtf8Character(text, at);
        // Each undecodable byte gets its own U+FFFD, and stepping one byte keeps the loop moving.
        if (read.Length == 0) {
            AppendUtf8(valid, U'\uFFFD');
            ++at;
        } else {
            valid.append(text, at, read.Length);
            at += read.Length;
        }
    }
    return Printable(valid);
}

bool OpenableAddress(std::string_view address)
{
    if (!StartsWithLowerAscii(address, "http://") && !StartsWithLowerAscii(address, "https://")) return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    for (const char c : address)
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
            return false;
    return true;
}

}  // namespace linkfold::cli
