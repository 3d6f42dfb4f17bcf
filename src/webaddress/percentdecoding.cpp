#include "percentdecoding.h"

#include "catalogue/utf8.h"

namespace linkfold::webaddress {
namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte of the escape at text[at], or -1 when none starts there.
int EscapedByte(std::string_view text, std::size_t at)
{
    if (at + 2 >= text.size() || text[at] != '%') return -1;
    const int high = HexValue(text[at + 1]);
    const int low = HexValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// How many bytes the UTF-8 character that begins with lead has, or 0 when
// lead begins none beyond ASCII.
std::size_t SequenceLength(int lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsBidiFormatting(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsSpaceOrSeparator(char32_t c)
{
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// The characters beyond ASCII that IRIs allow anywhere: those of the
// Basic Multilingual Plane but the controls, the surrogates, private use,
// the non-characters and the specials, and of each other plane all but its
// last two code points; in plane 14, only from U+E1000 (its tags and
// variation selectors are kept out).
bool IsIriCharacter(char32_t c)
{
    if (c < 0x10000) return (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF);
    if (c >= 0xE0000 && c < 0xE1000) return false;
    return c < 0xF0000 && (c & 0xFFFF) <= 0xFFFD;
}

}  // namespace

bool ShownAsItself(char32_t character, bool inQuery)
{
    if (IsBidiFormatting(character) || IsSpaceOrSeparator(character)) return false;
    return IsIriCharacter(character) || (inQuery && IsPrivateUse(character));
}

std::string DecodedCharacters(std::string_view text, bool inQuery)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = SequenceLength(EscapedByte(text, i));
        std::string bytes;
        for (std::size_t k = 0; k < length; ++k) {
            const int byte = EscapedByte(text, i + 3 * k);
            if (byte < 0) break;
            bytes += static_cast<char>(byte);
        }
        const Utf8Character character = ReadUtf8Character(bytes, 0);
        if (length > 0 && character.Length == length && ShownAsItself(character.CodePoint, inQuery)) {
            out += bytes;
            i += 3 * length;
        } else {
            // One escape or byte as it stands; what follows is looked at afresh.
            const std::size_t step = EscapedByte(text, i) >= 0 ? 3 : 1;
            out.append(text.substr(i, step));
            i += step;
        }
    }
    return out;
}

}  // namespace linkfold::webaddress
