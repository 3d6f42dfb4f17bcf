#include <gtest/gtest.h>

#include "linkcheck/httpsupgrade.h"

namespace linkfold::linkcheck {
namespace {

TEST(CheckUpgrade, TakesOnlyAPermanentMoveToTheSamePlaceOverHttpsThatEndedInSuccess)
{
    struct UpgradeCase {
        const char* Stored;
        long FirstStatus;
        const char* FirstTarget;
        const char* Expected;  // nullptr: no upgrade
        long FinalStatus = 200;
        bool CertificatesChecked = true;
        long GetStatus = 200;  // what a GET at the https address got (0: none answered)
        int Redirects = 1;     // more: the https address redirected on, to https://login.example/
    };
    const UpgradeCase cases[] = {
        {"a.example/x?q=1", 301, "https://a.example/x?q=1", "https://a.example/x?q=1"},
        {"A.Example/x", 308, "https://a.example/x", "https://a.example/x"},
        {"a.example", 301, "https://a.example/", "https://a.example/"},
        {"a.example:80/x", 301, "https://a.example:443/x", "https://a.example:443/x"},
        {"u:p@a.example/x", 301, "https://u:p@a.example/x", "https://u:p@a.example/x"},
        {"a.example/x", 302, "https://a.example/x", nullptr},
        {"a.example/x", 307, "https://a.example/x", nullptr},
        {"a.example/x", 301, "http://a.example/x", nullptr},
        {"a.example/x", 301, "https://www.a.example/x", nullptr},
        {"a.example/x", 301, "https://a.example/y", nullptr},
        {"a.example/x?q=1", 301, "https://a.example/x?q=2", nullptr},
        {"a.example/x?q=1", 301, "https://a.example/x", nullptr},
        {"a.example:8080/x", 301, "https://a.example/x", nullptr},                // from another port
        {"a.example/x", 301, "https://a.example:8443/x", nullptr},                // to another port
        {"a.example/x", 301, "https://me@a.example/x", nullptr},                  // a user added
        {"a.example/x", 301, "https://me:pw@a.example/x", nullptr},               // credentials added
        {"u:p@a.example/x", 301, "https://a.example/x", nullptr},                 // credentials dropped
        {"https://a.example/x", 301, "https://a.example/x", nullptr},             // already https
        {"a.example/x", 301, "https://a.example/x", nullptr, 404},                // not there over https
        {"a.example/x", 301, "https://a.example/x", nullptr, 204, false},         // certificate not checked
        {"a.example/x", 301, "https://a.example/x", nullptr, 200, true, 404},     // success to HEAD alone
        {"a.example/x", 301, "https://a.example/x", nullptr, 200, true, 0},       // no GET answered there
        {"a.example/x", 301, "https://a.example/x", nullptr, 200, true, 302},     // GET redirected on
        {"a.example/x", 301, "https://a.example/x", nullptr, 200, true, 200, 2},  // redirected on, to success
    };
    for (const UpgradeCase& c : cases) {
        const std::string stored = c.Stored;
        const CheckTarget target{"C", "N", stored, (stored.rfind("https://", 0) == 0 ? "" : "http://") + stored, 1};
        CheckOutcome outcome;
        outcome.Status = c.FinalStatus;
        outcome.Accepted = c.FinalStatus < 300;
        outcome.Redirects = c.Redirects;
        outcome.FirstStatus = c.FirstStatus;
        outcome.FirstTarget = c.FirstTarget;
        outcome.FinalUrl = c.Redirects == 1 ? c.FirstTarget : "https://login.example/";
        outcome.GetStatus = c.GetStatus;
        outcome.CertificatesChecked = c.CertificatesChecked;
        const std::optional<std::string> upgrade = HttpsUpgrade(target, outcome);
        EXPECT_EQ(upgrade.value_or("none"), c.Expected ? c.Expected : "none") << c.Stored << " -> " << c.FirstTarget;
    }
    // A status the user accepts is no proof that the https page is there.
    const CheckTarget target{"C", "N", "a.example/x", "http://a.example/x", 1};
    CheckOutcome accepted;
    accepted.Status = 403;
    accepted.Accepted = true;
    accepted.Redirects = 1;
    accepted.FirstStatus = 301;
    accepted.FirstTarget = accepted.FinalUrl = "https://a.example/x";
    accepted.GetStatus = 403;
    EXPECT_FALSE(HttpsUpgrade(target, accepted).has_value());
}

}  // namespace
}  // namespace linkfold::linkcheck
