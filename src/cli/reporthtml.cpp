// check --format html.
#include <ostream>

#include "catalogue/htmlescape.h"
#include "linkcheck/archivedcopy.h"
#include "linkcheck/outcomewords.h"
#include "reportformats.h"
#include "reportverdicts.h"

namespace linkfold::cli {
namespace {

// Text and attribute values alike: nothing in them can end the one or
// start markup.
std::string Html(std::string_view text) { return HtmlEscaped(ShownText(text)); }

// A link to open for an address that can be one, otherwise its text.
std::string HtmlAddress(std::string_view address)
{
    // An address that does not qualify is still shown, but as text, so the report never offers it
    // as something to click.
    if (!OpenableAddress(address)) return Html(address);
    // The href value stands in double quotes, so the same escaping serves both places. Dropping
    // the quotes would let a blank in the address end the attribute.
    return "<a href=\"" + Html(address) + "\">" + Html(address) + "</a>";
}

// Nothing is fetched and nothing runs, whatever a name holds.
constexpr const char* Head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Link check</title>
<style>
body { font-family: sans-serif; margin: 1em 2em; color: #222; }
table { border-collapse: collapse; width: 100%; margin-bottom: 1.5em; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
td { overflow-wrap: anywhere; }
section.not-fine h2 { color: #a00; }
section.could-not-check h2 { color: #a60; }
section.fine h2 { color: #070; }
</style>
</head>
<body>
<h1>Link check</h1>
)";

// What a web archive holds of the link, its copy a link to open.
std::string HtmlArchivedCopy(const linkcheck::ArchivedCopy& copy)
{
    // An empty Url means there is no copy to link to; the shared wording then says what came of
    // the question.
    if (copy.Url.empty()) return Html(linkcheck::ArchivedCopyText(copy));
    // The parentheses around the choice are needed, as + binds tighter than ?:. The date is left
    // out whole when At is empty, so no empty "()" appears.
    return "archived copy: " + HtmlAddress(copy.Url) + (copy.At.empty() ? "" : " (" + Html(copy.At) + ")");
}

// Builds the last cell piece by piece, then writes the row in one go. Each piece is escaped before
// it is joined, because the cell also holds real markup (the line break and the links); escaping
// the finished cell would turn that markup into visible text.
void WriteRow(std::ostream& out, const CheckedLink& link, long timeoutMs)
{
    std::string what = Html(linkcheck::WithFailingWords(linkcheck::OutcomeText(link.Outcome, timeoutMs), link.History));
    // Asked is tested, not whether a copy was found, so a search without a result is reported too,
    // while a link nobody asked about gets no archive line.
    if (link.Outcome.Archive.Asked) what += "<br>" + HtmlArchivedCopy(link.Outcome.Archive);
    if (SuggestedUpdate(link)) what += "; update the link to " + HtmlAddress(link.Outcome.FinalUrl);
    // UpgradedTo is read only when it is set. The new address appears as text, not as a link.
    if (link.UpgradedTo) what += "; upgraded to " + Html(*link.UpgradedTo);
    // Four cells, in the order of the four headings that WriteCheckHtml puts above them; a change
    // to one needs the same change to the other.
    out << "<tr><td>" << Html(link.Target.Category) << "</td><td>" << Html(link.Target.Name) << "</td><td>"
        << HtmlAddress(link.Target.Url) << "</td><td>" << what << "</td></tr>\n";
}

}  // namespace

// Writes the page from top to bottom: the fixed head, the summary, then one section for each
// verdict that has links. The links are gone through anew for every verdict, so inside a section
// they keep the order of the vector and no sorted copy is needed. Sections follow the order of
// Verdicts, and a link shows only if its verdict is listed there.
void WriteCheckHtml(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals)
{
    out << Head << "<p class=\"summary\">" << Html(linkcheck::SummaryText(CountsOf(links, totals))) << "</p>\n";
    for (const Verdict verdict : Verdicts) {
        // The heading gives the number before the rows are written, so the links are counted in a
        // pass of their own. With verdicts fine, not fine, fine, the section for fine says 2.
        std::size_t count = 0;
        for (const CheckedLink& link : links) count += VerdictOf(link.Outcome) == verdict ? 1 : 0;
        // A verdict without links gets neither a heading nor an empty table.
        if (count == 0) continue;
        // VerdictName becomes the CSS class and must match the selectors in Head, such as
        // section.not-fine, or the heading loses its colour. Name and heading go in unescaped, so
        // they must hold no markup characters.
        out << "<section class=\"" << VerdictName(verdict) << "\">\n<h2>" << VerdictHeading(verdict) << " (" << count
            << ")</h2>\n";
        if (verdict == Verdict::CouldNotCheck) out << "<p>" << Html(CouldNotCheckNote) << "</p>\n";
        out << "<table>\n<tr><th>Category</th><th>Name</th><th>Address</th><th>What happened</th></tr>\n";
        for (const CheckedLink& link : links)
            if (VerdictOf(link.Outcome) == verdict) WriteRow(out, link, totals.TimeoutMs);
        out << "</table>\n</section>\n";
    }
    // The flush pushes the page out before the return, so a failed write already shows in the
    // stream's state when the caller looks at it.
    out << "</body>\n</html>\n" << std::flush;
}

}  // namespace linkfold::cli
