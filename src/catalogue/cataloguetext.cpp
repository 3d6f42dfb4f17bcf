#include "cataloguetext.h"

#include <cstdio>

#include "utf8.h"

namespace linkfold {
namespace {

// The characters of the bytes 0x80..0x9F; every other byte is the Latin-1
// character of its number.
constexpr char16_t HighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// "U+2605" for one code point.
std::string CodePointName(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string HexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

char32_t CatalogueCharacter(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighCharacters[byte - 0x80] : byte;
}

int CatalogueByte(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<int>(character);
    for (int i = 0; i < 32; ++i)
        if (HighCharacters[i] == character) return 0x80 + i;
    return -1;
}

std::string CatalogueToUtf8(std::string_view bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            utf8 += byte;
        else
            AppendUtf8(utf8, CatalogueCharacter(value));
    }
    return utf8;
}

ConvertedText Utf8ToCatalogue(std::string_view utf8)
{
    ConvertedText result;
    result.Text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = ReadUtf8Character(utf8, at);
        if (character.Length == 0) {
            result.Text.clear();
            result.Problem = "it is not valid UTF-8 (byte " + HexByte(static_cast<unsigned char>(utf8[at])) + ")";
            return result;
        }
        const int byte = CatalogueByte(character.CodePoint);
        if (byte < 0) {
            result.Text.clear();
            result.Problem = "it holds \"" + std::string(utf8.substr(at, character.Length)) + "\" (" +
                             CodePointName(character.CodePoint) + "), which Windows-1252 lacks";
            return result;
        }
        result.Text += static_cast<char>(byte);
        at += character.Length;
    }
    result.Ok = true;
    return result;
}

} // namespace linkfold
