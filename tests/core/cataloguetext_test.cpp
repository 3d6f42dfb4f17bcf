// The catalogue's one codec against a table of Windows-1252 written out here:
// every byte, every character, the references for the characters it lacks,
// the cut at a character boundary, and the UTF-8 it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "catalogue/cataloguetext.h"
#include "catalogue/shortstring.h"
#include "catalogue/utf8.h"

namespace linkfold {
namespace {

// Bytes 0x80..0x9F; every other byte is the Latin-1 character of its number.
// The five bytes without a Windows-1252 character stand for the control
// characters of their number.
const std::map<unsigned char, char32_t> HighBytes = {
    {0x80, U'\u20AC'}, {0x81, 0x81},      {0x82, U'\u201A'}, {0x83, U'\u0192'}, {0x84, U'\u201E'}, {0x85, U'\u2026'},
    {0x86, U'\u2020'}, {0x87, U'\u2021'}, {0x88, U'\u02C6'}, {0x89, U'\u2030'}, {0x8A, U'\u0160'}, {0x8B, U'\u2039'},
    {0x8C, U'\u0152'}, {0x8D, 0x8D},      {0x8E, U'\u017D'}, {0x8F, 0x8F},      {0x90, 0x90},      {0x91, U'\u2018'},
    {0x92, U'\u2019'}, {0x93, U'\u201C'}, {0x94, U'\u201D'}, {0x95, U'\u2022'}, {0x96, U'\u2013'}, {0x97, U'\u2014'},
    {0x98, U'\u02DC'}, {0x99, U'\u2122'}, {0x9A, U'\u0161'}, {0x9B, U'\u203A'}, {0x9C, U'\u0153'}, {0x9D, 0x9D},
    {0x9E, U'\u017E'}, {0x9F, U'\u0178'},
};

char32_t TableCharacter(int byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighBytes.at(static_cast<unsigned char>(byte)) : char32_t(byte);
}

// UTF-8 written out by hand, so the codec's own writer is not its judge.
// (Built by appending: literals plus temporaries draw false warnings from
// GCC 12 in Release.)
std::string Utf8Of(char32_t c)
{
    std::string s;
    const auto put = [&s](char32_t byte) { s.push_back(static_cast<char>(byte)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | c >> 6);
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18);
        put(0x80 | (c >> 12 & 0x3F));
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return s;
}

// text, then more.
std::string Joined(std::string text, const std::string& more) { return text.append(more); }

std::string Hex(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

TEST(CatalogueText, EveryByteDecodesToItsCharacter)
{
    std::string all;
    std::string allUtf8;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, char(byte));
        EXPECT_EQ(CatalogueCharacter(static_cast<unsigned char>(byte)), TableCharacter(byte)) << byte;
        EXPECT_EQ(CatalogueToUtf8(one), Utf8Of(TableCharacter(byte))) << byte;
        all += one;
        allUtf8 += Utf8Of(TableCharacter(byte));
    }
    EXPECT_EQ(CatalogueToUtf8(all), allUtf8);
    EXPECT_EQ(CatalogueToUtf8(""), "");
    // And back, byte for byte: the five bytes without a character included.
    const ConvertedText back = Utf8ToCatalogue(allUtf8);
    ASSERT_TRUE(back.Ok) << back.Problem;
    EXPECT_EQ(back.Text, all);
}

// The decimal reference of c, written out here.
std::string ReferenceOf(char32_t c) { return "&#" + std::to_string(unsigned(c)) + ";"; }

// Every character alone and behind another: its byte, its decimal reference,
// or (a control character without a byte) a refusal naming it; what is stored
// decodes to the character again.
TEST(CatalogueText, EveryCharacterIsStoredAsItsByteOrItsReference)
{
    std::map<char32_t, int> bytes;
    for (int byte = 0; byte < 256; ++byte) bytes[TableCharacter(byte)] = byte;
    int asBytes = 0;
    int refused = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;  // no character: see the invalid UTF-8 below
        const auto found = bytes.find(c);
        const int expected = found == bytes.end() ? -1 : found->second;
        ASSERT_EQ(CatalogueByte(c), expected) << Hex(c);
        std::string written;
        AppendUtf8(written, c);
        ASSERT_EQ(written, Utf8Of(c)) << Hex(c);
        const Utf8Character read = ReadUtf8Character(written, 0);
        ASSERT_EQ(read.CodePoint, c);
        ASSERT_EQ(read.Length, written.size());
        const ConvertedText alone = Utf8ToCatalogue(Utf8Of(c));
        const ConvertedText behind = Utf8ToCatalogue(Joined("a", Utf8Of(c)));
        if (expected < 0 && c >= 0x80 && c <= 0x9F) {
            ++refused;
            const std::string problem = "it holds a control character (" + Hex(c) + ")";
            ASSERT_FALSE(alone.Ok || behind.Ok) << Hex(c);
            ASSERT_EQ(alone.Problem, problem);
            ASSERT_EQ(behind.Problem, problem);
            ASSERT_EQ(alone.Text + behind.Text, "");
            continue;
        }
        const std::string stored = expected >= 0 ? std::string(1, char(expected)) : ReferenceOf(c);
        asBytes += expected >= 0;
        ASSERT_TRUE(alone.Ok && behind.Ok) << Hex(c) << alone.Problem;
        ASSERT_EQ(alone.Text, stored) << Hex(c);
        ASSERT_EQ(behind.Text, Joined("a", stored)) << Hex(c);
        ASSERT_EQ(CatalogueToUtf8(stored), Utf8Of(c)) << Hex(c);
        ASSERT_EQ(CharacterCount(behind.Text), 2u) << Hex(c);
    }
    EXPECT_EQ(asBytes, 256);
    EXPECT_EQ(refused, 27);  // U+0080..U+009F but the five bytes without a character
    EXPECT_EQ(Utf8ToCatalogue("\xEF\xBB\xBF"
                              "a")
                  .Text,
              "&#65279;a");
}

// What is typed comes back exactly as typed, in any script, whatever it holds.
TEST(CatalogueText, TextRoundTripsThroughItsStoredForm)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string stored;
    };
    const Case cases[] = {
        {"Cyrillic", "\xD0\xAF\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81", "&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;"},
        {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
         "&#917;&#955;&#955;&#951;&#957;&#953;&#954;&#940;"},
        {"Polish, with Windows-1252 letters and a dash among them", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xE2\x80\x93 miasto",
         "&#321;\xF3"
         "d&#378; \x96 miasto"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "&#26085;&#26412;&#35486;"},
        {"Arabic", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "&#1593;&#1585;&#1576;&#1610;"},
        {"an emoji beyond 16 bits is one reference", "Cool stuff \xF0\x9F\x99\x82", "Cool stuff &#128578;"},
        {"Western European stays as it was", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
        {"a literal &", "AT&T & co", "AT&T & co"},
        {"a literal &#65; typed as text", "&#65;", "&#38;#65;"},
        {"one & before a reference, one behind", "&&#65;&", "&&#38;#65;&"},
        {"a typed hex reference", "&#x42F;", "&#38;#x42F;"},
        {"a typed reference to an emoji", "&#128578;", "&#38;#128578;"},
        {"a typed named entity is no numeric reference", "&amp; &eacute;", "&amp; &eacute;"},
        {"not well-formed: no semicolon, no digits, a control, too many digits",
         "&#65 &#; &#x; &#0; &#9; &#127; &#150; &#00000065; &#1114112; &#xD800;",
         "&#65 &#; &#x; &#0; &#9; &#127; &#150; &#00000065; &#1114112; &#xD800;"},
        {"a reference to the highest character", "\xF4\x8F\xBF\xBF", "&#1114111;"},
        {"a byte order mark", "\xEF\xBB\xBFx", "&#65279;x"},
        {"an & at the very end", "x&", "x&"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const ConvertedText stored = Utf8ToCatalogue(c.utf8);
        ASSERT_TRUE(stored.Ok) << c.what << ": " << stored.Problem;
        EXPECT_EQ(stored.Text, c.stored) << c.what;
        EXPECT_EQ(CatalogueToUtf8(stored.Text), c.utf8) << c.what;
    }
}

// A well-formed reference is what browsers read as the character of its
// number; everything else stays as its bytes, both in the codec and the page.
TEST(CatalogueText, WellFormedReferencesAreExactlyTheseAndDecodeToTheirCharacter)
{
    struct Case {
        const char* text;
        std::size_t length;  // 0: not well-formed
        char32_t character;
    };
    const Case cases[] = {
        {"&#65;", 5, U'A'},
        {"&#38;", 5, U'&'},
        {"&#x41;", 6, U'A'},
        {"&#X41;", 6, U'A'},
        {"&#x42f;", 7, U'\u042F'},
        {"&#1071;tail", 7, U'\u042F'},
        {"&#32;", 5, U' '},
        {"&#160;", 6, 0xA0},
        {"&#8364;", 7, U'\u20AC'},
        {"&#0000065;", 10, U'A'},       // seven digits
        {"&#x00042F;", 10, U'\u042F'},  // six hexadecimal digits
        {"&#1114111;", 10, 0x10FFFF},
        {"&#x10FFFF;", 10, 0x10FFFF},
        {"&#57344;", 8, 0xE000},
        {"&#55295;", 8, 0xD7FF},
        {"&#00000065;", 0, 0},  // eight digits
        {"&#x000042F;", 0, 0},  // seven hexadecimal digits
        {"&#1114112;", 0, 0},   // beyond Unicode
        {"&#x110000;", 0, 0},
        {"&#55296;", 0, 0},  // a surrogate
        {"&#xDFFF;", 0, 0},
        {"&#0;", 0, 0},  // control characters
        {"&#10;", 0, 0},
        {"&#31;", 0, 0},
        {"&#127;", 0, 0},
        {"&#128;", 0, 0},
        {"&#x9F;", 0, 0},
        {"&#65", 0, 0},
        {"&#;", 0, 0},
        {"&#x;", 0, 0},
        {"&#xG;", 0, 0},
        {"&# 65;", 0, 0},
        {"&#6 5;", 0, 0},
        {"&#-65;", 0, 0},
        {"&65;", 0, 0},
        {"#65;", 0, 0},
        {"&", 0, 0},
        {"&#", 0, 0},
    };
    for (const Case& c : cases) {
        char32_t character = 0;
        EXPECT_EQ(ReferenceAt(c.text, 0, &character), c.length) << c.text;
        if (c.length == 0) {
            std::string bytes;
            for (const char b : std::string_view(c.text))
                bytes += Utf8Of(TableCharacter(static_cast<unsigned char>(b)));
            EXPECT_EQ(CatalogueToUtf8(c.text), bytes) << c.text;
            continue;
        }
        EXPECT_EQ(character, c.character) << c.text;
        EXPECT_EQ(CatalogueToUtf8(c.text), Utf8Of(c.character) + std::string(c.text + c.length)) << c.text;
        EXPECT_EQ(ReferenceAt(std::string("x") + c.text, 1), c.length) << c.text;
    }
}

// Text cut to the room of a name (50 bytes) or an address (255) keeps whole
// characters: a reference that would reach past the end is left out whole.
TEST(CatalogueText, TextIsCutToItsRoomBetweenCharacters)
{
    const std::string ya = "&#1071;";       // 7 bytes
    const std::string smile = "&#128578;";  // 9 bytes
    struct Case {
        std::string stored;
        std::size_t capacity;
        std::size_t fits;
    };
    const auto a = [](std::size_t n) { return std::string(n, 'a'); };
    const Case cases[] = {
        {a(43) + ya, 50, 50},  // ends exactly at the limit
        {a(44) + ya, 50, 44},  // one byte over: the reference goes whole
        {a(49) + ya, 50, 49},
        {a(42) + ya + "bc", 50, 50},
        {a(43) + ya + "b", 50, 50},
        {ya + ya + ya + ya + ya + ya + ya + ya, 50, 49},  // seven of eight
        {a(49) + "&#38;", 50, 49},                        // a literal "&" stored as a reference
        {a(49) + "&#3", 50, 50},                          // no reference: bytes like any other
        {a(49) + "&&#1071;", 50, 50},                     // a lone "&" is one byte
        {a(46) + smile, 255, 55},                         // shorter than the room: all of it
        {a(246) + smile, 255, 255},
        {a(247) + smile, 255, 247},
        {a(254) + smile, 255, 254},
        {a(245) + smile + smile, 255, 255 - 1},
        {a(250) + "&#x1F642;", 255, 250},  // the hexadecimal form too
        {a(100), 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::size_t fits = FittingLength(c.stored, c.capacity);
        EXPECT_EQ(fits, c.fits);
        // What is kept reads as the first characters of the whole text.
        const std::string whole = CatalogueToUtf8(c.stored);
        const std::string kept = CatalogueToUtf8(c.stored.substr(0, fits));
        EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << kept;
    }
    // The same cut where names are assigned.
    ShortString<50> name;
    name.Assign(a(44) + ya);
    EXPECT_EQ(name.View(), a(44));
    name.Assign(a(43) + ya);
    EXPECT_EQ(name.View(), a(43) + ya);
    ShortString<255> address;
    address.Assign(a(247) + smile);
    EXPECT_EQ(address.View(), a(247));

    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount(a(3) + ya + smile + "&#38;#65;"), 10u);
    EXPECT_EQ(CharacterCount("&#3&&#x41;"), 5u);
}

TEST(CatalogueText, InvalidUtf8IsRefusedAtItsFirstBadByte)
{
    struct Case {
        std::string text;
        std::size_t badAt;
    };
    const Case cases[] = {
        {"\x80", 0},                 // a continuation byte alone
        {"ab\xC3", 2},               // a character cut off at the end
        {"\xC3(", 0},                // and in the middle
        {"\xC0\x80", 0},             // an overlong form
        {"x\xE0\x9F\xBF", 1},        // an overlong three-byte form
        {"\xED\xA0\x80", 0},         // a surrogate
        {"\xF4\x90\x80\x80", 0},     // beyond U+10FFFF
        {"ok \xE2\x82\xAC\xFF", 6},  // a byte UTF-8 never uses
        {"\xF0\x9F\x98", 0},         // four bytes cut to three
    };
    for (const Case& c : cases) {
        std::size_t badAt = 99;
        EXPECT_FALSE(IsValidUtf8(c.text, &badAt)) << c.badAt;
        EXPECT_EQ(badAt, c.badAt);
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(c.text[c.badAt]));
        const ConvertedText converted = Utf8ToCatalogue(c.text);
        EXPECT_FALSE(converted.Ok);
        EXPECT_EQ(converted.Problem, std::string("it is not valid UTF-8 (byte ") + byte + ")");
    }
    for (const char* valid : {"", "plain ASCII, longer than eight bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                              "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(IsValidUtf8(valid)) << valid;
}

}  // namespace
}  // namespace linkfold
