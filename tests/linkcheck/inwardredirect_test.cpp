// Redirects do not reach inward: never into link-local space (where cloud
// machines serve their credentials), and not from a public address into
// private or loopback space, whether the redirect names the address or a
// name that comes to it. A link whose own address is private is checked as
// any other, and so are its redirects within private space. The servers
// stand in a private network where 169.254.169.254, a "public" address
// (198.51.100.1) and private ones are the test's own.
#include <gtest/gtest.h>

#include <sstream>

#include "linkcheck/addressscope.h"
#include "linkcheck/loopbackservers.h"
#include "linkcheck/nameresolution.h"
#include "linkcheck/outcomewords.h"
#include "linkcheck/privatenetwork.h"
#include "linkcheck/transfers.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;
using F = CheckOutcome::Failure;

TEST(AddressScope, SaysWhereAnAddressLies)
{
    const std::pair<const char*, AddressScope> cases[] = {
        {"93.184.216.34", AddressScope::Public},
        {"198.51.100.1", AddressScope::Public},
        {"100.63.255.255", AddressScope::Public},
        {"172.32.0.1", AddressScope::Public},
        {"10.1.2.3", AddressScope::Private},
        {"172.16.0.1", AddressScope::Private},
        {"172.31.255.255", AddressScope::Private},
        {"192.168.1.1", AddressScope::Private},
        {"100.64.0.1", AddressScope::Private},
        {"127.0.0.1", AddressScope::Loopback},
        {"127.255.0.9", AddressScope::Loopback},
        {"0.0.0.0", AddressScope::Loopback},
        {"169.254.169.254", AddressScope::LinkLocal},
        {"::1", AddressScope::Loopback},
        {"::", AddressScope::Loopback},
        {"fe80::1", AddressScope::LinkLocal},
        {"febf::1", AddressScope::LinkLocal},
        {"fec0::1", AddressScope::Public},
        {"fd00:ec2::254", AddressScope::Private},
        {"fc00::1", AddressScope::Private},
        {"2001:db8::1", AddressScope::Public},
        {"::ffff:169.254.169.254", AddressScope::LinkLocal},
        {"::ffff:10.0.0.1", AddressScope::Private},
        {"not an address", AddressScope::Public},
    };
    for (const auto& [address, scope] : cases) EXPECT_EQ(ScopeOf(address), scope) << address;

    using S = AddressScope;
    // A link-local target is refused whatever the redirect comes from, even from link-local space
    // itself. Private and loopback targets are refused only when the redirect comes from a public
    // address; between private and loopback both directions are open.
    const std::tuple<S, S, F> redirects[] = {
        {S::Public, S::LinkLocal, F::RedirectToLinkLocal},
        {S::Loopback, S::LinkLocal, F::RedirectToLinkLocal},
        {S::LinkLocal, S::LinkLocal, F::RedirectToLinkLocal},
        {S::Public, S::Private, F::RedirectPublicToPrivate},
        {S::Public, S::Loopback, F::RedirectPublicToLoopback},
        {S::Public, S::Public, F::None},
        {S::Private, S::Private, F::None},
        {S::Private, S::Loopback, F::None},
        {S::Loopback, S::Private, F::None},
        {S::Loopback, S::Public, F::None},
    };
    for (const auto& [from, to, refusal] : redirects)
        EXPECT_EQ(RedirectRefusal(from, to), refusal) << static_cast<int>(from) << " -> " << static_cast<int>(to);
}

// The addresses of the private network, and the ports of its servers on
// 127.0.0.1.
constexpr const char* Metadata = "169.254.169.254";
// ScopeOf has to call this address Public, as the table above checks, or the public-to-private
// cases would test nothing.
constexpr const char* Public = "198.51.100.1";
constexpr const char* Intranet = "10.0.0.7";
constexpr const char* Inner = "10.0.0.8";
// This port and the next are also written out as 8080 and 8081 in the redirect targets and in the
// case addresses, so a change has to be made in all of them.
constexpr int LocalPort = 8080;
constexpr int ForbiddenPort = 8081;

// The redirects every site of the network answers, by path.
void AnswerRedirects(const httplib::Request& request, httplib::Response& response)
{
    // /to-public leads to another entry of this table, /to-inner on the public site, which makes a
    // chain of two redirects. The entries ending in -name reach the same kind of target through a
    // host name, so the refusal has to rest on the address the name resolves to.
    const std::map<std::string, std::string> to = {
        {"/to-metadata", "http://169.254.169.254/latest/meta-data/"},
        {"/to-metadata-name", "http://meta.test/latest/meta-data/"},
        {"/to-inner", "http://10.0.0.8/"},
        {"/to-inner-name", "http://inner.test/"},
        {"/to-loopback", "http://127.0.0.1:8081/"},
        {"/to-public", "http://198.51.100.1/to-inner"},
        {"/to-public-name", "http://public.test/ok"},
        {"/to-intranet", "http://10.0.0.7/ok"},
        {"/to-local", "http://127.0.0.1:8080/ok"},
    };
    const auto found = to.find(request.path);
    // A path in the table gives 302, /ok gives 200 and the rest 404, so a mistyped path shows up
    // as a failed case.
    response.status = found != to.end() ? 302 : request.path == "/ok" ? 200 : 404;
    if (found != to.end()) response.set_header("Location", found->second);
}

// A server that must never be reached: it counts the connections made to it.
RawSite Untouchable(const char* at, int port)
{
    // It answers 200 so that a redirect wrongly followed would end as a fine outcome and be seen
    // at once, besides being counted.
    return RawSite(
        [](int fd, int) {
            ReadRequestHead(fd);
            SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        },
        at, port);
}

TEST(InwardRedirect, IsNotFollowedAndNoRequestReachesItsAddress)
{
    struct Case {
        const char* Url;
        F Refusal;            // F::None: followed, and fine
        const char* Refused;  // the address refused
        int Redirects;
        const char* Words;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/to-metadata", F::RedirectToLinkLocal, Metadata, 1,
         "redirects to a link-local address, not followed: http://169.254.169.254/latest/meta-data/"},
        {"http://127.0.0.1:8080/to-metadata-name", F::RedirectToLinkLocal, Metadata, 1,
         "redirects to a link-local address, not followed: http://meta.test/latest/meta-data/"},
        {"http://10.0.0.7/to-metadata", F::RedirectToLinkLocal, Metadata, 1,
         "redirects to a link-local address, not followed: http://169.254.169.254/latest/meta-data/"},
        {"http://198.51.100.1/to-inner", F::RedirectPublicToPrivate, Inner, 1,
         "redirects from a public address to a private one, not followed: http://10.0.0.8/"},
        {"http://public.test/to-inner-name", F::RedirectPublicToPrivate, Inner, 1,
         "redirects from a public address to a private one, not followed: http://inner.test/"},
        {"http://198.51.100.1/to-loopback", F::RedirectPublicToLoopback, "127.0.0.1", 1,
         "redirects from a public address to a loopback one, not followed: http://127.0.0.1:8081/"},
        // Loopback to public is followed; the public site's redirect inward is not.
        {"http://127.0.0.1:8080/to-public", F::RedirectPublicToPrivate, Inner, 2,
         "redirects from a public address to a private one, not followed: http://10.0.0.8/"},
        {"http://198.51.100.1/to-public-name", F::None, "", 1, "moved temporarily to http://public.test/ok: 200 OK"},
        {"http://10.0.0.7/to-intranet", F::None, "", 1, "moved temporarily to http://10.0.0.7/ok: 200 OK"},
        {"http://10.0.0.7/to-local", F::None, "", 1, "moved temporarily to http://127.0.0.1:8080/ok: 200 OK"},
        {"http://127.0.0.1:8080/to-intranet", F::None, "", 1, "moved temporarily to http://10.0.0.7/ok: 200 OK"},
        {"http://127.0.0.1:8080/to-local", F::None, "", 1, "moved temporarily to http://127.0.0.1:8080/ok: 200 OK"},
    };
    std::string why;
    // The callback sets up the names and servers, runs the check and returns what it saw as text;
    // the expectations are all made afterwards on that text.
    const std::optional<std::string> seen = InPrivateNetwork(
        {Metadata, Public, Intranet, Inner},
        [&cases] {
            // The "*" rule makes every name but these three unresolvable, so a case cannot depend
            // on a real name server.
            SetNameResolution({{"meta.test", {Resolution::Kind::Address, Metadata}},
                               {"inner.test", {Resolution::Kind::Address, Inner}},
                               {"public.test", {Resolution::Kind::Address, Public}},
                               {"*", {Resolution::Kind::Unresolvable, {}}}});
            // The servers are locals of the callback, so they outlive the check and their counts
            // can still be read after it.
            const RawSite metadata = Untouchable(Metadata, 80);
            const RawSite inner = Untouchable(Inner, 80);
            const RawSite forbidden = Untouchable("127.0.0.1", ForbiddenPort);
            const Site publicSite(AnswerRedirects, nullptr, Public, 80);
            const Site intranet(AnswerRedirects, nullptr, Intranet, 80);
            const Site local(AnswerRedirects, nullptr, "127.0.0.1", LocalPort);
            std::vector<std::string> urls;
            for (const Case& c : cases) urls.push_back(c.Url);
            CheckLimits limits;
            limits.Retries = 0;
            // One line for each link, then the connections each untouchable server took.
            std::ostringstream seen;
            // The outcomes come in the order of urls, and so of cases, which is how the reader
            // below pairs them. Tabs part the fields and a newline ends the link, so neither may
            // occur inside Detail or the outcome's words.
            for (const CheckOutcome& outcome : CheckAddresses(urls, limits))
                seen << static_cast<int>(outcome.What) << '\t' << outcome.Detail << '\t' << outcome.Redirects << '\t'
                     << outcome.Fine() << '\t' << OutcomeText(outcome, limits.TimeoutMs) << '\n';
            seen << metadata.Connections() << '\t' << inner.Connections() << '\t' << forbidden.Connections() << '\n';
            return seen.str();
        },
        why);
    // With a reason given, the network could not be had and the test is skipped, not failed. Past
    // this block seen holds a value and may be dereferenced.
    if (!seen) {
        if (!why.empty()) GTEST_SKIP() << "needs a private network: " << why;
        return;
    }
    std::istringstream lines(*seen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        std::string what, detail, redirects, fine, words;
        // The fields are read in the order they were written. The last read has no tab as its end
        // and takes the rest of the line.
        std::getline(lines, what, '\t');
        std::getline(lines, detail, '\t');
        std::getline(lines, redirects, '\t');
        std::getline(lines, fine, '\t');
        std::getline(lines, words);
        EXPECT_EQ(what, std::to_string(static_cast<int>(c.Refusal))) << words;
        EXPECT_EQ(redirects, std::to_string(c.Redirects));
        EXPECT_EQ(fine, c.Refusal == F::None ? "1" : "0");
        EXPECT_EQ(words, c.Words);
        if (c.Refusal != F::None) {
            EXPECT_EQ(detail, c.Refused);
        }
    }
    std::string connections;
    // The loop has used up one line for each case, so this is the line of counts.
    std::getline(lines, connections);
    // The outcomes alone would not show a connection opened before the refusal; these counts do.
    EXPECT_EQ(connections, "0\t0\t0") << "connections to 169.254.169.254, 10.0.0.8 and 127.0.0.1:8081\n" << *seen;
}

}  // namespace
}  // namespace linkfold::linkcheck
