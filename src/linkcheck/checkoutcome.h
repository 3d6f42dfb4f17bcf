// What the check of one link came to.
#pragma once

#include <string>

namespace linkfold::linkcheck {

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
        Stopped,           // the check was stopped before this link finished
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

} // namespace linkfold::linkcheck
