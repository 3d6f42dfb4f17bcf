#include <gtest/gtest.h>

#include "linkcheck/acceptedstatus.h"

namespace linkfold::linkcheck {
namespace {

TEST(AcceptedStatus, ReadsCodesAndRangesAndRefusesAnythingElse)
{
    const auto ranges = ParseStatusRanges("200..299,403,500..500");
    ASSERT_TRUE(ranges.has_value());
    for (const long status : {200L, 250L, 299L, 403L, 500L}) EXPECT_TRUE(IsAccepted(*ranges, status)) << status;
    for (const long status : {199L, 300L, 404L, 501L}) EXPECT_FALSE(IsAccepted(*ranges, status)) << status;

    for (const char* refused : {"", ",", "200,", ",200", "2xx", "200..", "..299", "299..200", "99", "1000", "200...299",
                                "200..299..300", " 200", "200 ", "+200", "-200", "0x200"})
        EXPECT_FALSE(ParseStatusRanges(refused).has_value()) << refused;

    // None given: any 2xx.
    EXPECT_TRUE(IsAccepted({}, 200));
    EXPECT_TRUE(IsAccepted({}, 299));
    EXPECT_FALSE(IsAccepted({}, 301));
    EXPECT_FALSE(IsAccepted({}, 199));
}

}  // namespace
}  // namespace linkfold::linkcheck
