// What check prints: the outcomes in words or as JSON, and its progress line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "linkcheck/checkoutcome.h"
#include "linkcheck/checktargets.h"

namespace linkfold::cli {

struct CheckedLink {
    linkcheck::CheckTarget Target;
    linkcheck::CheckOutcome Outcome;
    std::optional<std::string> UpgradedTo;  // the new stored address, when it was rewritten
};

// One line per link that is not fine: "Category / Name - URL: what happened",
// every part escaped as Printable does, then upgraded links and a summary line.
void WriteCheckText(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs);

// {"links": [{"category", "name", "address", "url", "fine", "result", "status",
// "reason", "method", "redirects", "permanent", "final_url", "failure",
// "detail", "upgraded_to"}...], "summary": {"checked", "fine", "not_fine",
// "upgraded"}}
void WriteCheckJson(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs);

// The progress line on a terminal, without its leading \r: "Checked 12 of 400 links, 1 not fine".
std::string ProgressText(int done, int all, int notFine);

} // namespace linkfold::cli
