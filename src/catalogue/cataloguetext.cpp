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

// How many bytes from text[at] on are ASCII, the same in both: copied whole.
std::size_t AsciiRun(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    return end - at;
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
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t ascii = AsciiRun(bytes, at);
        utf8.append(bytes, at, ascii);
        at += ascii;
        if (at < bytes.size()) AppendUtf8(utf8, CatalogueCharacter(static_cast<unsigned char>(bytes[at++])));
    }
    return utf8;
}

ConvertedText Utf8ToCatalogue(std::string_view utf8)
{
    ConvertedText result;
    result.Text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t ascii = AsciiRun(utf8, at);
        result.Text.append(utf8, at, ascii);
        at += ascii;
        if (at == utf8.size()) break;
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
