// What check prints: the outcomes in words or as JSON, and its progress line.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "linkcheck/checkhistory.h"
#include "linkcheck/checkoutcome.h"
#include "linkcheck/checktargets.h"

namespace linkfold::cli {

struct CheckedLink {
    linkcheck::CheckTarget Target;
    linkcheck::CheckOutcome Outcome;
    std::optional<std::string> UpgradedTo;  // the new stored address, when it was rewritten
    linkcheck::LinkHistory History;         // its record with this check's outcome in it
};

// What the summary says besides the links.
struct CheckTotals {
    std::size_t LeftOut = 0;  // links of the catalogue the choice (--category, ...) left out
    std::size_t Skipped = 0;  // links of the choice fine lately (--skip-fine-within)
    bool CertificatesChecked = true;
    long TimeoutMs = 0;
    bool ArchiveAsked = false;  // --suggest-archive: the links not fine were looked up in a web archive
};

// The line of one link that is not fine, without its end: "Category / Name -
// URL: what happened", every part escaped as Printable does; when a web
// archive was asked for it, a second line, indented, says what it has.
std::string NotFineLine(const CheckedLink& link, long timeoutMs);

// What follows the lines of the links that are not fine: the links that
// could not be checked, under a heading of their own, the links that
// moved permanently and are fine at their new address (suggestions to
// update them), then the links upgraded, on out; the summary on err.
void WriteCheckEnd(std::ostream& out, std::ostream& err, const std::vector<CheckedLink>& links,
                   const CheckTotals& totals);

// {"links": [{"category", "name", "address", "url", "fine", "verdict",
// "result", "status", "reason", "method", "tries", "redirected",
// "permanent", "final_url", "failure", "detail", "refusal",
// "upgraded_to", "failed_checks", "failing_since", "last_fine"; with
// ArchiveAsked also "archived_url", "archived_at" (2020-01-02) and
// "archive_note", each null when there is none}...], "summary":
// {"checked", "fine", "not_fine", "could_not_check", "moved_permanently",
// "upgraded", "left_out", "skipped", "certificates_checked"}}, the links in
// list order.
void WriteCheckJson(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals);

// The progress line on a terminal, without its leading \r: "Checked 12 of 400 links, 1 not fine".
std::string ProgressText(int done, int all, int notFine);

}  // namespace linkfold::cli
