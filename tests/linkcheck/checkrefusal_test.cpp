// Which answers say that the site would not let the check see its page:
// statuses that mean "not you" rather than "not here", and the marks of a
// bot wall's challenge whatever the status; and how such a link is worded.
#include <gtest/gtest.h>

#include "linkcheck/checkrefusal.h"
#include "linkcheck/outcomewords.h"

namespace linkfold::linkcheck {
namespace {

using R = CheckRefusal;

TEST(CheckRefusal, ToldFromStatusAndHeaders)
{
    const std::vector<HeaderLine> none;
    const std::vector<HeaderLine> challenge = {{"Server", "cloudflare"}, {"CF-Mitigated", "Challenge"}};
    const std::vector<HeaderLine> waf = {{"x-amzn-waf-action", "captcha"}};
    const struct {
        long Status;
        std::vector<HeaderLine> Headers;
        R Expected;
    } cases[] = {
        {401, none, R::LoginAsked},
        {403, none, R::Refused},
        {429, none, R::TooManyRequests},
        {403, challenge, R::BotWall},
        {503, challenge, R::BotWall},
        {405, waf, R::BotWall},
        {202, {{"X-Amzn-Waf-Action", "challenge"}}, R::BotWall},
        // Answers about the page itself, and marks that are not a challenge.
        {404, none, R::None},
        {410, none, R::None},
        {500, none, R::None},
        {503, none, R::None},
        {407, none, R::None},
        {503, {{"Server", "cloudflare"}}, R::None},
        {503, {{"cf-mitigated", "challenged"}}, R::None},
        {503, {{"x-cf-mitigated", "challenge"}}, R::None},
        {404, {{"x-amzn-waf-action", "block"}}, R::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Status);
        EXPECT_EQ(RefusalOf(c.Status, c.Headers), c.Expected);
    }
}

TEST(CheckRefusal, EveryRefusalHasAName)
{
    for (const R refusal : {R::None, R::LoginAsked, R::Refused, R::TooManyRequests, R::BotWall})
        EXPECT_EQ(RefusalNamed(RefusalName(refusal)), refusal) << RefusalName(refusal);
    EXPECT_EQ(RefusalNamed("forbidden"), std::nullopt);
    EXPECT_EQ(RefusalNamed(""), std::nullopt);
}

CheckOutcome Answered(long status, const char* reason, R refusal)
{
    CheckOutcome outcome;
    outcome.Status = status;
    outcome.Reason = reason;
    outcome.Refusal = refusal;
    return outcome;
}

TEST(CheckRefusal, SaysWhatHappenedAndThatABrowserMayStillOpenIt)
{
    CheckOutcome slow = Answered(429, "Too Many Requests", R::TooManyRequests);
    slow.Tries = 2;
    slow.RetryAfter = 0;
    CheckOutcome moved = Answered(503, "Service Unavailable", R::BotWall);
    moved.Redirects = 1;
    moved.FinalUrl = "https://a.example/";
    const struct {
        CheckOutcome Outcome;
        const char* Words;
    } cases[] = {
        {Answered(401, "Unauthorized", R::LoginAsked),
         "could not check: the site asks for a login (401 Unauthorized); a browser may still open it"},
        {Answered(403, "Forbidden", R::Refused),
         "could not check: the site refuses automated checks (403 Forbidden); a browser may still open it"},
        {slow, "could not check: the site turned the check away as too many requests (429 Too Many "
               "Requests, asked to wait 0 s, tried 2 times); a browser may still open it"},
        {moved, "moved temporarily to https://a.example/: could not check: the site answered with a challenge "
                "for automated clients (503 Service Unavailable); a browser may still open it"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.Outcome.CouldNotCheck());
        EXPECT_FALSE(c.Outcome.NotFine());
        EXPECT_EQ(OutcomeText(c.Outcome, 10000), c.Words);
    }
    // A success stays a success, whatever was marked; a failure to connect is not fine.
    CheckOutcome fine = Answered(200, "OK", R::Refused);
    fine.Accepted = true;
    EXPECT_FALSE(fine.CouldNotCheck());
    CheckOutcome reset = Answered(0, "", R::Refused);
    reset.What = CheckOutcome::Failure::Reset;
    EXPECT_TRUE(reset.NotFine());
}

TEST(CheckRefusal, TheSummaryCountsThemApart)
{
    EXPECT_EQ(SummaryText({9, 0, 5, 1, 0, true, 2}),
              "Checked 9 links: 5 fine (1 moved permanently), 2 not fine, 2 could not check.");
    EXPECT_EQ(SummaryText({3, 0, 3, 0, 0, true, 0}), "Checked 3 links: 3 fine, 0 not fine.");
}

}  // namespace
}  // namespace linkfold::linkcheck
