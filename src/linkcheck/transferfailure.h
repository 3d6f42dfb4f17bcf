// What went wrong with one request, in the outcome's terms: libcurl's result
// sorted into the failures a report names, with the cause of a TLS failure
// in words.
#pragma once

#include <curl/curl.h>
#include <string>

#include "answerhead.h"
#include "checkoutcome.h"

namespace linkfold::linkcheck {

struct TransferFailure {
    CheckOutcome::Failure What = CheckOutcome::Failure::None;
    std::string Detail;
};

// None when the request brought a whole answer's head. errorText is
// libcurl's error buffer for it (may be empty); caFile the certificates the
// check was told to trust ("" for the system's).
TransferFailure FailureOf(CURL* easy, CURLcode code, const HeadSeen& head, const std::string& errorText,
                          const std::string& caFile);

// Whether a failure is a passing one, worth a retry: a reset or closed
// connection, a time-out.
bool WorthRetrying(CheckOutcome::Failure what);

}  // namespace linkfold::linkcheck
