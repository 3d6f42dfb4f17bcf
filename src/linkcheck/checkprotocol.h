// The messages between a program and the helper program that does the
// network work of a check: one request on the helper's standard input (the
// addresses, the limits and the name rules), then on its standard output one
// line for each link as its verdict comes, and an end line. Every message is
// one JSON object on one line. Text that is not UTF-8 (a server's words may
// be any bytes) travels as {"hex": "..."}, so that nothing is lost.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "checklimits.h"
#include "checkoutcome.h"
#include "nameresolution.h"

namespace linkfold::linkcheck {

// Raised by a reader on a message that is not one of the protocol's.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CheckRequest {
    std::vector<std::string> Urls;  // absolute http:// or https:// addresses
    CheckLimits Limits;             // all but Stop, which stays with the caller
    NameRules Names;                // none: the system's name resolution
};

// The verdict on one link.
struct CheckedAddress {
    std::size_t Index = 0;  // the link's position in the request's Urls
    CheckOutcome Outcome;
    std::string HttpsUpgrade;  // the https address the link may take in its place (see HttpsUpgrade), or ""
};

// One message of the helper's.
struct HelperMessage {
    enum class Kind { Checked, End, Failed, Working };
    Kind What = Kind::End;
    CheckedAddress Checked;  // with Kind::Checked
    std::string Failure;     // with Kind::Failed: why no check could be made, in words
};

// The request, one line with its end.
std::string RequestLine(const CheckRequest& request);
// Throws ProtocolError for anything but a request of this protocol.
CheckRequest ReadRequest(std::string_view line);

// The helper's messages, each one line with its end.
std::string CheckedLine(const CheckedAddress& checked);
std::string EndLine();
std::string FailedLine(const std::string& why);
// Said every few seconds while a check runs: the helper is still at work.
std::string WorkingLine();
// Throws ProtocolError for anything but one of the helper's messages.
HelperMessage ReadHelperMessage(std::string_view line);

}  // namespace linkfold::linkcheck
