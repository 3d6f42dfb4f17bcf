// What happened to a link, in the words every report of a check uses.
#pragma once

#include <cstddef>
#include <string>

#include "checkoutcome.h"

namespace linkfold::linkcheck {

// A few words: "404 Not Found", "moved permanently to https://a.example/:
// 200 OK", "the name does not resolve", "no answer within 10 s", ... What a
// server or libcurl said stands in them as it came: a terminal shows them
// escaped. A link the site would not let the check see says so, and that a
// browser may still open it: "could not check: the site refuses automated
// checks (403 Forbidden); a browser may still open it".
std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs);

// What a whole check came to.
struct CheckCounts {
    std::size_t Checked = 0;
    std::size_t LeftOut = 0;  // links of the catalogue the user's choice left out
    std::size_t Fine = 0;
    std::size_t Moved = 0;     // of the fine ones: moved permanently, worth an update
    std::size_t Upgraded = 0;  // rewritten to https
    bool CertificatesChecked = true;
    std::size_t CouldNotCheck = 0;  // the site would not let the check see the page
    std::size_t Skipped = 0;        // left out as fine at a recent check
};

// The summary every report of a check ends with: "Checked 9 links (3
// skipped as fine lately): 5 fine (1 moved permanently), 3 not fine, 1 could
// not check, 1 upgraded to https." (the links that could not be checked,
// when there are any).
std::string SummaryText(const CheckCounts& counts);

}  // namespace linkfold::linkcheck
