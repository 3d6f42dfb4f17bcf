// What every report of check shares, whatever its format: the three
// verdicts its links are sorted into and their headings, the counts of the
// summary, and text from outside (names, addresses, a server's words) made
// fit to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checkreport.h"
#include "linkcheck/outcomewords.h"

namespace linkfold::cli {

enum class Verdict {
    NotFine,        // dead, or not to be reached
    CouldNotCheck,  // the site would not let the check see the page
    Fine,
};

// In the order reports list them.
inline constexpr Verdict Verdicts[] = {Verdict::NotFine, Verdict::CouldNotCheck, Verdict::Fine};

Verdict VerdictOf(const linkcheck::CheckOutcome& outcome);
// "not-fine", "could-not-check", "fine", as JSON names them.
const char* VerdictName(Verdict verdict);
// "Not fine", "Could not check", "Fine".
const char* VerdictHeading(Verdict verdict);

// What a report says under the heading of the links that could not be checked.
extern const char* const CouldNotCheckNote;

// A link fine at the address it moved to for good, and not rewritten to it:
// worth an update.
bool SuggestedUpdate(const CheckedLink& link);

// The counts the summary gives.
linkcheck::CheckCounts CountsOf(const std::vector<CheckedLink>& links, const CheckTotals& totals);

// Text from outside as a report shows it: UTF-8 whatever came (a byte that is
// not becomes U+FFFD), its control characters escaped as Printable does.
std::string ShownText(std::string_view text);

// Whether an address may be given as a link to open: http:// or https://
// (any letter case), printable ASCII without spaces, quotes or angle brackets.
bool OpenableAddress(std::string_view address);

}  // namespace linkfold::cli
