// A link's address as it is typed, kept and opened: the scheme an address
// begins with, which addresses keep theirs, what the link dialog keeps of
// what was typed or why it refuses it, and the address each byte opens as.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalogue/linkaddress.h"

namespace linkfold {
namespace {

TEST(LinkAddress, TheLeadingSchemeIsTheNameBeforeTheFirstColon)
{
    const struct {
        const char* address;
        const char* scheme;
    } cases[] = {
        {"ftp://files.example/", "ftp"},
        {"HTTPS://LOUD.example", "HTTPS"},
        {"mailto:me@example.org", "mailto"},
        {"git+ssh://host/repo", "git+ssh"},
        {"a-b.c+d:x", "a-b.c+d"},
        {"localhost:8080/x", "localhost"},  // the typed rule tells the port apart
        {"example.org/a:b", ""},
        {"1abc:x", ""},
        {":x", ""},
        {"https", ""},
        {"", ""},
        {"[::1]:8080/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingScheme(c.address), c.scheme) << c.address;
}

TEST(LinkAddress, OnlyASecureAddressKeepsItsScheme)
{
    const struct {
        const char* address;
        bool keeps;
    } cases[] = {
        {"https://x", true}, {"hTTps://x", true},   {"https://", true},    {"https:/", false},
        {"http://x", false}, {" https://x", false}, {"httpsx://x", false}, {"x.example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(KeepsItsScheme(c.address), c.keeps) << c.address;
}

// The dialog's messages for each verdict are the window's to show (see the
// window's tests); this is the rule itself.
TEST(LinkAddress, ATypedAddressIsKeptAsThePageWillOpenItOrRefusedWithItsReason)
{
    using enum AddressVerdict;
    const struct {
        const char* typed;
        AddressVerdict verdict;
        const char* stored;
    } cases[] = {
        {"  example.org/a b  ", Kept, "example.org/a b"},
        {"\t https://secure.example/x \t\r\n", Kept, "https://secure.example/x"},
        {"   ", Empty, ""},
        {"", Empty, ""},
        {"HTTPS://LOUD.EXAMPLE/", Kept, "https://LOUD.EXAMPLE/"},
        {"hTtPs://mixed.example/?q=HTTPS://x", Kept, "https://mixed.example/?q=HTTPS://x"},
        // "http://" is refused where it begins the address, after any spaces;
        // inside one (an archived copy's address) it is part of the address.
        {"http://example.org", TypedHttp, ""},
        {" \t http://example.org", TypedHttp, ""},
        {"HTTP://LOUD.EXAMPLE/", TypedHttp, ""},
        {"a.com/?u=hTTp://b", Kept, "a.com/?u=hTTp://b"},
        {"https://archive.example/web/20200102030405/http://example.org/", Kept,
         "https://archive.example/web/20200102030405/http://example.org/"},
        {"archive.example/web/2020/HTTP://example.org/", Kept, "archive.example/web/2020/HTTP://example.org/"},
        {"ftp://files.example/", OtherScheme, ""},
        {"mailto:me@example.org", OtherScheme, ""},
        {"https:secure.example", OtherScheme, ""},
        {"http:/one-slash.example", OtherScheme, ""},
        {"localhost:8080/x", Kept, "localhost:8080/x"},
        {"example.org:81", Kept, "example.org:81"},
        {"example.org:81?q=1#top", Kept, "example.org:81?q=1#top"},
        {"host:80x", OtherScheme, ""},
        {"host:/x", OtherScheme, ""},
        {"[::1]:8080/", Kept, "[::1]:8080/"},
        {"caf\xE9.example/\xE9t\xE9", Kept, "caf\xE9.example/\xE9t\xE9"},
    };
    for (const auto& c : cases) {
        const TypedAddress read = ReadTypedAddress(c.typed);
        EXPECT_EQ(read.Verdict, c.verdict) << c.typed;
        EXPECT_EQ(read.Stored, c.stored) << c.typed;
    }
}

// The rule for an address of ASCII without references, byte by byte, to
// hold the quick look at whole runs of bytes to.
std::string OpenedByTheRule(std::string_view stored)
{
    std::string opened = KeepsItsScheme(stored) ? "" : "http://";
    const std::size_t fragment = stored.find('#'), query = stored.find('?');
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto byte = static_cast<unsigned char>(stored[i]);
        const bool inQuery = query != std::string_view::npos && query < fragment && i > query && i < fragment;
        if (byte <= ' ' || byte >= 0x7F || std::string_view("\"<>`{}").find(stored[i]) != std::string_view::npos ||
            (stored[i] == '\'' && inQuery)) {
            constexpr char Hex[] = "0123456789ABCDEF";
            opened += '%';
            opened += Hex[byte >> 4];
            opened += Hex[byte & 15];
        } else {
            opened += stored[i];
        }
    }
    return opened;
}

TEST(LinkAddress, EveryAsciiByteAnywhereInAnAddressOpensAsTheRuleSays)
{
    for (const std::size_t length : {1, 2, 15, 16, 17, 31, 32, 33, 255})
        for (const bool withQuery : {false, true})
            for (int c = 0; c < 0x80; ++c) {
                if (c == '&') continue;  // may begin a reference: read, not copied
                for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                    std::string stored(length, 'a');
                    if (withQuery && length > 2) stored[1] = '?';
                    stored[at] = static_cast<char>(c);
                    ASSERT_EQ(AddressToOpen(stored), OpenedByTheRule(stored))
                        << "byte " << c << " at " << at << " of " << length;
                }
            }
}

}  // namespace
}  // namespace linkfold
