#include "outcomewords.h"

namespace linkfold::linkcheck {
namespace {

std::string Seconds(long ms)
{
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

// The failure alone, as it ends a line.
std::string FailureText(const CheckOutcome& outcome, long timeoutMs)
{
    using F = CheckOutcome::Failure;
    switch (outcome.What) {
    case F::None: {
        std::string text = std::to_string(outcome.Status);
        if (!outcome.Reason.empty()) text += " " + outcome.Reason;
        return text;
    }
    case F::DoesNotResolve: return "the name does not resolve";
    case F::Refused: return "the connection was refused";
    case F::CannotConnect: return "cannot connect (" + outcome.Detail + ")";
    case F::Tls: return "TLS failure (" + outcome.Detail + ")";
    case F::TimedOut: return "no answer within " + Seconds(timeoutMs);
    case F::RedirectLoop: return "a redirect loop";
    case F::TooManyRedirects: return "too many redirects (" + outcome.Detail + ")";
    case F::BadRedirect: return "a redirect to an address that cannot be checked";
    case F::Stopped: return "not checked: stopped";
    case F::Other: return "error (" + outcome.Detail + ")";
    }
    return "error";
}

} // namespace

std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs)
{
    if (outcome.Redirects == 0 || outcome.What == CheckOutcome::Failure::RedirectLoop) return FailureText(outcome, timeoutMs);
    std::string text = outcome.Permanent ? "moved permanently to " : "moved temporarily to ";
    return text + outcome.FinalUrl + ": " + FailureText(outcome, timeoutMs);
}

} // namespace linkfold::linkcheck
