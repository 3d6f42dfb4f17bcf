/*
 * Converts between stored bytes and UTF-8 in both directions, and counts and cuts stored text
 * without splitting a reference. Both conversions work alike: PlainRun finds the stretch that is
 * copied unchanged, then the one character that stopped it is handled by itself. ReferenceAt alone
 * decides what a reference is; decoder, encoder, FittingLength and CharacterCount all ask it, so
 * they agree on where a character ends. No state is kept between calls.
 */
#include "cataloguetext.h"

#include <cstdint>
#include <cstdio>

#include "bytescan.h"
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

// How many bytes from text[at] on are ASCII other than "&": the same in both
// forms, copied whole.
std::size_t PlainRun(std::string_view text, std::size_t at)
{
    return UnmarkedPrefix(text.substr(at), [](ByteLanes b) { return (b >= 0x80) | (b == '&'); });
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendReference(std::string& out, char32_t c)
{
    // Room for the longest case, "&#1114111;", and the NUL that snprintf adds.
    char text[LongestReference + 1];
    const int length = std::snprintf(text, sizeof text, "&#%u;", static_cast<unsigned>(c));
    out.append(text, std::size_t(length));
}

}  // namespace

char32_t CatalogueCharacter(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighCharacters[byte - 0x80] : byte;
}

int CatalogueByte(char32_t character)
{
    // Outside 0x80..0x9F byte and character have the same number. The rest goes through the table:
    // U+20AC is found at index 0 and gives 0x80, while U+0085 is nowhere in it and gives -1.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<int>(character);
    for (int i = 0; i < 32; ++i)
        if (HighCharacters[i] == character) return 0x80 + i;
    return -1;
}

// The length runs from "&" through ";", so a caller can step over the whole reference. "&#1071;"
// gives 7 and U+042F; "&#133;" gives 0, because 133 is the control character U+0085. *character is
// written only on success.
std::size_t ReferenceAt(std::string_view text, std::size_t at, char32_t* character)
{
    if (at + 1 >= text.size() || text[at] != '&' || text[at + 1] != '#') return 0;
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t first = i;
    // The limit also keeps value from overflowing: it ends at 9999999 or 0xFFFFFF at most. An
    // eighth decimal digit is left unread and then fails the test for ";".
    const std::size_t mostDigits = hex ? 6 : 7;
    std::uint32_t value = 0;
    for (int digit; i < text.size() && i - first < mostDigits && (digit = DigitValue(text[i], hex)) >= 0; ++i)
        value = value * (hex ? 16 : 10) + std::uint32_t(digit);
    if (i == first || i >= text.size() || text[i] != ';') return 0;
    if (value > 0x10FFFF || (value >= 0xD800 && value < 0xE000) || IsControl(value)) return 0;
    if (character) *character = value;
    return i + 1 - at;
}

std::string CatalogueToUtf8(std::string_view bytes)
{
    std::string utf8;
    // Only a starting size: the byte 0x80 alone becomes three bytes of UTF-8.
    utf8.reserve(bytes.size());
    AppendCatalogueAsUtf8(utf8, bytes);
    return utf8;
}

void AppendCatalogueAsUtf8(std::string& utf8, std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t plain = PlainRun(bytes, at);
        utf8.append(bytes, at, plain);
        at += plain;
        if (at == bytes.size()) break;
        char32_t referenced = 0;
        if (const std::size_t length = ReferenceAt(bytes, at, &referenced)) {
            AppendUtf8(utf8, referenced);
            at += length;
        } else {
            // An "&" that begins no reference also comes here and stands for itself.
            AppendUtf8(utf8, CatalogueCharacter(static_cast<unsigned char>(bytes[at++])));
        }
    }
}

ConvertedText Utf8ToCatalogue(std::string_view utf8)
{
    ConvertedText result;
    result.Text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t plain = PlainRun(utf8, at);
        result.Text.append(utf8, at, plain);
        at += plain;
        if (at == utf8.size()) break;
        // Only an "&" that would read as a reference is escaped. Typed "&#65;" is stored as
        // "&#38;#65;", which decodes to "&" and then the plain "#65;".
        if (utf8[at] == '&') {
            // A reference's bytes are ASCII, the same here as once stored.
            result.Text += ReferenceAt(utf8, at) > 0 ? "&#38;" : "&";
            ++at;
            continue;
        }
        const Utf8Character character = ReadUtf8Character(utf8, at);
        if (character.Length == 0) {
            // What was converted so far is dropped, so a failure never carries half a text.
            result.Text.clear();
            result.Problem = "it is not valid UTF-8 (byte " + HexByte(static_cast<unsigned char>(utf8[at])) + ")";
            return result;
        }
        // The byte is looked for before IsControl is asked, because tabs, line breaks and U+0081
        // are control characters that do have one.
        const int byte = CatalogueByte(character.CodePoint);
        if (byte >= 0) {
            result.Text += static_cast<char>(byte);
        } else if (IsControl(character.CodePoint)) {
            result.Text.clear();
            result.Problem = "it holds a control character (" + CodePointName(character.CodePoint) + ")";
            return result;
        } else {
            AppendReference(result.Text, character.CodePoint);
        }
        at += character.Length;
    }
    result.Ok = true;
    return result;
}

std::size_t FittingLength(std::string_view stored, std::size_t capacity)
{
    if (stored.size() <= capacity) return stored.size();
    // Only a reference that begins shortly before the end can reach past it;
    // no reference holds a second "&".
    const std::size_t from = capacity >= LongestReference ? capacity - (LongestReference - 1) : 0;
    // With capacity 20 the search starts at 11, since a reference at 10 ends at 20 at the latest.
    // One of 7 bytes at 15 would end at 22, so 15 is returned.
    for (std::size_t at = from; at < capacity; ++at) {
        const std::size_t length = stored[at] == '&' ? ReferenceAt(stored, at) : 0;
        if (length > 0 && at + length > capacity) return at;
    }
    return capacity;
}

std::size_t CharacterCount(std::string_view stored)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < stored.size(); ++count) {
        const std::size_t length = ReferenceAt(stored, at);
        at += length > 0 ? length : 1;
    }
    return count;
}

}  // namespace linkfold
