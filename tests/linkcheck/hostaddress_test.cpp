/*
 * Checks that the numeric spellings of a host come to one canonical text while names come to
 * nothing, and that a lookup hands its result over later, through a wake-up call and a repeated
 * Find.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "linkcheck/hostaddress.h"

namespace linkfold::linkcheck {
namespace {

TEST(HostAddress, EverySpellingOfAnAddressIsOne)
{
    // 2130706433 is 0x7f000001, the four bytes 127, 0, 0 and 1. In 127.1 the last part fills the
    // three remaining bytes, and 0177 is octal for 127.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.1", "127.0.0.1"},
        {"127.0.1", "127.0.0.1"},
        {"0x7f000001", "127.0.0.1"},
        {"2130706433", "127.0.0.1"},
        {"0177.0.0.1", "127.0.0.1"},
        {"0x7f.1", "127.0.0.1"},
        {"[::ffff:127.0.0.1]", "127.0.0.1"},
        {"[::1]", "::1"},
        {"[0:0:0:0:0:0:0:1]", "::1"},
        {"[2001:DB8::1]", "2001:db8::1"},
    };
    for (const auto& [spelled, address] : cases)
        EXPECT_EQ(CanonicalAddress(spelled).value_or("none"), address) << spelled;
    for (const char* name : {"localhost", "a.example", "127.0.0.1.example", "[not-an-address]", ""})
        EXPECT_FALSE(CanonicalAddress(name).has_value()) << name;
}

// Looked up on a thread of its own, which wakes the caller when done. (A
// numeric host, so that no name server is asked.)
TEST(HostAddress, LooksNamesUpWithoutHoldingUpTheCaller)
{
    // Declared before lookups, so it is destroyed after it.
    std::atomic<int> woken{0};
    NameLookups lookups([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &woken);
    std::optional<LookedUp> found = lookups.Find("127.0.0.1");
    // Polls for at most 3000 times 10 ms, about 30 s.
    for (int i = 0; i < 3000 && !found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        found = lookups.Find("127.0.0.1");
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Addresses.front(), "127.0.0.1");
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(lookups.Find("127.0.0.1")->Addresses, found->Addresses);  // asked once
    EXPECT_EQ(woken, 1);
}

}  // namespace
}  // namespace linkfold::linkcheck
