#include "httpsupgrade.h"

#include "addressparts.h"

namespace linkfold::linkcheck {
namespace {

bool Success(long status) { return status >= 200 && status <= 299; }

}  // namespace

bool SamePlaceOverHttps(const std::string& from, const std::string& to)
{
    const std::optional<AddressParts> source = PartsOf(from);
    const std::optional<AddressParts> target = PartsOf(to);
    if (!source || !target || source->Scheme != "http" || target->Scheme != "https") return false;
    if (source->Port != "80" || target->Port != "443") return false;
    if (source->User != target->User || source->Password != target->Password) return false;
    return source->Host == target->Host && source->Path == target->Path && source->Query == target->Query;
}

std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome)
{
    // A success of the user's choosing (--accept) is no proof that the page is there.
    if (!outcome.Fine() || !Success(outcome.Status) || !outcome.CertificatesChecked) return std::nullopt;
    if (outcome.FirstStatus != 301 && outcome.FirstStatus != 308) return std::nullopt;
    // The last answer came from the https address itself, and it was a GET's.
    if (outcome.Redirects != 1 || outcome.FirstTarget.empty() || outcome.FinalUrl != outcome.FirstTarget)
        return std::nullopt;
    if (!Success(outcome.GetStatus)) return std::nullopt;
    if (!SamePlaceOverHttps(target.Url, outcome.FirstTarget)) return std::nullopt;
    return outcome.FirstTarget;
}

}  // namespace linkfold::linkcheck
