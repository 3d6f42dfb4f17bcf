// Which http links may take the https address they moved to.
#pragma once

#include <optional>
#include <string>

#include "checkoutcome.h"
#include "checktargets.h"

namespace linkfold::linkcheck {

// The https address an http link may take in its place: when its first
// answer is a permanent redirect (301, 308) to the same host and path (and
// query) over https. The stored form, "https://...", as the redirect names it.
std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome);

} // namespace linkfold::linkcheck
