// A link whose host is in another script is checked by its IDNA name: the
// name the rules resolve, the Host header and the request line are ASCII,
// and the redirects it meets are compared in that form.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "catalogue/cataloguetext.h"
#include "catalogue/linkaddress.h"
#include "linkcheck/loopbackservers.h"
#include "linkcheck/nameresolution.h"
#include "linkcheck/transfers.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;
using F = CheckOutcome::Failure;

// "日本語.example" and "パス".
const std::string Host = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example";
const std::string Path = "/\xE3\x83\x91\xE3\x82\xB9";
const std::string AsciiHost = "xn--wgv71a119e.example";
const std::string EncodedPath = "/%E3%83%91%E3%82%B9";

class IdnaHostTest : public ::testing::Test {
protected:
    IdnaHostTest()
    {
        SetNameResolution(
            {{AsciiHost, {Resolution::Kind::Address, "127.0.0.1"}}, {"*", {Resolution::Kind::Unresolvable, {}}}});
    }
    ~IdnaHostTest() override { SetNameResolution({}); }

    // The link as the catalogue hands it to the check.
    std::string Link(int port) const
    {
        return AddressToOpen(Utf8ToCatalogue(Host + ":" + std::to_string(port) + Path).Text);
    }

    // Each request's head, answered with answer.
    RawSite::Talk Recording(const std::string& answer)
    {
        return [this, answer](int fd, int) {
            const std::string head = ReadRequestHead(fd);
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                heads_.push_back(head);
            }
            SendAll(fd, answer);
        };
    }
    std::vector<std::string> Heads()
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        return heads_;
    }

    std::mutex mutex_;
    std::vector<std::string> heads_;
};

TEST_F(IdnaHostTest, TheServerIsAskedForTheIdnaHostAndTheEncodedPath)
{
    RawSite site(Recording("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    const std::string link = Link(site.Port());
    ASSERT_EQ(link.find(AsciiHost), std::string::npos) << link;  // the check converts it, not the caller
    const std::vector<CheckOutcome> outcomes = CheckAddresses({link}, CheckLimits{});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Fine()) << outcomes[0].Detail;
    EXPECT_EQ(outcomes[0].FinalUrl, "http://" + AsciiHost + ":" + std::to_string(site.Port()) + EncodedPath);
    const std::vector<std::string> heads = Heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].substr(0, heads[0].find("\r\n")), "HEAD " + EncodedPath + " HTTP/1.1");
    EXPECT_NE(heads[0].find("\r\nHost: " + AsciiHost + ":" + std::to_string(site.Port()) + "\r\n"), std::string::npos)
        << heads[0];
}

// A redirect to the link's own address in IDNA form goes back where the
// check began: a loop at once, not after a second round.
TEST_F(IdnaHostTest, ARedirectToTheIdnaFormOfTheLinkIsALoop)
{
    std::atomic<int> port{0};
    RawSite site([&](int fd, int connection) {
        Recording("HTTP/1.1 301 Moved Permanently\r\nLocation: http://" + AsciiHost + ":" +
                  std::to_string(port.load()) + EncodedPath +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")(fd, connection);
    });
    port = site.Port();
    const std::vector<CheckOutcome> outcomes = CheckAddresses({Link(port)}, CheckLimits{});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].What, F::RedirectLoop);
    EXPECT_EQ(outcomes[0].Redirects, 1);
    EXPECT_EQ(Heads().size(), 1u);
}

}  // namespace
}  // namespace linkfold::linkcheck
