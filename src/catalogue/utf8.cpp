/*
 * Decodes, checks and writes UTF-8 one character at a time. ReadUtf8Character holds the rules for
 * well-formed sequences, and IsValidUtf8 steps through a text by the lengths it returns, taking
 * zero as malformed. AppendUtf8 chooses the byte count from the value alone, so keeping out
 * surrogates and values above 0x10FFFF is up to its caller.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace linkfold {

Utf8Character ReadUtf8Character(std::string_view text, std::size_t at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (at >= size) return {};
    const unsigned char lead = bytes[at];
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t codePoint;
    // Narrowed after E0 and F0 to refuse overlong forms, after ED to refuse surrogates, and after
    // F4 to stay within 0x10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, codePoint = lead & 0x1F;
    else if (lead == 0xE0)
        length = 3, codePoint = 0, low = 0xA0;
    else if (lead == 0xED)
        length = 3, codePoint = 0x0D, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF)
        length = 3, codePoint = lead & 0x0F;
    else if (lead == 0xF0)
        length = 4, codePoint = 0, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4, codePoint = lead & 0x07;
    else if (lead == 0xF4)
        length = 4, codePoint = 4, high = 0x8F;
    else
        return {};
    // The length test comes first, so a sequence cut off by the end of the text is never read past
    // it.
    if (at + length > size || bytes[at + 1] < low || bytes[at + 1] > high) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80) return {};
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        codePoint = codePoint << 6 | (bytes[at + k] & 0x3F);
    }
    return {codePoint, length};
}

bool IsValidUtf8(std::string_view text, std::size_t* badOffset)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t block;
            std::memcpy(&block, text.data() + i, 8);
            // A set top bit in any of the eight bytes ends the run; byte order does not matter.
            if (block & 0x8080808080808080ULL) break;
            i += 8;
        }
        // A run can end exactly at the end of the text, where a read would give length zero and
        // fail valid input.
        if (i >= size) break;
        const std::size_t length = ReadUtf8Character(text, i).Length;
        if (length == 0) {
            if (badOffset) *badOffset = i;
            return false;
        }
        i += length;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace linkfold
