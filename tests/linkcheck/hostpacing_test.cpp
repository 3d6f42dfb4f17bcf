// A server that answers 429 or 503 with Retry-After is left alone, every
// link of it, until the time it asked for has passed; the other hosts go on
// meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "linkcheck/loopbackservers.h"
#include "linkcheck/transfers.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

// When each request came, and when each "come back later" was sent. Each
// path is turned away the first time it is asked, when busy.
class Recorder {
public:
    Recorder(bool busy, int status, std::chrono::milliseconds delay) : busy_(busy), status_(status), delay_(delay) {}
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        const Clock::time_point came = Clock::now();
        bool first = false;
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            arrivals_.push_back(came);
            first = asked_.insert(request.path).second;
        }
        std::this_thread::sleep_for(delay_);
        if (busy_ && first) {
            response.status = status_;
            response.set_header("Retry-After", "2");
            const std::lock_guard<std::mutex> guard(mutex_);
            turnedAway_.push_back(Clock::now());
        } else {
            response.status = 200;
        }
    }
    std::vector<Clock::time_point> Arrivals() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return arrivals_;
    }
    std::vector<Clock::time_point> TurnedAway() const
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return turnedAway_;
    }

private:
    const bool busy_;
    const int status_;
    const std::chrono::milliseconds delay_;
    mutable std::mutex mutex_;
    std::set<std::string> asked_;
    std::vector<Clock::time_point> arrivals_, turnedAway_;
};

TEST(HostPacing, NoRequestGoesToAHostBeforeItsRetryAfterHasPassed)
{
    for (const int status : {429, 503}) {
        SCOPED_TRACE(status);
        Recorder busy(true, status, std::chrono::milliseconds(0));
        Recorder other(false, 200, std::chrono::milliseconds(300));
        Site busySite([&](const httplib::Request& q, httplib::Response& r) { busy.Answer(q, r); });
        Site otherSite([&](const httplib::Request& q, httplib::Response& r) { other.Answer(q, r); });
        std::vector<std::string> urls;
        for (int i = 0; i < 6; ++i) {
            urls.push_back("http://127.0.0.1:" + std::to_string(busySite.Port()) + "/b" + std::to_string(i));
            urls.push_back("http://127.0.0.1:" + std::to_string(otherSite.Port()) + "/o" + std::to_string(i));
        }
        CheckLimits limits;
        limits.TimeoutMs = 30000;
        const std::vector<CheckOutcome> outcomes = CheckAddresses(urls, limits);
        for (const CheckOutcome& outcome : outcomes) EXPECT_TRUE(outcome.Fine()) << outcome.Detail;

        // Two requests may go out before the first answer comes (the cap of
        // two connections), and both are turned away: every later one waited
        // the 2 s asked for.
        const std::vector<Clock::time_point> away = busy.TurnedAway();
        ASSERT_FALSE(away.empty());
        const Clock::time_point first = *std::min_element(away.begin(), away.end());
        std::vector<Clock::time_point> arrivals = busy.Arrivals();
        std::sort(arrivals.begin(), arrivals.end());
        ASSERT_EQ(arrivals.size(), 12u);  // each link asked twice
        for (std::size_t i = 2; i < arrivals.size(); ++i) EXPECT_GE(arrivals[i] - first, std::chrono::seconds(2)) << i;
        const Clock::time_point latest = arrivals.back();
        // The other host was asked while the busy one waited.
        const std::vector<Clock::time_point> others = other.Arrivals();
        EXPECT_TRUE(std::any_of(others.begin(), others.end(),
                                [&](Clock::time_point came) { return came > first && came < latest; }));
    }
}

// A link asked to come back after 1 s finds its host's two connections held
// by links that never answer until their time runs out (3 s): the wait for
// a turn beyond the second asked for is not taken from the link's own time.
TEST(HostPacing, ALinkWaitingForItsHostBeyondTheTimeAskedKeepsItsOwnTime)
{
    std::mutex mutex;
    bool turnedAway = false;
    Site site([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path != "/again") {
            std::this_thread::sleep_for(std::chrono::seconds(5));  // past the check's 3 s
            response.status = 200;
            return;
        }
        const std::lock_guard<std::mutex> guard(mutex);
        response.status = turnedAway ? 200 : 429;
        if (!turnedAway) response.set_header("Retry-After", "1");
        turnedAway = true;
    });
    const std::string host = "http://127.0.0.1:" + std::to_string(site.Port());
    // In this order: the link asked again starts first, so its time would
    // run out before the first silent link's.
    const std::vector<std::string> urls = {host + "/again", host + "/silent1", host + "/silent2"};
    CheckLimits limits;
    limits.TimeoutMs = 3000;
    limits.Retries = 1;
    limits.BackoffMs = 100;
    const std::vector<CheckOutcome> outcomes = CheckAddresses(urls, limits);
    EXPECT_TRUE(outcomes[0].Fine()) << outcomes[0].Detail;
    EXPECT_EQ(outcomes[0].Tries, 2);
    EXPECT_EQ(outcomes[1].What, CheckOutcome::Failure::TimedOut);
    EXPECT_EQ(outcomes[2].What, CheckOutcome::Failure::TimedOut);
}

}  // namespace
}  // namespace linkfold::linkcheck
