// The check command's two ends around the transfers: which addresses the
// catalogue asks to check, and what the outcomes say in words or as JSON.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "linkcheck.h"
#include "catalogue/readablecatalogue.h"

namespace linkfold::cli {

// One live link to check.
struct CheckTarget {
    std::string Category;
    std::string Name;
    std::string Address;  // as stored
    std::string Url;      // as the page opens it: the scheme in front
    std::int32_t Slot = 0;
};

std::vector<CheckTarget> CheckTargets(const std::vector<ReadableCategory>& categories);

// The https address an http link may take in its place: when its first
// answer is a permanent redirect (301, 308) to the same host and path (and
// query) over https. The stored form, "https://...", as the redirect names it.
std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome);

// What happened, in a few words: "404 Not Found", "moved permanently to
// https://a.example/: 200 OK", "the name does not resolve", ...
std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs);

// One line per link that is not fine: "Category / Name - URL: what happened",
// names and addresses escaped as Printable does, then upgraded links and a
// summary line.
struct CheckedLink {
    CheckTarget Target;
    CheckOutcome Outcome;
    std::optional<std::string> UpgradedTo;  // the new stored address, when it was rewritten
};
void WriteCheckText(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs);

// {"links": [{"category", "name", "address", "url", "fine", "status", "reason",
// "method", "redirects", "permanent", "final_url", "failure", "detail",
// "upgraded_to"}...], "summary": {"checked", "fine", "not_fine", "upgraded"}}
void WriteCheckJson(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs);

// The progress line on a terminal, without its leading \r: "Checked 12 of 400 links, 1 not fine".
std::string ProgressText(int done, int all, int notFine);

} // namespace linkfold::cli
