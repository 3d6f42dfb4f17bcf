#include "checkreport.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <ostream>

#include "menupage/menupage.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

struct Place {
    bool Ok = false;
    std::string Scheme, Host, Path, Query;
};

Place PlaceOf(const std::string& url)
{
    Place place;
    CURLU* handle = curl_url();
    if (!handle) return place;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *path = nullptr, *query = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_PATH, &path, 0) == CURLUE_OK) {
            place.Ok = true;
            place.Scheme = scheme;
            place.Host = host;
            for (char& c : place.Host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            place.Path = path;
            if (curl_url_get(handle, CURLUPART_QUERY, &query, 0) == CURLUE_OK) place.Query = query;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(path);
        curl_free(query);
    }
    curl_url_cleanup(handle);
    return place;
}

std::string Seconds(long ms)
{
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

// The failure alone, as it ends a line.
std::string FailureText(const CheckOutcome& outcome, long timeoutMs)
{
    using F = CheckOutcome::Failure;
    switch (outcome.What) {
    case F::None: {
        std::string text = std::to_string(outcome.Status);
        if (!outcome.Reason.empty()) text += " " + Printable(outcome.Reason);
        return text;
    }
    case F::DoesNotResolve: return "the name does not resolve";
    case F::Refused: return "the connection was refused";
    case F::CannotConnect: return "cannot connect (" + Printable(outcome.Detail) + ")";
    case F::Tls: return "TLS failure (" + Printable(outcome.Detail) + ")";
    case F::TimedOut: return "no answer within " + Seconds(timeoutMs);
    case F::RedirectLoop: return "a redirect loop";
    case F::TooManyRedirects: return "too many redirects (" + Printable(outcome.Detail) + ")";
    case F::BadRedirect: return "a redirect to an address that cannot be checked";
    case F::Other: return "error (" + Printable(outcome.Detail) + ")";
    }
    return "error";
}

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
    case F::Other: return "other";
    }
    return "other";
}

const char* Links(std::size_t n) { return n == 1 ? " link" : " links"; }

} // namespace

std::vector<CheckTarget> CheckTargets(const std::vector<ReadableCategory>& categories)
{
    std::vector<CheckTarget> targets;
    for (const ReadableCategory& category : categories)
        for (const ReadableLink& link : category.Links)
            targets.push_back({category.Name, link.Name, link.Address,
                               std::string(SchemeToOpen(link.Address)) + link.Address, link.Slot});
    return targets;
}

std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome)
{
    if (outcome.FirstStatus != 301 && outcome.FirstStatus != 308) return std::nullopt;
    if (outcome.FirstTarget.empty()) return std::nullopt;
    const Place from = PlaceOf(target.Url);
    const Place to = PlaceOf(outcome.FirstTarget);
    if (!from.Ok || !to.Ok || from.Scheme != "http" || to.Scheme != "https") return std::nullopt;
    if (from.Host != to.Host || from.Path != to.Path || from.Query != to.Query) return std::nullopt;
    return outcome.FirstTarget;
}

std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs)
{
    if (outcome.Redirects == 0 || outcome.What == CheckOutcome::Failure::RedirectLoop) return FailureText(outcome, timeoutMs);
    std::string text = outcome.Permanent ? "moved permanently to " : "moved temporarily to ";
    return text + Printable(outcome.FinalUrl) + ": " + FailureText(outcome, timeoutMs);
}

void WriteCheckText(std::ostream& out, const std::vector<CheckedLink>& links, long timeoutMs)
{
    std::size_t notFine = 0;
    std::size_t upgraded = 0;
    for (const CheckedLink& link : links) {
        if (link.UpgradedTo) ++upgraded;
        if (link.Outcome.Fine()) continue;
        ++notFine;
        out << Printable(link.Target.Category) << " / " << Printable(link.Target.Name) << " - "
            << Printable(link.Target.Url) << ": " << OutcomeText(link.Outcome, timeoutMs) << '\n';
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
            {"result", OutcomeText(outcome, timeoutMs)},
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
