#include <gtest/gtest.h>

#include "linkcheck/addressparts.h"

namespace linkfold::linkcheck {
namespace {

TEST(AddressParts, ReadsEveryPartOfAnAddress)
{
    struct Case {
        const char* url;
        AddressParts parts;
    };
    const Case cases[] = {
        {"http://a.example", {"http", "", "", "a.example", "80", "/", ""}},
        {"HTTPS://Me:Secret@A.Example:8443/Path/x?q=1&r=2#part",
         {"https", "Me", "Secret", "a.example", "8443", "/Path/x", "q=1&r=2"}},
        {"https://a.example/?", {"https", "", "", "a.example", "443", "/", ""}},
        {"http://127.0.0.1:8080/ok", {"http", "", "", "127.0.0.1", "8080", "/ok", ""}},
        {"http://[::1]/", {"http", "", "", "[::1]", "80", "/", ""}},
    };
    for (const Case& c : cases) {
        const std::optional<AddressParts> parts = PartsOf(c.url);
        ASSERT_TRUE(parts.has_value()) << c.url;
        EXPECT_EQ(parts->Scheme, c.parts.Scheme) << c.url;
        EXPECT_EQ(parts->User, c.parts.User) << c.url;
        EXPECT_EQ(parts->Password, c.parts.Password) << c.url;
        EXPECT_EQ(parts->Host, c.parts.Host) << c.url;
        EXPECT_EQ(parts->Port, c.parts.Port) << c.url;
        EXPECT_EQ(parts->Path, c.parts.Path) << c.url;
        EXPECT_EQ(parts->Query, c.parts.Query) << c.url;
    }
    for (const char* notAnAddress : {"", "a.example/x", "http://", "no scheme://x"})
        EXPECT_FALSE(PartsOf(notAnAddress).has_value()) << notAnAddress;
}

}  // namespace
}  // namespace linkfold::linkcheck
