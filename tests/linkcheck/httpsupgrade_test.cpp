#include <gtest/gtest.h>

#include "linkcheck/httpsupgrade.h"

namespace linkfold::linkcheck {
namespace {

TEST(CheckUpgrade, TakesOnlyAPermanentFirstMoveToTheSameHostPathAndQueryOverHttps)
{
    struct UpgradeCase {
        const char* Stored;
        long FirstStatus;
        const char* FirstTarget;
        const char* Expected;  // nullptr: no upgrade
    };
    const UpgradeCase cases[] = {
        {"a.example/x?q=1", 301, "https://a.example/x?q=1", "https://a.example/x?q=1"},
        {"A.Example/x", 308, "https://a.example/x", "https://a.example/x"},
        {"a.example", 301, "https://a.example/", "https://a.example/"},
        {"a.example/x", 302, "https://a.example/x", nullptr},
        {"a.example/x", 307, "https://a.example/x", nullptr},
        {"a.example/x", 301, "http://a.example/x", nullptr},
        {"a.example/x", 301, "https://www.a.example/x", nullptr},
        {"a.example/x", 301, "https://a.example/y", nullptr},
        {"a.example/x?q=1", 301, "https://a.example/x?q=2", nullptr},
        {"https://a.example/x", 301, "https://a.example/x", nullptr},  // already https
    };
    for (const UpgradeCase& c : cases) {
        const std::string stored = c.Stored;
        const CheckTarget target{"C", "N", stored,
                                 (stored.rfind("https://", 0) == 0 ? "" : "http://") + stored, 1};
        CheckOutcome outcome;
        outcome.Status = 200;
        outcome.Redirects = 1;
        outcome.FirstStatus = c.FirstStatus;
        outcome.FirstTarget = c.FirstTarget;
        const std::optional<std::string> upgrade = HttpsUpgrade(target, outcome);
        EXPECT_EQ(upgrade.value_or("none"), c.Expected ? c.Expected : "none") << c.Stored << " -> " << c.FirstTarget;
    }
}

} // namespace
} // namespace linkfold::linkcheck
