// Checking addresses over the network: the requests a well-behaved client
// makes (HEAD, GET when HEAD is refused, redirects followed one step at a
// time, a time-out per link, a cap on connections in all and per host), run
// together through libcurl's multi interface. Knows nothing of the
// catalogue: it takes addresses and gives back what happened to each.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "checklimits.h"
#include "checkoutcome.h"

namespace linkfold::linkcheck {

// Called on the caller's thread once per link, as soon as its verdict is
// final: the number done so far, the link's position in the urls given and
// its outcome.
using CheckProgress = std::function<void(int done, std::size_t index, const CheckOutcome& finished)>;

// Checks every address (an absolute http:// or https:// URL) and returns
// the outcomes in the same order. Host names go through the name resolution
// set by SetNameResolution.
std::vector<CheckOutcome> CheckAddresses(const std::vector<std::string>& urls, const CheckLimits& limits,
                                         const CheckProgress& progress = {});

// Called on the caller's thread once per address fetched: its position in
// the urls given, its outcome and the body of its last answer.
using FetchProgress = std::function<void(std::size_t index, const CheckOutcome& finished, const std::string& body)>;

// Asks every address with GET, with the time limits, caps, user agent and
// redirect rules of a check, and keeps the body of the last answer, at most
// mostBodyBytes of it: a larger one fails the address as Failure::Other.
void FetchAddresses(const std::vector<std::string>& urls, const CheckLimits& limits, std::size_t mostBodyBytes,
                    const FetchProgress& fetched);

}  // namespace linkfold::linkcheck
