/*
 * Turns checked links into the text and JSON forms of the report. For text, NotFineLine words a
 * single link, both while the check runs and in the closing list of links that could not be
 * checked, and WriteCheckEnd adds the lists and the summary. WriteCheckJson puts everything into
 * one document instead. Both writers count for themselves, and both expect outcomes, histories and
 * upgrades to be filled in already.
 */
#include "checkreport.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "linkcheck/failurenames.h"
#include "linkcheck/outcomewords.h"
#include "reportverdicts.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using linkcheck::CheckOutcome;
using linkcheck::OutcomeText;

std::string LinkName(const CheckedLink& link)
{
    return Printable(link.Target.Category) + " / " + Printable(link.Target.Name);
}

// A link fine at the address it moved to for good, and not rewritten to it.
bool Suggested(const CheckedLink& link) { return link.Outcome.MovedPermanently() && !link.UpgradedTo; }

}  // namespace

// Gives one line, or two when an archive was asked: its answer follows on an indented line of its
// own. The last line break is left to the caller.
std::string NotFineLine(const CheckedLink& link, long timeoutMs)
{
    std::string line = LinkName(link) + " - " + Printable(link.Target.Url) + ": " +
                       Printable(linkcheck::WithFailingWords(OutcomeText(link.Outcome, timeoutMs), link.History));
    if (link.Outcome.Archive.Asked) line += "\n  " + Printable(linkcheck::ArchivedCopyText(link.Outcome.Archive));
    return line;
}

void WriteCheckEnd(std::ostream& out, std::ostream& err, const std::vector<CheckedLink>& links,
                   const CheckTotals& totals)
{
    // Here notFine takes in the links that could not be checked, unlike not_fine in the JSON. Of
    // 10 links with 7 fine and 2 not checkable it is 3, and the summary gets 10 - 3 = 7 as the
    // fine ones.
    std::size_t notFine = 0, moved = 0, upgraded = 0, couldNotCheck = 0;
    for (const CheckedLink& link : links) {
        notFine += link.Outcome.Fine() ? 0 : 1;
        // A rewritten link counts as upgraded and no longer as moved: of 3 links moved for good
        // with 1 rewritten, moved is 2 and upgraded is 1. When a save fails, the caller clears
        // UpgradedTo and all 3 are suggested again.
        moved += Suggested(link) ? 1 : 0;
        upgraded += link.UpgradedTo ? 1 : 0;
        couldNotCheck += link.Outcome.CouldNotCheck() ? 1 : 0;
    }
    // Listed apart from the links that are not fine, which came as they were known.
    if (couldNotCheck > 0) {
        out << "Could not check (the site refuses automated checks or asks for a login; a browser may still open "
               "these):\n";
        for (const CheckedLink& link : links)
            if (link.Outcome.CouldNotCheck()) out << "  " << NotFineLine(link, totals.TimeoutMs) << '\n';
    }
    if (moved > 0) {
        out << "Moved permanently, fine at the new address (update these links):\n";
        for (const CheckedLink& link : links)
            if (Suggested(link))
                out << "  " << LinkName(link) << " - " << Printable(link.Target.Url) << " -> "
                    << Printable(link.Outcome.FinalUrl) << '\n';
    }
    for (const CheckedLink& link : links)
        if (link.UpgradedTo) out << "Upgraded " << LinkName(link) << " to " << Printable(*link.UpgradedTo) << '\n';
    // Flushed before the summary goes to the other stream, so that on a shared terminal the
    // summary comes last.
    out << std::flush;

    // The values are matched to the fields by position, so two counts swapped here would still
    // compile.
    err << linkcheck::SummaryText({links.size(), totals.LeftOut, links.size() - notFine, moved, upgraded,
                                   totals.CertificatesChecked, couldNotCheck, totals.Skipped})
        << '\n';
}

void WriteCheckJson(std::ostream& out, const std::vector<CheckedLink>& links, const CheckTotals& totals)
{
    // Made an array explicitly, so that a check of no links writes [] and not null. The ordered
    // type keeps the keys in the order they are added.
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    std::size_t fine = 0, moved = 0, upgraded = 0, couldNotCheck = 0;
    for (const CheckedLink& link : links) {
        const CheckOutcome& outcome = link.Outcome;
        fine += outcome.Fine() ? 1 : 0;
        couldNotCheck += outcome.CouldNotCheck() ? 1 : 0;
        moved += Suggested(link) ? 1 : 0;
        upgraded += link.UpgradedTo ? 1 : 0;
        nlohmann::ordered_json entry = {
            {"category", link.Target.Category},
            {"name", link.Target.Name},
            {"address", link.Target.Address},
            {"url", link.Target.Url},
            {"fine", outcome.Fine()},
            {"verdict", VerdictName(VerdictOf(outcome))},
            {"result", Printable(OutcomeText(outcome, totals.TimeoutMs))},
            {"status", outcome.Status == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(outcome.Status)},
            {"reason", outcome.Reason},
            {"method", outcome.Method},
            {"tries", outcome.Tries},
            {"redirected", outcome.Redirected()},
            {"redirects", outcome.Redirects},
            {"permanent", outcome.Permanent},
            {"final_url", outcome.FinalUrl},
        };
        // A default-constructed value is JSON null. The key stays in every entry, so readers can
        // tell "no failure" without testing whether it exists.
        entry["failure"] = outcome.What == CheckOutcome::Failure::None
                               ? nlohmann::ordered_json()
                               : nlohmann::ordered_json(linkcheck::FailureName(outcome.What));
        entry["detail"] = outcome.Detail;
        entry["refusal"] = outcome.CouldNotCheck() ? nlohmann::ordered_json(linkcheck::RefusalName(outcome.Refusal))
                                                   : nlohmann::ordered_json();
        entry["upgraded_to"] = link.UpgradedTo ? nlohmann::ordered_json(*link.UpgradedTo) : nlohmann::ordered_json();
        const auto stamp = [](const std::optional<linkcheck::HistoryTime>& time) {
            return time ? nlohmann::ordered_json(linkcheck::UtcTimestamp(*time)) : nlohmann::ordered_json();
        };
        // These three come from the record with this check's outcome already in it, so
        // ApplyOutcomes has to run first.
        entry["failed_checks"] = link.History.FailedChecks;
        entry["failing_since"] = stamp(link.History.FailingSince);
        entry["last_fine"] = stamp(link.History.LastFine);
        // Without an archive asked the three keys are left out altogether; with one asked, an
        // empty text becomes null.
        if (totals.ArchiveAsked) {
            const linkcheck::ArchivedCopy& copy = outcome.Archive;
            const auto orNull = [](const std::string& text) {
                return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
            };
            entry["archived_url"] = orNull(copy.Url);
            entry["archived_at"] = orNull(copy.At);
            entry["archive_note"] = orNull(copy.Note);
        }
        listed.push_back(std::move(entry));
    }
    // The three groups add up to checked: 10 links with 7 fine and 2 not checkable leave not_fine
    // at 1. The subtraction is unsigned, so it relies on no outcome being both fine and not
    // checkable.
    const nlohmann::ordered_json document = {
        {"links", std::move(listed)},
        {"summary",
         {{"checked", links.size()},
          {"fine", fine},
          {"not_fine", links.size() - fine - couldNotCheck},
          {"could_not_check", couldNotCheck},
          {"moved_permanently", moved},
          {"upgraded", upgraded},
          {"left_out", totals.LeftOut},
          {"skipped", totals.Skipped},
          {"certificates_checked", totals.CertificatesChecked}}},
    };
    // Text from servers need not be UTF-8: what is not is replaced, never passed on.
    out << TerminalSafeJson(document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) << '\n';
}

// The caller redraws this text in place and blanks it by its length in bytes, so it has to stay on
// one line, with one column for each byte.
std::string ProgressText(int done, int all, int notFine)
{
    return "Checked " + std::to_string(done) + " of " + std::to_string(all) + " links, " + std::to_string(notFine) +
           " not fine";
}

}  // namespace linkfold::cli
