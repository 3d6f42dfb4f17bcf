// The catalogue's one codec against a table of Windows-1252 written out here:
// every byte, every character, and the UTF-8 it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "catalogue/cataloguetext.h"
#include "catalogue/utf8.h"

namespace linkfold {
namespace {

// Bytes 0x80..0x9F; every other byte is the Latin-1 character of its number.
// The five bytes without a Windows-1252 character stand for the control
// characters of their number.
const std::map<unsigned char, char32_t> HighBytes = {
    {0x80, U'\u20AC'}, {0x81, 0x81},       {0x82, U'\u201A'}, {0x83, U'\u0192'}, {0x84, U'\u201E'},
    {0x85, U'\u2026'}, {0x86, U'\u2020'}, {0x87, U'\u2021'}, {0x88, U'\u02C6'}, {0x89, U'\u2030'},
    {0x8A, U'\u0160'}, {0x8B, U'\u2039'}, {0x8C, U'\u0152'}, {0x8D, 0x8D},       {0x8E, U'\u017D'},
    {0x8F, 0x8F},       {0x90, 0x90},       {0x91, U'\u2018'}, {0x92, U'\u2019'}, {0x93, U'\u201C'},
    {0x94, U'\u201D'}, {0x95, U'\u2022'}, {0x96, U'\u2013'}, {0x97, U'\u2014'}, {0x98, U'\u02DC'},
    {0x99, U'\u2122'}, {0x9A, U'\u0161'}, {0x9B, U'\u203A'}, {0x9C, U'\u0153'}, {0x9D, 0x9D},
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

// Every character alone and behind another: its byte, or a refusal naming it.
TEST(CatalogueText, EveryCharacterEncodesToItsByteOrIsRefusedByName)
{
    std::map<char32_t, int> bytes;
    for (int byte = 0; byte < 256; ++byte) bytes[TableCharacter(byte)] = byte;
    int storable = 0;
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
        if (expected >= 0) {
            ++storable;
            ASSERT_TRUE(alone.Ok && behind.Ok) << Hex(c);
            ASSERT_EQ(alone.Text, std::string(1, char(expected))) << Hex(c);
            ASSERT_EQ(behind.Text, Joined("a", std::string(1, char(expected)))) << Hex(c);
        } else {
            std::string problem = "it holds \"";
            problem += Utf8Of(c);
            problem += "\" (";
            problem += Hex(c);
            problem += "), which Windows-1252 lacks";
            ASSERT_FALSE(alone.Ok || behind.Ok) << Hex(c);
            ASSERT_EQ(alone.Problem, problem);
            ASSERT_EQ(behind.Problem, problem);
            ASSERT_EQ(alone.Text + behind.Text, "");
        }
    }
    EXPECT_EQ(storable, 256);
    EXPECT_EQ(Utf8ToCatalogue("\xEF\xBB\xBF" "a").Problem, "it holds \"\xEF\xBB\xBF\" (U+FEFF), which Windows-1252 lacks");
}

TEST(CatalogueText, InvalidUtf8IsRefusedAtItsFirstBadByte)
{
    struct Case {
        std::string text;
        std::size_t badAt;
    };
    const Case cases[] = {
        {"\x80", 0},                  // a continuation byte alone
        {"ab\xC3", 2},                // a character cut off at the end
        {"\xC3(", 0},                 // and in the middle
        {"\xC0\x80", 0},              // an overlong form
        {"x\xE0\x9F\xBF", 1},         // an overlong three-byte form
        {"\xED\xA0\x80", 0},          // a surrogate
        {"\xF4\x90\x80\x80", 0},      // beyond U+10FFFF
        {"ok \xE2\x82\xAC\xFF", 6},  // a byte UTF-8 never uses
        {"\xF0\x9F\x98", 0},          // four bytes cut to three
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

} // namespace
} // namespace linkfold
