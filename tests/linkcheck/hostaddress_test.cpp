#include <gtest/gtest.h>

#include "linkcheck/hostaddress.h"

namespace linkfold::linkcheck {
namespace {

TEST(HostAddress, EverySpellingOfAnAddressIsOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},     {"127.1", "127.0.0.1"},          {"127.0.1", "127.0.0.1"},
        {"0x7f000001", "127.0.0.1"},    {"2130706433", "127.0.0.1"},     {"0177.0.0.1", "127.0.0.1"},
        {"0x7f.1", "127.0.0.1"},        {"[::ffff:127.0.0.1]", "127.0.0.1"}, {"[::1]", "::1"},
        {"[0:0:0:0:0:0:0:1]", "::1"},   {"[2001:DB8::1]", "2001:db8::1"},
    };
    for (const auto& [spelled, address] : cases) EXPECT_EQ(CanonicalAddress(spelled).value_or("none"), address) << spelled;
    for (const char* name : {"localhost", "a.example", "127.0.0.1.example", "[not-an-address]", ""})
        EXPECT_FALSE(CanonicalAddress(name).has_value()) << name;
}

} // namespace
} // namespace linkfold::linkcheck
