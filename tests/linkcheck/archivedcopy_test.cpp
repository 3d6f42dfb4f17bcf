// A web archive's answer is outside input: only a snapshot that is plainly
// one is taken, and nothing it sends can throw; the link's address reaches
// the archive whole, percent-encoded; a fetch keeps a bounded body.
#include <gtest/gtest.h>

#include "linkcheck/archivedcopy.h"
#include "linkcheck/archivelookup.h"
#include "linkcheck/transfers.h"
#include "loopbackservers.h"

namespace linkfold::linkcheck {
namespace {

using test::Site;

std::string Closest(const std::string& fields) { return R"({"archived_snapshots": {"closest": {)" + fields + "}}}"; }

TEST(ArchivedCopy, TakesOnlyAPlainSnapshotFromTheArchivesAnswer)
{
    const std::string copy = "https://archive.example/web/20200102030405/http://example.org/";
    const std::string notUnderstood = "the archive's answer was not understood";
    const std::string unusable = "the archive named no usable address";
    const struct {
        std::string answer;
        std::string url, at, note;
    } cases[] = {
        {Closest(R"("available": true, "url": ")" + copy + R"(", "timestamp": "20200102030405", "status": "200")"),
         copy, "2020-01-02", ""},
        // No date unless the timestamp is 14 digits of one.
        {Closest(R"("available": true, "url": ")" + copy + R"(", "timestamp": "2020010203040")"), copy, "", ""},
        {Closest(R"("available": true, "url": ")" + copy + R"(", "timestamp": "2020130203040x")"), copy, "", ""},
        {Closest(R"("available": true, "url": ")" + copy + R"(", "timestamp": "20201302030405")"), copy, "", ""},
        {Closest(R"("available": true, "url": ")" + copy + R"(", "timestamp": 20200102030405)"), copy, "", ""},
        {Closest(R"("available": true, "url": "HTTP://archive.example/x")"), "HTTP://archive.example/x", "", ""},
        // None held.
        {R"({"archived_snapshots": {}})", "", "", ""},
        {R"({"url": "http://example.org/", "archived_snapshots": {}})", "", "", ""},
        {Closest(R"("available": false, "url": ")" + copy + R"(")"), "", "", ""},
        // Wrong types.
        {Closest(R"("available": "true", "url": ")" + copy + R"(")"), "", "", ""},
        {Closest(R"("available": 1, "url": ")" + copy + R"(")"), "", "", ""},
        {Closest(R"("available": true, "url": 42)"), "", "", ""},
        {R"({"archived_snapshots": {"closest": [true, "http://x.example/"]}})", "", "", ""},
        {R"({"archived_snapshots": "http://x.example/"})", "", "", ""},
        // Addresses that are not http or https, or not plainly one.
        {Closest(R"x("available": true, "url": "javascript:alert(1)")x"), "", "", unusable},
        {Closest(R"("available": true, "url": "ftp://archive.example/x")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://archive.example/a b")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://archive.example/a\"><img src=x>")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://archive.example/\u001b[2J")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://archive.example/\u00e9")"), "", "", unusable},
        {Closest(R"("available": true, "url": "https://archive.example/)" + std::string(2048, 'a') + "\""), "", "",
         unusable},
        // Not JSON, or not an object.
        {"<html>Service Unavailable</html>", "", "", notUnderstood},
        {R"({"archived_snapshots": {"closest": {"available": true)", "", "", notUnderstood},
        {"[1, 2]", "", "", notUnderstood},
        {std::string(5000, '['), "", "", notUnderstood},
        {"", "", "", notUnderstood},
        {std::string("{\"a\": \"\xff\"}"), "", "", notUnderstood},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.substr(0, 200));
        const ArchivedCopy read = ReadArchiveAnswer(c.answer);
        EXPECT_TRUE(read.Asked);
        EXPECT_EQ(read.Url, c.url);
        EXPECT_EQ(read.At, c.at);
        EXPECT_EQ(read.Note, c.note);
    }
}

TEST(ArchivedCopy, TheLinksAddressIsItsQueryParameterPercentEncoded)
{
    EXPECT_EQ(ArchiveQueryUrl("https://archive.example/available", "http://example.org/a%20b?x=1&y=2#top"),
              "https://archive.example/available?url=http%3A%2F%2Fexample.org%2Fa%2520b%3Fx%3D1%26y%3D2%23top");
    EXPECT_EQ(ArchiveQueryUrl("http://127.0.0.1:8080/api?key=k", "https://x.example/~a_b-c.d"),
              "http://127.0.0.1:8080/api?key=k&url=https%3A%2F%2Fx.example%2F~a_b-c.d");
    EXPECT_EQ(ArchiveQueryUrl("http://a.example/", "http://b.example/\xc3\xa9+ "),
              "http://a.example/?url=http%3A%2F%2Fb.example%2F%C3%A9%2B%20");
}

TEST(ArchivedCopy, SaysWhatTheArchiveHas)
{
    EXPECT_EQ(ArchivedCopyText({}), "");
    EXPECT_EQ(ArchivedCopyText({true, "https://a.example/x", "2020-01-02", ""}),
              "archived copy: https://a.example/x (2020-01-02)");
    EXPECT_EQ(ArchivedCopyText({true, "https://a.example/x", "", ""}), "archived copy: https://a.example/x");
    EXPECT_EQ(ArchivedCopyText({true, "", "", ""}), "no archived copy found");
    EXPECT_EQ(ArchivedCopyText({true, "", "", "the archive's answer was not understood"}),
              "no archived copy found (the archive's answer was not understood)");
}

// A fetch follows redirects as a check does, keeps the last answer's body
// up to its bound, fails a larger one, and says why an archive gave nothing.
TEST(ArchivedCopy, AFetchKeepsABoundedBodyOfTheLastAnswer)
{
    Site site([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/moved") {
            response.status = 302;
            response.set_header("Location", "/small");
        } else if (request.path == "/small") {
            response.set_content(R"({"archived_snapshots": {}})", "application/json");
        } else if (request.path == "/large") {
            response.set_content(std::string(MostArchiveAnswerBytes + 1, ' '), "application/json");
        } else {
            response.status = 503;
            response.set_content("busy", "text/plain");
        }
    });
    const std::string at = "http://127.0.0.1:" + std::to_string(site.Port());
    const std::vector<std::string> urls = {at + "/moved", at + "/large", at + "/busy"};
    CheckLimits limits;
    limits.Retries = 0;
    std::vector<CheckOutcome> outcomes(urls.size());
    std::vector<std::string> bodies(urls.size());
    std::vector<int> calls(urls.size(), 0);
    FetchAddresses(urls, limits, MostArchiveAnswerBytes,
                   [&](std::size_t index, const CheckOutcome& outcome, const std::string& body) {
                       ++calls.at(index);
                       outcomes[index] = outcome;
                       bodies[index] = body;
                   });
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(outcomes[0].Fine());
    EXPECT_EQ(outcomes[0].Method, "GET");
    EXPECT_EQ(outcomes[0].Redirects, 1);
    EXPECT_EQ(bodies[0], R"({"archived_snapshots": {}})");
    EXPECT_EQ(outcomes[1].What, CheckOutcome::Failure::Other);
    EXPECT_EQ(bodies[1], "");
    EXPECT_EQ(outcomes[2].Status, 503);

    const ArchivedCopy none = ArchivedCopyFrom(outcomes[0], bodies[0], limits.TimeoutMs);
    EXPECT_TRUE(none.Asked);
    EXPECT_EQ(none.Url, "");
    EXPECT_EQ(none.Note, "");
    EXPECT_EQ(ArchivedCopyFrom(outcomes[1], bodies[1], limits.TimeoutMs).Note,
              "the archive could not be used: an answer larger than 65536 bytes");
    EXPECT_EQ(ArchivedCopyFrom(outcomes[2], bodies[2], limits.TimeoutMs).Note,
              "the archive answered 503 Service Unavailable");
}

}  // namespace
}  // namespace linkfold::linkcheck
