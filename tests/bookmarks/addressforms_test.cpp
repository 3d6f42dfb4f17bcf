#include <gtest/gtest.h>

#include "catalogue/cataloguetext.h"
#include "catalogue/linkaddress.h"
#include "webaddress/addressforms.h"

namespace linkfold::webaddress {
namespace {

struct Case {
    const char* address;
    const char* converted;
};

TEST(AddressForms, TheHostGoesOutInIdnaFormAndNothingElseChanges)
{
    const Case cases[] = {
        {"https://%E6%97%A5%E6%9C%AC%E8%AA%9E.example/%E3%83%91%E3%82%B9",
         "https://xn--wgv71a119e.example/%E3%83%91%E3%82%B9"},
        {"https://\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example/\xE3\x83\x91",
         "https://xn--wgv71a119e.example/\xE3\x83\x91"},
        // A mixed host: ASCII labels beside one in another script, a label of both.
        {"http://www.%E6%97%A5%E6%9C%AC%E8%AA%9E.example", "http://www.xn--wgv71a119e.example"},
        {"http://u:p@B%C3%BCcher.example:8080/a?b=%C3%BC#c", "http://u:p@xn--bcher-kva.example:8080/a?b=%C3%BC#c"},
        {"http://fa%C3%9F.example/", "http://xn--fa-hia.example/"},    // non-transitional: the sharp s kept
        {"http://%F0%9F%98%80.example/", "http://xn--e28h.example/"},  // transitional where the other refuses
        // Kept as they are: an ASCII host, an IP literal, no host at all,
        // a host that is no valid UTF-8 or has no IDNA form.
        {"http://Example.COM/%E6%97%A5", "http://Example.COM/%E6%97%A5"},
        {"http://[::1]:8080/%E6%97%A5", "http://[::1]:8080/%E6%97%A5"},
        {"mailto:a@%E6%97%A5.example", "mailto:a@%E6%97%A5.example"},
        {"http://%E6%97.example/", "http://%E6%97.example/"},
        {"http://%E6%97%A5%2Fx.example/", "http://%E6%97%A5%2Fx.example/"},
        {"http://%E6%97%A5%20x.example/", "http://%E6%97%A5%20x.example/"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithAsciiHost(c.address), c.converted) << c.address;
}

TEST(AddressForms, ReadsBackOnlyWholeCharactersThatMayStandAsThemselves)
{
    const Case cases[] = {
        {"https://xn--wgv71a119e.example/%E3%83%91%E3%82%B9",
         "https://\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example/\xE3\x83\x91\xE3\x82\xB9"},
        {"http://www.XN--WGV71A119E.example:81/", "http://www.\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example:81/"},
        {"http://%E6%97%A5.example/%c3%a9", "http://\xE6\x97\xA5.example/\xC3\xA9"},
        // Escapes of ASCII stay: decoded, they would change what the address says.
        {"http://e.example/a%2Fb%25c%20d%3Fe?q=%26%3D#%23", "http://e.example/a%2Fb%25c%20d%3Fe?q=%26%3D#%23"},
        // No whole, valid UTF-8: cut short, a bad second byte, overlong, a
        // surrogate, a byte no UTF-8 has; what is whole around them is read.
        {"http://e.example/%E3%83%91%E3%83", "http://e.example/\xE3\x83\x91%E3%83"},
        {"http://e.example/%C3%28%C0%AF%ED%A0%80%FF%E3%83%41", "http://e.example/%C3%28%C0%AF%ED%A0%80%FF%E3%83%41"},
        // Characters kept encoded: bidirectional formatting, a no-break space,
        // a line separator, a C1 control, a tag; private use but in the query.
        {"http://e.example/%E2%80%AE%E2%80%8F%E2%81%A6%C2%A0%E2%80%A8%C2%85%F3%A0%80%81",
         "http://e.example/%E2%80%AE%E2%80%8F%E2%81%A6%C2%A0%E2%80%A8%C2%85%F3%A0%80%81"},
        {"http://e.example/%EE%80%80?%EE%80%80#%EE%80%80", "http://e.example/%EE%80%80?\xEE\x80\x80#%EE%80%80"},
        // A label that reads as an ASCII one ("аррӏе" in Cyrillic as "apple")
        // stays in IDNA form, or goes into it; the other labels are read.
        {"https://xn--80ak6aa92e.com/", "https://xn--80ak6aa92e.com/"},
        {"https://%D0%B0%D1%80%D1%80%D3%8F%D0%B5.com/", "https://xn--80ak6aa92e.com/"},
        {"https://xn--80ak6aa92e.xn--p1ai/", "https://xn--80ak6aa92e.\xD1\x80\xD1\x84/"},
        // Hosts kept as written: ASCII, labels that are no valid IDNA.
        {"http://WWW.Example.COM/", "http://WWW.Example.COM/"},
        {"http://xn--a.example/", "http://xn--a.example/"},
        {"http://xn--zz.example/", "http://xn--zz.example/"},
        {"http://%E2%80%AE.example/", "http://%E2%80%AE.example/"},
    };
    for (const Case& c : cases) EXPECT_EQ(UriToIri(c.address), c.converted) << c.address;
}

// What a person typed, opened by the page, written to a bookmarks file and
// read back from it, is what they typed.
TEST(AddressForms, AnAddressTypedInAnyScriptComesBackAsTyped)
{
    const char* typed[] = {
        "https://\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example/\xE3\x83\x91\xE3\x82\xB9",
        "https://www.b\xC3\xBC"
        "cher.example:8443/stra\xC3\x9F"
        "e?q=\xC3\xBC&r=%2F#\xC3\xA9",
        "https://e.example/\xF0\x9F\x98\x80/a%20b",
        "https://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84/",
    };
    for (const char* address : typed) {
        const ConvertedText stored = Utf8ToCatalogue(address);
        ASSERT_TRUE(stored.Ok) << address;
        const std::string exported = WithAsciiHost(AddressToOpen(stored.Text));
        for (const char c : exported) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << exported;
        EXPECT_EQ(UriToIri(exported), address) << exported;
    }
}

}  // namespace
}  // namespace linkfold::webaddress
