/*
 * Turns the outcome of one link, and the counts of a whole check, into report text. OutcomeText
 * takes the words for the result from FailureText, which hands a link that could not be checked to
 * CouldNotCheckText, then adds the number of tries and puts the redirect in front. SummaryText
 * works from the counts alone and builds one sentence, leaving out most parts whose count is zero.
 */
#include "outcomewords.h"

namespace linkfold::linkcheck {
namespace {

std::string Seconds(long ms)
{
    // Whole seconds are shortened, anything else stays exact: 10000 gives "10 s", 1500 gives "1500
    // ms".
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

// What a site that would not let the check see its page did.
const char* RefusalWords(CheckRefusal refusal)
{
    switch (refusal) {
    case CheckRefusal::None: break;
    case CheckRefusal::LoginAsked: return "the site asks for a login";
    case CheckRefusal::Refused: return "the site refuses automated checks";
    case CheckRefusal::TooManyRequests: return "the site turned the check away as too many requests";
    case CheckRefusal::BotWall: return "the site answered with a challenge for automated clients";
    }
    // Reached for None, and for a value without a case of its own.
    return "the site refused the check";
}

// "could not check: the site refuses automated checks (403 Forbidden); a
// browser may still open it".
std::string CouldNotCheckText(const CheckOutcome& outcome)
{
    std::string answer = std::to_string(outcome.Status);
    if (!outcome.Reason.empty()) answer += " " + outcome.Reason;
    // A negative RetryAfter means there is no wait to report; 0 is still written, as "asked to
    // wait 0 s".
    if (outcome.RetryAfter >= 0) answer += ", asked to wait " + std::to_string(outcome.RetryAfter) + " s";
    // Named here because OutcomeText adds no tries when What is None.
    if (outcome.Tries > 1) answer += ", tried " + std::to_string(outcome.Tries) + " times";
    return std::string("could not check: ") + RefusalWords(outcome.Refusal) + " (" + answer +
           "); a browser may still open it";
}

// The failure alone, as it ends a line.
std::string FailureText(const CheckOutcome& outcome, long timeoutMs)
{
    using F = CheckOutcome::Failure;
    // Has to come before the switch: an outcome whose What is None would otherwise read as a bare
    // "403 Forbidden".
    if (outcome.CouldNotCheck()) return CouldNotCheckText(outcome);
    switch (outcome.What) {
    // An answer arrived, good or bad, so the status speaks for itself: "200 OK" and "404 Not
    // Found" both come from here. Without a reason phrase the number stands alone.
    case F::None: {
        std::string text = std::to_string(outcome.Status);
        if (!outcome.Reason.empty()) text += " " + outcome.Reason;
        if (outcome.RetryAfter >= 0) text += " (asked to wait " + std::to_string(outcome.RetryAfter) + " s)";
        return text;
    }
    case F::DoesNotResolve: return "the name does not resolve";
    case F::Refused: return "the connection was refused";
    case F::CannotConnect: return "cannot connect (" + outcome.Detail + ")";
    case F::Tls: return "TLS failure: " + outcome.Detail;
    case F::TimedOut: return "no answer within " + Seconds(timeoutMs);
    case F::Reset: return "the connection was reset";
    case F::Closed: return "the server closed the connection without an answer";
    case F::CutOff: return "the answer was cut off before its headers ended";
    case F::HeaderTooLarge: return "the answer's headers are too large (over 100 KB)";
    case F::RedirectLoop: return "a redirect loop";
    case F::TooManyRedirects: return "too many redirects (" + outcome.Detail + ")";
    case F::BadRedirect: return "a redirect to " + outcome.Detail;
    case F::RedirectToLinkLocal: return "redirects to a link-local address, not followed: " + outcome.FinalUrl;
    case F::RedirectPublicToPrivate:
        return "redirects from a public address to a private one, not followed: " + outcome.FinalUrl;
    case F::RedirectPublicToLoopback:
        return "redirects from a public address to a loopback one, not followed: " + outcome.FinalUrl;
    case F::Stopped: return "not checked: stopped";
    case F::Other: return "error (" + outcome.Detail + ")";
    }
    return "error";
}

// A redirect not followed for where it leads: its words name the address.
bool Refused(const CheckOutcome& outcome)
{
    using F = CheckOutcome::Failure;
    return outcome.What == F::RedirectToLinkLocal || outcome.What == F::RedirectPublicToPrivate ||
           outcome.What == F::RedirectPublicToLoopback;
}

}  // namespace

std::string OutcomeText(const CheckOutcome& outcome, long timeoutMs)
{
    using F = CheckOutcome::Failure;
    std::string text = FailureText(outcome, timeoutMs);
    if (outcome.Tries > 1 && outcome.What != F::None) text += " (tried " + std::to_string(outcome.Tries) + " times)";
    // These texts stand without the "moved" prefix. For the redirects not followed, FailureText
    // has already named FinalUrl, and the prefix would name it twice and say the link moved there.
    if (outcome.Redirects == 0 || outcome.What == F::RedirectLoop || outcome.What == F::Stopped || Refused(outcome))
        return text;
    const char* move = outcome.Permanent ? "moved permanently to " : "moved temporarily to ";
    return move + outcome.FinalUrl + ": " + text;
}

std::string SummaryText(const CheckCounts& counts)
{
    std::string text = "Checked " + std::to_string(counts.Checked) + (counts.Checked == 1 ? " link" : " links");
    // The brackets appear only when they have something to hold; with both counts they read "(2
    // left out, 3 skipped as fine lately)".
    if (counts.LeftOut > 0 || counts.Skipped > 0) {
        std::string aside;
        if (counts.LeftOut > 0) aside = std::to_string(counts.LeftOut) + " left out";
        if (counts.Skipped > 0)
            aside += (aside.empty() ? "" : ", ") + std::to_string(counts.Skipped) + " skipped as fine lately";
        text += " (" + aside + ")";
    }
    text += ": " + std::to_string(counts.Fine) + " fine";
    if (counts.Moved > 0) text += " (" + std::to_string(counts.Moved) + " moved permanently)";
    // What is neither fine nor unchecked is not fine: 9 checked, 5 fine and 1 that could not be
    // checked leave 3. Moved is part of Fine and is not subtracted again. The counts are unsigned,
    // so Fine and CouldNotCheck together must not exceed Checked, or the result wraps to a huge
    // number.
    text += ", " + std::to_string(counts.Checked - counts.Fine - counts.CouldNotCheck) + " not fine";
    if (counts.CouldNotCheck > 0) text += ", " + std::to_string(counts.CouldNotCheck) + " could not check";
    if (counts.Upgraded > 0) text += ", " + std::to_string(counts.Upgraded) + " upgraded to https";
    if (!counts.CertificatesChecked) text += "; certificates were not checked (--insecure)";
    return text + ".";
}

}  // namespace linkfold::linkcheck
