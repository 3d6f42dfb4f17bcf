// What happened to a link, in the words every report of a check uses.
#pragma once

#include <string>

#include "checkoutcome.h"

namespace linkfold::linkcheck {

// A few words: "404 Not Found", "moved permanently to https://a.example/:
// 200 OK", "the name does not resolve", "no answer within 10 s", ... What a
// server or libcurl said stands in them as it came: a terminal shows them
// escaped.
std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs);

} // namespace linkfold::linkcheck
