// The helper program against loopback servers: a check run in it comes to
// the same verdicts, field for field, as the checker run in this process,
// for every kind of answer, and the https address a link may take travels
// with its verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "core/testsupport.h"
#include "linkcheck/helpercheck.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/httpsupgrade.h"
#include "linkcheck/loopbackservers.h"
#include "linkcheck/nameresolution.h"
#include "linkcheck/transfers.h"
#include "outcomefields.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;

void Answer(const httplib::Request& request, httplib::Response& response)
{
    const std::string& path = request.path;
    const std::string host = request.get_header_value("Host").substr(0, request.get_header_value("Host").find(':'));
    const auto redirect = [&](int status, const std::string& to) {
        response.status = status;
        if (!to.empty()) response.set_header("Location", to);
    };
    if (path == "/ok")
        response.status = 200;
    else if (path == "/head403")
        response.status = request.method == "HEAD" ? 403 : 200;
    else if (path == "/moved")
        redirect(301, "https://" + host + path);
    else if (path == "/temporary")
        redirect(302, "/ok");
    else if (path == "/loop")
        redirect(302, "/loop");
    else if (path.rfind("/chain/", 0) == 0) {
        const int left = std::stoi(path.substr(7));
        if (left == 0)
            response.status = 200;
        else
            redirect(302, "/chain/" + std::to_string(left - 1));
    } else if (path == "/ftp")
        redirect(301, "ftp://files.test/x");
    else if (path == "/nolocation")
        redirect(301, "");
    else if (path == "/busy") {
        response.status = 503;
        response.set_header("Retry-After", "0");
    } else
        response.status = 404;
}

// Answers written byte for byte, by path.
std::string RawAnswer(const std::string& path)
{
    if (path == "/latin1") return "HTTP/1.1 404 Nicht gef\xfcnden\r\nContent-Length: 0\r\n\r\n";
    if (path == "/cut") return "HTTP/1.1 200 OK\r\nContent-Le";
    if (path == "/huge") return "HTTP/1.1 200 OK\r\nX-Big: " + std::string(std::size_t{200} * 1024, 'a') + "\r\n\r\n";
    return "";  // closed without a word
}

class HelperCheckTest : public InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        std::ofstream("trusted.pem") << trusted_.Pem();
        const auto pinned = [](const Site& plain, const Site& tls) {
            return Resolution{Resolution::Kind::Address,
                              "127.0.0.1",
                              {{"80", std::to_string(plain.Port())}, {"443", std::to_string(tls.Port())}}};
        };
        SetNameResolution({{"nowhere.test", {Resolution::Kind::Unresolvable, {}}},
                           {"self.test", pinned(site_, selfSigned_)},
                           {"*.test", pinned(site_, secure_)},
                           {"*", {Resolution::Kind::Unresolvable, {}}}});
        SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
    }
    void TearDown() override
    {
        SetNameResolution({});
        SetCheckHelperProgram("");
        InTempDir::TearDown();
    }

    TestCertificate trusted_{{"site.test"}};
    TestCertificate untrusted_{{"self.test"}};
    Site site_{Answer};
    Site secure_{[](const httplib::Request&, httplib::Response& r) { r.status = 200; }, &trusted_};
    Site selfSigned_{[](const httplib::Request&, httplib::Response& r) { r.status = 200; }, &untrusted_};
    RawSite raw_{[](int fd, int) {
        const std::string head = ReadRequestHead(fd);
        const std::size_t at = head.find(' ') + 1;
        SendAll(fd, RawAnswer(head.substr(at, head.find(' ', at) - at)));
    }};
};

// libcurl's words for a failed connection say how long it took.
std::string WithoutTimes(const std::string& detail)
{
    return std::regex_replace(detail, std::regex("after [0-9]+ ms"), "after N ms");
}

TEST_F(HelperCheckTest, ComesToTheVerdictsOfTheCheckerInThisProcess)
{
    const std::string raw = "http://127.0.0.1:" + std::to_string(raw_.Port());
    const std::vector<std::string> urls = {
        "http://site.test/ok",
        "http://site.test/missing",
        "http://site.test/head403",
        "http://site.test/moved",
        "http://site.test/temporary",
        "http://site.test/loop",
        "http://site.test/chain/3",
        "http://site.test/chain/4",
        "http://site.test/ftp",
        "http://site.test/nolocation",
        "http://site.test/busy",
        "https://self.test/",
        "http://nowhere.test/",
        "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/",
        raw + "/latin1",
        raw + "/cut",
        raw + "/huge",
        raw + "/nothing",
    };
    CheckLimits limits;
    limits.MaxRedirects = 3;
    limits.BackoffMs = 20;
    limits.CaFile = std::filesystem::absolute("trusted.pem").string();
    limits.UserAgent = "Linkfold/test (link check)";

    const std::vector<CheckOutcome> here = CheckAddresses(urls, limits);
    std::vector<std::optional<CheckedAddress>> there(urls.size());
    const std::string broke = CheckInHelper(urls, limits, [&](const CheckedAddress& checked) {
        ASSERT_LT(checked.Index, urls.size());
        EXPECT_FALSE(there[checked.Index]) << "twice: " << urls[checked.Index];
        there[checked.Index] = checked;
    });
    ASSERT_EQ(broke, "");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        ASSERT_TRUE(there[i]);
        CheckOutcome expected = here[i];
        CheckOutcome got = there[i]->Outcome;
        expected.Detail = WithoutTimes(expected.Detail);
        got.Detail = WithoutTimes(got.Detail);
        EXPECT_EQ(FieldsOf(got), FieldsOf(expected));
        const CheckTarget target{{}, {}, {}, urls[i], 0};
        EXPECT_EQ(there[i]->HttpsUpgrade, HttpsUpgrade(target, here[i]).value_or(""));
    }
    // What the table is for: every kind of verdict came, and the upgrade travelled.
    const auto at = [&](const std::string& url) {
        return *there[static_cast<std::size_t>(std::find(urls.begin(), urls.end(), url) - urls.begin())];
    };
    EXPECT_EQ(at("http://site.test/moved").HttpsUpgrade, "https://site.test/moved");
    EXPECT_TRUE(at("http://site.test/head403").Outcome.Fine());
    EXPECT_EQ(at("https://self.test/").Outcome.Detail, "the certificate is self-signed");
    EXPECT_EQ(at(raw + "/latin1").Outcome.Reason, "Nicht gef\xfcnden");
    using F = CheckOutcome::Failure;
    const std::vector<std::pair<std::string, F>> kinds = {
        {"http://site.test/loop", F::RedirectLoop},
        {"http://site.test/chain/4", F::TooManyRedirects},
        {"http://site.test/ftp", F::BadRedirect},
        {"http://nowhere.test/", F::DoesNotResolve},
        {urls[13], F::Refused},
        {"https://self.test/", F::Tls},
        {raw + "/cut", F::CutOff},
        {raw + "/huge", F::HeaderTooLarge},
        {raw + "/nothing", F::Closed},
    };
    for (const auto& [url, kind] : kinds) EXPECT_EQ(at(url).Outcome.What, kind) << url;
}

}  // namespace
}  // namespace linkfold::linkcheck
