// Checking addresses over the network: the requests a well-behaved client
// makes (HEAD, GET when HEAD is refused, redirects followed one step at a
// time, a time-out per link, a cap on connections in all and per host), run
// together through libcurl's multi interface. Knows nothing of the
// catalogue: it takes addresses and gives back what happened to each.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace linkfold::cli {

// How a host name is to be reached. The default asks the system; a seam
// set by SetNameResolution may pin names to addresses or declare them
// unresolvable, in which case no lookup is ever made for them.
struct Resolution {
    enum class Kind { System, Address, Unresolvable };
    Kind How = Kind::System;
    std::string Address;  // with Kind::Address: a numeric IP address
};
using NameResolver = std::function<Resolution(const std::string& host)>;

// Replaces the system's name resolution for every check that follows; an
// empty resolver brings the system's back. While a resolver is set, no
// proxy from the environment is used either, so that every connection goes
// where the resolver says.
void SetNameResolution(NameResolver resolver);

struct CheckLimits {
    long TimeoutMs = 10000;  // per link, all its requests together
    int Jobs = 16;           // connections in all
    int PerHost = 2;         // connections to one host name
    int MaxRedirects = 10;
    std::string UserAgent;
};

// What one link's check came to.
struct CheckOutcome {
    enum class Failure {
        None,            // an HTTP answer came: see Status
        DoesNotResolve,  // the host name does not resolve
        Refused,         // the connection was refused
        CannotConnect,   // another failure to connect (unreachable, ...)
        Tls,             // the TLS handshake or the certificate failed
        TimedOut,
        RedirectLoop,      // a redirect back to an address already visited
        TooManyRedirects,  // more than CheckLimits::MaxRedirects
        BadRedirect,       // a redirect without a usable target
        Other,
    };
    Failure What = Failure::None;
    long Status = 0;         // the last HTTP status seen (0: none)
    std::string Reason;      // its reason phrase (the standard one when the server gave none)
    std::string Method;      // of the last request: "HEAD" or "GET"
    std::string Detail;      // libcurl's words for a failure
    int Redirects = 0;       // redirects followed
    bool Permanent = false;  // whether any of them was permanent (301, 308)
    std::string FirstTarget; // where the first redirect pointed, absolute
    long FirstStatus = 0;    // the status of the first answer
    std::string FinalUrl;    // the address of the last request

    // A 2xx answer without any redirect on the way.
    bool Fine() const { return What == Failure::None && Redirects == 0 && Status >= 200 && Status < 300; }
};

// Checks every address (an absolute http:// or https:// URL) and returns
// the outcomes in the same order. progress, when given, is called after
// each link has finished with the number done so far and its outcome.
using CheckProgress = std::function<void(int done, const CheckOutcome& finished)>;
std::vector<CheckOutcome> CheckAddresses(const std::vector<std::string>& urls, const CheckLimits& limits,
                                         const CheckProgress& progress = {});

// The standard reason phrase of an HTTP status, or "" for one it does not know.
std::string StandardReason(long status);

} // namespace linkfold::cli
