// Checking addresses over the network: the requests a well-behaved client
// makes (HEAD, GET when HEAD is refused, redirects followed one step at a
// time, a time-out per link, a cap on connections in all and per host), run
// together through libcurl's multi interface. Knows nothing of the
// catalogue: it takes addresses and gives back what happened to each.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "checklimits.h"
#include "checkoutcome.h"

namespace linkfold::linkcheck {

// Called on the checking thread once per link, as soon as its verdict is
// final, with the number done so far, its position in the urls and its outcome.
using CheckProgress = std::function<void(int done, std::size_t index, const CheckOutcome& finished)>;

// Checks every address (an absolute http:// or https:// URL) and returns
// the outcomes in the same order. Host names go through the name resolution
// set by SetNameResolution.
std::vector<CheckOutcome> CheckAddresses(const std::vector<std::string>& urls, const CheckLimits& limits,
                                         const CheckProgress& progress = {});

} // namespace linkfold::linkcheck
