// Which http links may take the https address they moved to.
#pragma once

#include <optional>
#include <string>

#include "checkoutcome.h"
#include "checktargets.h"

namespace linkfold::linkcheck {

// The https address an http link may take in its place: when its first
// answer is a permanent redirect (301, 308) from the default http port to
// the same host on the default https port, with the same path and query and
// the same credentials (none added), and the check of that https address,
// with its certificate checked, ended in success. The stored form,
// "https://...", as the redirect names it.
std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome);

} // namespace linkfold::linkcheck
