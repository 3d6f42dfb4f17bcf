// Which http links may take the https address they moved to.
#pragma once

#include <optional>
#include <string>

#include "checkoutcome.h"
#include "checktargets.h"

namespace linkfold::linkcheck {

// Whether `to` is the same place as the http address `from` over https:
// from the default http port to the same host on the default https port,
// with the same path and query and the same credentials (none added).
bool SamePlaceOverHttps(const std::string& from, const std::string& to);

// The https address an http link may take in its place: when its first
// answer is a permanent redirect (301, 308) to the same place over https
// (SamePlaceOverHttps), and that https address itself, with its certificate
// checked, answered a GET with success (2xx), with no further redirect. A
// success to HEAD alone is not enough: some servers answer HEAD with
// success where GET fails. The stored form, "https://...", as the redirect
// names it.
std::optional<std::string> HttpsUpgrade(const CheckTarget& target, const CheckOutcome& outcome);

}  // namespace linkfold::linkcheck
