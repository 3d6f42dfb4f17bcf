// check's reports for people to open or paste: Markdown and one
// self-contained HTML page, each with the links grouped by verdict and
// every link's address given as a link to open.
#pragma once

#include <iosfwd>
#include <vector>

#include "checkreport.h"

namespace linkfold::cli {

// Markdown for pasting: names and words escaped, addresses as autolinks.
void WriteCheckMarkdown(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals);

// One HTML page with its style inline, no script and nothing fetched from
// elsewhere; every text escaped.
void WriteCheckHtml(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals);

}  // namespace linkfold::cli
