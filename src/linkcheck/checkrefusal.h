// Why a site kept a check from seeing its page: it asks for a login, refuses
// automated requests, keeps saying there are too many, or answers with a
// bot wall's challenge. Such a link could not be checked; it is not known to
// be dead, and a browser may still open it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace linkfold::linkcheck {

enum class CheckRefusal {
    None,             // the answer says something of the page itself
    LoginAsked,       // 401
    Refused,          // 403
    TooManyRequests,  // 429, still after the retries
    BotWall,          // a challenge of the kind that stops automated clients
};

// An answer's header as it came: its name in any letter case, its value
// without the spaces around it.
using HeaderLine = std::pair<std::string, std::string>;

// The refusal an answer that is not a success stands for, from its status
// and headers alone; None for an answer that says something of the page.
CheckRefusal RefusalOf(long status, const std::vector<HeaderLine>& headers);

// "none", "login-asked", "refused", "too-many-requests", "bot-wall": the
// names JSON gives them.
const char* RefusalName(CheckRefusal refusal);
// The refusal of that name; nothing for a name none has.
std::optional<CheckRefusal> RefusalNamed(std::string_view name);

}  // namespace linkfold::linkcheck
