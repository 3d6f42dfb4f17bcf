#include "httpsupgrade.h"

#include "addressparts.h"

namespace linkfold::linkcheck {

std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome)
{
    // A success of the user's choosing (--accept) is no proof that the page is there.
    if (!outcome.Fine() || outcome.Status < 200 || outcome.Status > 299 || !outcome.CertificatesChecked)
        return std::nullopt;
    if (outcome.FirstStatus != 301 && outcome.FirstStatus != 308) return std::nullopt;
    if (outcome.FirstTarget.empty()) return std::nullopt;
    const std::optional<AddressParts> from = PartsOf(target.Url);
    const std::optional<AddressParts> to = PartsOf(outcome.FirstTarget);
    if (!from || !to || from->Scheme != "http" || to->Scheme != "https") return std::nullopt;
    if (from->Port != "80" || to->Port != "443") return std::nullopt;
    if (from->User != to->User || from->Password != to->Password) return std::nullopt;
    if (from->Host != to->Host || from->Path != to->Path || from->Query != to->Query) return std::nullopt;
    return outcome.FirstTarget;
}

} // namespace linkfold::linkcheck
