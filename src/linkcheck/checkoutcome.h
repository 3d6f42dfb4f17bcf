// What the check of one link came to.
#pragma once

#include <string>

#include "archivedcopy.h"
#include "checkrefusal.h"

namespace linkfold::linkcheck {

struct CheckOutcome {
    enum class Failure {
        None,            // an HTTP answer came: see Status
        DoesNotResolve,  // the host name does not resolve
        Refused,         // the connection was refused
        CannotConnect,   // another failure to connect (unreachable, ...)
        Tls,             // the TLS handshake or the certificate failed: Detail says why
        TimedOut,
        Reset,             // the connection was reset
        Closed,            // the server closed the connection without an answer
        CutOff,            // the answer ended before its headers did
        HeaderTooLarge,    // the answer's headers were too large to take
        RedirectLoop,      // a redirect back to an address already visited
        TooManyRedirects,  // more than CheckLimits::MaxRedirects
        BadRedirect,       // a redirect to no address, or to one not http or https
        // A redirect not followed for where its address lies (see addressscope.h):
        RedirectToLinkLocal,       // into link-local space (169.254/16, fe80::/10)
        RedirectPublicToPrivate,   // from a public address into private space
        RedirectPublicToLoopback,  // from a public address to this computer
        Stopped,                   // the check was stopped before this link was done
        Other,
    };
    Failure What = Failure::None;
    long Status = 0;                  // the last HTTP status seen (0: none)
    std::string Reason;               // its reason phrase (the standard one when the server gave none)
    bool Accepted = false;            // the last status counts as success
    long RetryAfter = -1;             // seconds a last 429 or 503 asked to wait (-1: it did not say)
    std::string Method;               // of the last request: "HEAD" or "GET"
    std::string Detail;               // what went wrong, in words (libcurl's or the TLS cause; the
                                      // address refused for a redirect not followed)
    int Tries = 1;                    // times the link was tried (see CheckLimits::Retries)
    int Redirects = 0;                // redirects followed
    bool Permanent = false;           // redirected, and every redirect on the way was permanent (301, 308)
    std::string FirstTarget;          // where the first redirect pointed, absolute
    long FirstStatus = 0;             // the status of the first answer
    std::string FinalUrl;             // the address of the last request
    long GetStatus = 0;               // the status a GET at FinalUrl got (0: no GET was answered there)
    bool CertificatesChecked = true;  // false when the check was told not to (--insecure)
    ArchivedCopy Archive;             // asked of a web archive for a link not fine (CheckLimits::ArchiveUrl)
    // Why the last answer, not a success, says nothing of the page (see checkrefusal.h).
    CheckRefusal Refusal = CheckRefusal::None;

    // It ends in success, after whatever redirects.
    bool Fine() const { return What == Failure::None && Accepted; }
    // The site would not let the check see the page: not known to be dead.
    bool CouldNotCheck() const { return !Fine() && What == Failure::None && Refusal != CheckRefusal::None; }
    bool NotFine() const { return !Fine() && !CouldNotCheck(); }
    bool Redirected() const { return Redirects > 0; }
    // Fine where it moved for good: its address may be replaced by FinalUrl.
    bool MovedPermanently() const { return Fine() && Permanent; }
};

}  // namespace linkfold::linkcheck
