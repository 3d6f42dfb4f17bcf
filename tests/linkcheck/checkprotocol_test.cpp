// The messages between the programs and the helper program, both ways: what
// is written is read back whole (addresses and names in every script, text
// that is not UTF-8, the largest catalogue), each message is one line of
// JSON, and what is not a message of the protocol is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

#include "linkcheck/checkprotocol.h"
#include "linkcheck/failurenames.h"
#include "outcomefields.h"

namespace linkfold::linkcheck {
namespace {

using test::FieldsOf;
using F = CheckOutcome::Failure;

// Addresses in many scripts, and the forms of host an address may have.
const std::vector<std::string> Addresses = {
    "http://site.example/",
    "https://bücher.example/straße?q=größe#teil",  // Latin with marks
    "http://παράδειγμα.δοκιμή/σελίδα",             // Greek
    "http://пример.испытание/путь?ключ=значение",  // Cyrillic
    "http://مثال.إختبار/صفحة",                     // Arabic, right to left
    "http://דוגמה.טעסט/עמוד",                      // Hebrew
    "http://उदाहरण.परीक्षा/पृष्ठ",                    // Devanagari
    "http://例子.测试/路径/页面",                  // Chinese
    "http://例え.テスト/パス",                     // Japanese
    "http://실례.테스트/경로",                     // Korean
    "http://ตัวอย่าง.ทดสอบ/หน้า",                     // Thai
    "http://😀.example/🎉",                          // beyond the BMP
    "http://[::1]:8080/v6",
    "http://127.0.0.1:1/",
    "http://user:pa%20ss@site.example:8443/a%2Fb?x=1&y=\"2\"\\",
    std::string("http://site.example/\xff\xfe\x80 latin-1 \xe9t\xe9"),  // bytes that are not UTF-8
};

CheckOutcome EveryFieldSet(F what, int n)
{
    CheckOutcome outcome;
    outcome.What = what;
    outcome.Status = 300 + n;
    outcome.Reason = "Nicht gef\xfcnden \xe2\x80\x94 見つかりません";  // a Latin-1 byte among UTF-8
    outcome.Accepted = n % 2 == 0;
    outcome.RetryAfter = n == 0 ? -1 : 86400L * 365 * 30;
    outcome.Method = n % 2 ? "HEAD" : "GET";
    outcome.Detail = "Не удалось подключиться: \"quoted\" \\ \t\r\n\x01";
    outcome.Tries = n + 1;
    outcome.Redirects = n;
    outcome.Permanent = n % 3 == 0;
    outcome.FirstTarget = Addresses[static_cast<std::size_t>(n) % Addresses.size()];
    outcome.FirstStatus = 301;
    outcome.FinalUrl = Addresses[static_cast<std::size_t>(n + 1) % Addresses.size()];
    outcome.CertificatesChecked = n % 2 == 1;
    outcome.Archive = {n % 2 == 0, Addresses[static_cast<std::size_t>(n + 2) % Addresses.size()], "2020-01-02",
                       "the archive did not answer: \xff"};
    outcome.Refusal = static_cast<CheckRefusal>(n % 5);
    return outcome;
}

// One line: a JSON object and its end, with no other line end in it.
void ExpectOneLine(const std::string& line)
{
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
}

TEST(CheckProtocol, RequestsAreReadBackWhole)
{
    CheckLimits changed;
    changed.TimeoutMs = 123456;
    changed.Jobs = 3;
    changed.PerHost = 1;
    changed.MaxRedirects = 0;
    changed.Retries = 7;
    changed.BackoffMs = 5;
    changed.Accept = {{200, 299}, {403, 403}, {999, 999}};
    changed.Insecure = true;
    changed.CaFile = "/home/José/証明書 \xff.pem";
    changed.UserAgent = "Linkfold/1.0.0 (link check)";
    changed.ArchiveUrl = "https://archive.example/available?from=пример";
    const NameRules names = {
        {"bücher.example", {Resolution::Kind::Address, "::1", {{"80", "8080"}, {"443", "45678"}}}},
        {"*.испытание", {Resolution::Kind::Address, "127.0.0.2", {}}},
        {"例子.测试", {Resolution::Kind::Unresolvable, {}}},
        {"system.example", {Resolution::Kind::System, {}}},
        {"*", {Resolution::Kind::Unresolvable, {}}},
    };
    // The largest catalogue: 400 addresses of the most a link holds, in every script.
    std::vector<std::string> largest;
    for (std::size_t i = 0; i < 400; ++i) {
        std::string address = Addresses[i % Addresses.size()] + "/" + std::to_string(i);
        while (address.size() < 255) address += "é";
        largest.push_back(address);
    }
    const struct {
        const char* what;
        CheckRequest request;
    } requests[] = {
        {"defaults, no names", {Addresses, CheckLimits{}, {}}},
        {"every limit and every kind of name", {Addresses, changed, names}},
        {"the largest catalogue", {largest, changed, names}},
        {"no address", {{}, CheckLimits{}, {}}},
    };
    for (const auto& [what, sent] : requests) {
        SCOPED_TRACE(what);
        const std::string line = RequestLine(sent);
        ExpectOneLine(line);
        const CheckRequest read = ReadRequest(line);
        EXPECT_EQ(read.Urls, sent.Urls);
        EXPECT_EQ(FieldsOf(read.Limits), FieldsOf(sent.Limits));
        ASSERT_EQ(read.Limits.Accept.size(), sent.Limits.Accept.size());
        for (std::size_t i = 0; i < sent.Limits.Accept.size(); ++i) {
            EXPECT_EQ(read.Limits.Accept[i].First, sent.Limits.Accept[i].First);
            EXPECT_EQ(read.Limits.Accept[i].Last, sent.Limits.Accept[i].Last);
        }
        EXPECT_EQ(read.Limits.Stop, nullptr);
        ASSERT_EQ(read.Names.size(), sent.Names.size());
        for (std::size_t i = 0; i < sent.Names.size(); ++i) {
            EXPECT_EQ(read.Names[i].Name, sent.Names[i].Name);
            EXPECT_EQ(read.Names[i].To.How, sent.Names[i].To.How);
            EXPECT_EQ(read.Names[i].To.Address, sent.Names[i].To.Address);
            EXPECT_EQ(read.Names[i].To.Ports, sent.Names[i].To.Ports);
        }
    }
}

TEST(CheckProtocol, TheHelpersMessagesAreReadBackWhole)
{
    // Every failure there is, each with every field of its outcome set.
    int n = 0;
    for (; FailureNamed(FailureName(static_cast<F>(n))) == static_cast<F>(n); ++n) {
        const CheckedAddress sent{static_cast<std::size_t>(n) * 26, EveryFieldSet(static_cast<F>(n), n),
                                  n % 2 ? "" : Addresses[static_cast<std::size_t>(n) % Addresses.size()]};
        SCOPED_TRACE(FailureName(sent.Outcome.What));
        const std::string line = CheckedLine(sent);
        ExpectOneLine(line);
        const HelperMessage read = ReadHelperMessage(line);
        ASSERT_EQ(read.What, HelperMessage::Kind::Checked);
        EXPECT_EQ(read.Checked.Index, sent.Index);
        EXPECT_EQ(FieldsOf(read.Checked.Outcome), FieldsOf(sent.Outcome));
        EXPECT_EQ(read.Checked.HttpsUpgrade, sent.HttpsUpgrade);
    }
    EXPECT_GT(n, static_cast<int>(F::Other));

    ExpectOneLine(EndLine());
    EXPECT_EQ(ReadHelperMessage(EndLine()).What, HelperMessage::Kind::End);
    const std::string why = "cannot start libcurl: не удалось \xff";
    ExpectOneLine(FailedLine(why));
    const HelperMessage failed = ReadHelperMessage(FailedLine(why));
    EXPECT_EQ(failed.What, HelperMessage::Kind::Failed);
    EXPECT_EQ(failed.Failure, why);
}

TEST(CheckProtocol, RefusesWhatIsNotOneOfItsMessages)
{
    nlohmann::json outcome = nlohmann::json::parse(CheckedLine({2, EveryFieldSet(F::Tls, 1), ""}))["outcome"];
    const auto checked = [&](const char* field, const nlohmann::json& value) {
        nlohmann::json changed = outcome;
        if (value.is_discarded())
            changed.erase(field);
        else
            changed[field] = value;
        return nlohmann::json{{"checked", 2}, {"outcome", changed}, {"https_upgrade", ""}}.dump();
    };
    const nlohmann::json missing(nlohmann::json::value_t::discarded);
    const std::string answers[] = {
        "",
        "not JSON at all",
        "[1, 2]",
        "{}",
        R"({"end": false})",
        R"({"checked": -1, "outcome": {}, "https_upgrade": ""})",
        checked("status", missing),
        checked("status", "404"),
        checked("status", 404.5),
        checked("tries", nlohmann::json(std::int64_t(1) << 40)),
        checked("tries", nlohmann::json(std::uint64_t(1) << 63)),
        // Numbers no check can come to.
        checked("status", 1000),
        checked("status", -1),
        checked("first_status", 1000),
        checked("get_status", -200),
        checked("tries", 0),
        checked("tries", 2147483647),
        checked("redirects", -1),
        checked("redirects", 1001),
        checked("retry_after", -2),
        checked("failure", "on-fire"),
        checked("refusal", "on-fire"),
        checked("refusal", missing),
        checked("accepted", 1),
        checked("reason", nlohmann::json{{"hex", "4g"}}),
        checked("reason", nlohmann::json{{"hex", "414"}}),
        checked("reason", nlohmann::json{{"bytes", "41"}}),
        checked("archive", missing),
        checked("archive", nlohmann::json{{"asked", true}, {"url", ""}, {"at", ""}}),
        checked("archive", "https://archive.example/"),
        R"({"checked": 1, "https_upgrade": ""})",
        R"({"failed": 3})",
    };
    for (const std::string& answer : answers) EXPECT_THROW(ReadHelperMessage(answer), ProtocolError) << answer;

    nlohmann::json request = nlohmann::json::parse(RequestLine({Addresses, CheckLimits{}, {}}));
    const auto changedRequest = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json changed = request;
        change(changed);
        return changed.dump();
    };
    const std::string requests[] = {
        "",
        "GET / HTTP/1.1",
        changedRequest([](nlohmann::json& r) { r["protocol"] = r["protocol"].get<int>() + 1; }),
        changedRequest([](nlohmann::json& r) { r.erase("protocol"); }),
        changedRequest([](nlohmann::json& r) { r.erase("urls"); }),
        changedRequest([](nlohmann::json& r) { r["urls"] = "http://site.example/"; }),
        changedRequest([](nlohmann::json& r) { r["urls"].push_back(7); }),
        changedRequest([](nlohmann::json& r) { r["limits"]["jobs"] = std::int64_t(1) << 40; }),
        changedRequest([](nlohmann::json& r) { r["limits"]["accept"] = {{200}}; }),
        changedRequest([](nlohmann::json& r) { r["limits"].erase("timeout_ms"); }),
        changedRequest([](nlohmann::json& r) {
            r["names"] = {{{"name", "*"}, {"how", "guess"}, {"address", ""}, {"ports", {}}}};
        }),
    };
    for (const std::string& line : requests) EXPECT_THROW(ReadRequest(line), ProtocolError) << line;
}

}  // namespace
}  // namespace linkfold::linkcheck
