// Bounded single-byte text with a length byte, as the data files store it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "cataloguetext.h"

namespace linkfold {

// A text of at most N bytes (Windows-1252 with references for the characters
// it lacks, see cataloguetext.h). Assignment keeps as many whole characters
// as fit in N bytes, so a reference is never cut in two, and writes only the
// character bytes it keeps, so the bytes behind a shortened text stay as they
// were: the saver writes records byte for byte and those bytes go out
// unchanged.
template <int N>
struct ShortString {
    static_assert(N > 0 && N < 256, "the length byte holds at most 255");
    static constexpr int Capacity = N;

    std::uint8_t Len = 0;
    char Chars[N] = {};

    void Assign(std::string_view text)
    {
        const std::size_t keep = FittingLength(text, std::size_t(N));
        if (keep > 0) std::memcpy(Chars, text.data(), keep);
        Len = static_cast<std::uint8_t>(keep);
    }
    void Clear() { Len = 0; }
    std::string_view View() const { return {Chars, Len}; }
    bool Empty() const { return Len == 0; }
};

// Exact comparison: same length and the same bytes (letter case matters).
template <int A, int B>
bool SameText(const ShortString<A>& a, const ShortString<B>& b)
{
    return a.View() == b.View();
}

// Byte-wise order on unsigned values; a text sorts before every longer text
// that begins with it. Negative, zero or positive like strcmp.
int CompareBytes(std::string_view a, std::string_view b);

template <int A, int B>
bool TextLess(const ShortString<A>& a, const ShortString<B>& b)
{
    return CompareBytes(a.View(), b.View()) < 0;
}

// Upper-case key: only 'a'..'z' become 'A'..'Z', every other byte (accented
// letters included) is kept; the result is cut to 50 bytes by its target.
template <int N>
void MakeUpName(ShortString<N>& target, std::string_view name)
{
    char buffer[256];
    const std::size_t n = name.size() < sizeof buffer ? name.size() : sizeof buffer;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    target.Assign(std::string_view(buffer, n));
}

}  // namespace linkfold
