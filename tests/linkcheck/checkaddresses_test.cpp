// The checker's entry point as the window uses it, on a worker thread:
// told to stop, it ends what is under way and reports what was not done;
// the progress names each link as its verdict comes.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "linkcheck/loopbackservers.h"
#include "linkcheck/outcomewords.h"
#include "linkcheck/transfers.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;

class CheckAddressesTest : public ::testing::Test {
protected:
    CheckAddressesTest()
        : site_([this](const httplib::Request& request, httplib::Response& response) {
              if (request.path == "/held") gate_.Pass();
              response.status = request.path == "/missing" ? 404 : 200;
          })
    {
    }
    ~CheckAddressesTest() override { gate_.Open(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(site_.Port()) + path; }

    Gate gate_;
    Site site_;
};

TEST_F(CheckAddressesTest, NamesEachLinkAsItsVerdictComes)
{
    const std::vector<std::string> urls = {Url("/ok"), Url("/missing"), Url("/ok2")};
    std::vector<std::pair<int, std::size_t>> calls;
    std::vector<long> statuses(urls.size());
    const std::thread::id caller = std::this_thread::get_id();
    const std::vector<CheckOutcome> outcomes =
        CheckAddresses(urls, CheckLimits{}, [&](int done, std::size_t index, const CheckOutcome& finished) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            calls.emplace_back(done, index);
            statuses.at(index) = finished.Status;
        });
    ASSERT_EQ(calls.size(), urls.size());
    std::set<std::size_t> indexes;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, static_cast<int>(i) + 1);
        indexes.insert(calls[i].second);
    }
    EXPECT_EQ(indexes, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(statuses, (std::vector<long>{200, 404, 200}));
    EXPECT_EQ(outcomes[1].Status, 404);
}

TEST_F(CheckAddressesTest, StopsWhenToldAndSaysWhatWasNotChecked)
{
    std::vector<std::string> urls = {Url("/ok")};
    for (int i = 0; i < 6; ++i) urls.push_back(Url("/held"));
    std::atomic<bool> stop{false};
    CheckLimits limits;
    limits.Stop = &stop;
    std::atomic<int> reported{0};
    std::vector<CheckOutcome> outcomes;
    gate_.Close();
    std::thread worker(
        [&] { outcomes = CheckAddresses(urls, limits, [&](int, std::size_t, const CheckOutcome&) { ++reported; }); });
    // Two are held by the server (the cap on one host), four wait their turn.
    EXPECT_TRUE(Eventually([&] { return reported == 1 && gate_.Inside() == 2; }));
    stop = true;
    worker.join();  // without the gate opening: the transfers under way are ended
    EXPECT_EQ(reported, 7);
    ASSERT_EQ(outcomes.size(), urls.size());
    EXPECT_TRUE(outcomes[0].Fine());
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].What, CheckOutcome::Failure::Stopped) << i;
        EXPECT_EQ(OutcomeText(outcomes[i], limits.TimeoutMs), "not checked: stopped");
    }
}

}  // namespace
}  // namespace linkfold::linkcheck
