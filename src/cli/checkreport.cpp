#include "checkreport.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "linkcheck/outcomewords.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using linkcheck::CheckOutcome;
using linkcheck::OutcomeText;

const char* FailureName(CheckOutcome::Failure what)
{
    using F = CheckOutcome::Failure;
    switch (what) {
    case F::None: return nullptr;
    case F::DoesNotResolve: return "does-not-resolve";
    case F::Refused: return "connection-refused";
    case F::CannotConnect: return "cannot-connect";
    case F::Tls: return "tls";
    case F::TimedOut: return "timed-out";
    case F::RedirectLoop: return "redirect-loop";
    case F::TooManyRedirects: return "too-many-redirects";
    case F::BadRedirect: return "bad-redirect";
    case F::Stopped: return "stopped";
    case F::Other: return "other";
    }
    return "other";
}

const char* Links(std::size_t n) { return n == 1 ? " link" : " links"; }

} // namespace

void WriteCheckText(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs)
{
    std::size_t notFine = 0;
    std::size_t upgraded = 0;
    for (const CheckedLink& link : links) {
        if (link.UpgradedTo) ++upgraded;
        if (link.Outcome.Fine()) continue;
        ++notFine;
        out << Printable(link.Target.Category) << " / " << Printable(link.Target.Name) << " - "
            << Printable(link.Target.Url) << ": " << Printable(OutcomeText(link.Outcome, timeoutMs)) << '\n';
    }
    for (const CheckedLink& link : links)
        if (link.UpgradedTo)
            out << "Upgraded " << Printable(link.Target.Category) << " / " << Printable(link.Target.Name) << " to "
                << Printable(*link.UpgradedTo) << '\n';
    out << "Checked " << links.size() << Links(links.size()) << ": " << links.size() - notFine << " fine, "
        << notFine << " not fine";
    if (upgraded > 0) out << ", " << upgraded << " upgraded to https";
    out << ".\n";
}

void WriteCheckJson(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs)
{
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    std::size_t fine = 0;
    std::size_t upgraded = 0;
    for (const CheckedLink& link : links) {
        const CheckOutcome& outcome = link.Outcome;
        fine += outcome.Fine() ? 1 : 0;
        upgraded += link.UpgradedTo ? 1 : 0;
        nlohmann::ordered_json entry = {
            {"category", link.Target.Category},
            {"name", link.Target.Name},
            {"address", link.Target.Address},
            {"url", link.Target.Url},
            {"fine", outcome.Fine()},
            {"result", Printable(OutcomeText(outcome, timeoutMs))},
            {"status", outcome.Status == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(outcome.Status)},
            {"reason", outcome.Reason},
            {"method", outcome.Method},
            {"redirects", outcome.Redirects},
            {"permanent", outcome.Permanent},
            {"final_url", outcome.FinalUrl},
        };
        const char* failure = FailureName(outcome.What);
        entry["failure"] = failure ? nlohmann::ordered_json(failure) : nlohmann::ordered_json();
        entry["detail"] = outcome.Detail;
        entry["upgraded_to"] = link.UpgradedTo ? nlohmann::ordered_json(*link.UpgradedTo) : nlohmann::ordered_json();
        listed.push_back(std::move(entry));
    }
    const nlohmann::ordered_json document = {
        {"links", std::move(listed)},
        {"summary", {{"checked", links.size()}, {"fine", fine}, {"not_fine", links.size() - fine}, {"upgraded", upgraded}}},
    };
    // Text from servers need not be UTF-8: what is not is replaced, never passed on.
    out << TerminalSafeJson(document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) << '\n';
}

std::string ProgressText(int done, int all, int notFine)
{
    return "Checked " + std::to_string(done) + " of " + std::to_string(all) + " links, " + std::to_string(notFine) +
           " not fine";
}

} // namespace linkfold::cli
