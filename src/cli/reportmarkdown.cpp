// check --format markdown.
#include <ostream>

#include "linkcheck/archivedcopy.h"
#include "linkcheck/outcomewords.h"
#include "reportformats.h"
#include "reportverdicts.h"

namespace linkfold::cli {
namespace {

// The characters that make emphasis, code, links, HTML, entities, tables,
// strike-through or math escaped with a backslash, which Markdown takes as
// the character itself. Those that count only where a line begins ('-',
// '+', '.', '=') stay as they are: no name or address begins a line.
std::string MarkdownText(std::string_view text)
{
    constexpr std::string_view special = "\\`*_[](){}<>#!|~&$";
    std::string escaped;
    for (const char c : ShownText(text)) {
        if (special.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// An address to open as an autolink, which holds no escapes and ends at '>';
// one that cannot be opened that way as text.
std::string MarkdownAddress(std::string_view address)
{
    if (!OpenableAddress(address)) return MarkdownText(address);
    std::string link = "<";
    link.append(address);
    return link += '>';
}

// What a web archive holds of the link, its copy an address to open.
std::string MarkdownArchivedCopy(const linkcheck::ArchivedCopy& copy)
{
    if (copy.Url.empty()) return MarkdownText(linkcheck::ArchivedCopyText(copy));
    return "archived copy: " + MarkdownAddress(copy.Url) + (copy.At.empty() ? "" : MarkdownText(" (" + copy.At + ")"));
}

std::string LinkItem(const CheckedLink& link, long timeoutMs)
{
    std::string item =
        "- " + MarkdownText(link.Target.Category) + " / " + MarkdownText(link.Target.Name) + ": " +
        MarkdownAddress(link.Target.Url) + " - " +
        MarkdownText(linkcheck::WithFailingWords(linkcheck::OutcomeText(link.Outcome, timeoutMs), link.History));
    if (link.Outcome.Archive.Asked) item += "; " + MarkdownArchivedCopy(link.Outcome.Archive);
    if (SuggestedUpdate(link)) item += "; update the link to " + MarkdownAddress(link.Outcome.FinalUrl);
    if (link.UpgradedTo) item += "; upgraded to " + MarkdownText(*link.UpgradedTo);
    return item + "\n";
}

}  // namespace

void WriteCheckMarkdown(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals)
{
    out << "# Link check\n\n" << MarkdownText(linkcheck::SummaryText(CountsOf(links, totals))) << "\n";
    for (const Verdict verdict : Verdicts) {
        std::size_t count = 0;
        for (const CheckedLink& link : links) count += VerdictOf(link.Outcome) == verdict ? 1 : 0;
        if (count == 0) continue;
        out << "\n## " << VerdictHeading(verdict) << " (" << count << ")\n\n";
        if (verdict == Verdict::CouldNotCheck) out << MarkdownText(CouldNotCheckNote) << "\n\n";
        for (const CheckedLink& link : links)
            if (VerdictOf(link.Outcome) == verdict) out << LinkItem(link, totals.TimeoutMs);
    }
    out << std::flush;
}

}  // namespace linkfold::cli
