#include "namekeys.h"

#include <cstddef>
#include <cstdint>

#include <unicode/uchar.h>

#include "cataloguetext.h"

namespace linkfold {
namespace {

// Keys of characters without a byte start above the largest byte.
constexpr std::uint32_t AboveEveryByte = 0x100;

std::uint32_t ByteKey(unsigned char byte) { return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte; }

// The key of the character at text[at]; at moves past it.
std::uint32_t NextKey(std::string_view text, std::size_t& at)
{
    char32_t referenced = 0;
    if (const std::size_t length = ReferenceAt(text, at, &referenced)) {
        at += length;
        const int byte = CatalogueByte(referenced);
        if (byte >= 0) return ByteKey(static_cast<unsigned char>(byte));
        return AboveEveryByte + static_cast<std::uint32_t>(u_toupper(static_cast<UChar32>(referenced)));
    }
    return ByteKey(static_cast<unsigned char>(text[at++]));
}

}  // namespace

int CompareUpNames(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t x = NextKey(a, i);
        const std::uint32_t y = NextKey(b, j);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

}  // namespace linkfold
