/*
 * Runs a table of texts through DecodeCharacterReferences and compares the UTF-8 bytes that come
 * back, for named, decimal and hexadecimal references and for those left as written.
 */
#include <gtest/gtest.h>

#include "bookmarks/characterreferences.h"

namespace linkfold::bookmarks {
namespace {

TEST(CharacterReferences, AreReadAsBrowsersReadThem)
{
    struct Case {
        const char* text;
        const char* decoded;
    };
    // Numbers that stand for no character still give text: 0, the surrogate D800 and 110000, one
    // past the last code point, each become U+FFFD, bytes EF BF BD.
    const Case cases[] = {
        {"no references", "no references"},
        {"Caf&eacute; &amp; Bar", "Caf\xC3\xA9 & Bar"},
        {"&lt;b&gt &amp &quot", "<b> & \""},                                       // the four that stand bare
        {"&eacute &unknown; &#; &#x; R&D &", "&eacute &unknown; &#; &#x; R&D &"},  // kept as written
        {"&#233;&#xE9;&#XE9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"&#x2605;&#128512;", "\xE2\x98\x85\xF0\x9F\x98\x80"},
        {"&#128;&#x81;&#159;", "\xE2\x82\xAC\xC2\x81\xC5\xB8"},  // the Windows-1252 characters of those bytes
        {"&#0;&#xD800;&#x110000;&#99999999999", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeCharacterReferences(c.text), c.decoded) << c.text;
}

}  // namespace
}  // namespace linkfold::bookmarks
