#include "failurenames.h"

namespace linkfold::linkcheck {
namespace {

using F = CheckOutcome::Failure;

// The one table of names; the compiler names a failure it lacks. nullptr
// for a value that is no failure.
const char* NameOf(F what)
{
    switch (what) {
    case F::None: return "none";
    case F::DoesNotResolve: return "does-not-resolve";
    case F::Refused: return "connection-refused";
    case F::CannotConnect: return "cannot-connect";
    case F::Tls: return "tls";
    case F::TimedOut: return "timed-out";
    case F::Reset: return "connection-reset";
    case F::Closed: return "connection-closed";
    case F::CutOff: return "cut-off";
    case F::HeaderTooLarge: return "header-too-large";
    case F::RedirectLoop: return "redirect-loop";
    case F::TooManyRedirects: return "too-many-redirects";
    case F::BadRedirect: return "bad-redirect";
    case F::RedirectToLinkLocal: return "redirect-to-link-local";
    case F::RedirectPublicToPrivate: return "redirect-public-to-private";
    case F::RedirectPublicToLoopback: return "redirect-public-to-loopback";
    case F::Stopped: return "stopped";
    case F::Other: return "other";
    }
    return nullptr;
}

}  // namespace

const char* FailureName(F what)
{
    const char* name = NameOf(what);
    return name ? name : "other";
}

std::optional<F> FailureNamed(std::string_view name)
{
    // The failures are numbered from 0 without a gap: the first number
    // without a name ends them.
    for (int n = 0;; ++n) {
        const char* known = NameOf(static_cast<F>(n));
        if (!known) return std::nullopt;
        if (name == known) return static_cast<F>(n);
    }
}

}  // namespace linkfold::linkcheck
