#include "checkrefusal.h"

#include "catalogue/asciicase.h"

namespace linkfold::linkcheck {
namespace {

// What stands for a refusal: a status, a header (in lower case) with one
// of its values, or both. A bot wall's challenge is told by its header
// whatever status comes with it (403 and 503 are the usual ones, 405 for a
// puzzle); statuses alone are those that say "not you", not "not here".
struct RefusalMark {
    long Status;         // 0: any status
    const char* Header;  // nullptr: no header needed
    const char* Value;   // compared without letter case
    CheckRefusal Means;
};

constexpr RefusalMark Marks[] = {
    {0, "cf-mitigated", "challenge", CheckRefusal::BotWall},
    {0, "x-amzn-waf-action", "challenge", CheckRefusal::BotWall},
    {0, "x-amzn-waf-action", "captcha", CheckRefusal::BotWall},
    {401, nullptr, nullptr, CheckRefusal::LoginAsked},
    {403, nullptr, nullptr, CheckRefusal::Refused},
    {429, nullptr, nullptr, CheckRefusal::TooManyRequests},
};

bool HasHeader(const std::vector<HeaderLine>& headers, std::string_view name, std::string_view value)
{
    for (const auto& [given, said] : headers)
        if (EqualsLowerAscii(given, name) && EqualsLowerAscii(said, value)) return true;
    return false;
}

}  // namespace

CheckRefusal RefusalOf(long status, const std::vector<HeaderLine>& headers)
{
    for (const RefusalMark& mark : Marks) {
        if (mark.Status != 0 && mark.Status != status) continue;
        if (mark.Header && !HasHeader(headers, mark.Header, mark.Value)) continue;
        return mark.Means;
    }
    return CheckRefusal::None;
}

const char* RefusalName(CheckRefusal refusal)
{
    switch (refusal) {
    case CheckRefusal::None: return "none";
    case CheckRefusal::LoginAsked: return "login-asked";
    case CheckRefusal::Refused: return "refused";
    case CheckRefusal::TooManyRequests: return "too-many-requests";
    case CheckRefusal::BotWall: return "bot-wall";
    }
    return "none";
}

std::optional<CheckRefusal> RefusalNamed(std::string_view name)
{
    for (const CheckRefusal refusal : {CheckRefusal::None, CheckRefusal::LoginAsked, CheckRefusal::Refused,
                                       CheckRefusal::TooManyRequests, CheckRefusal::BotWall})
        if (name == RefusalName(refusal)) return refusal;
    return std::nullopt;
}

}  // namespace linkfold::linkcheck
