// ASCII letters and their case, for the names that ignore it (schemes, HTTP
// header names, tag and setting names): byte by byte, whatever the locale,
// every other byte as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace linkfold {

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// text with 'A'..'Z' made lower case.
inline std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

// Whether text begins with lower (given in lower case) but for ASCII letter case.
inline bool StartsWithLowerAscii(std::string_view text, std::string_view lower)
{
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (LowerAscii(text[i]) != lower[i]) return false;
    return true;
}

// Whether text is lower (given in lower case) but for ASCII letter case.
inline bool EqualsLowerAscii(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size() && StartsWithLowerAscii(text, lower);
}

}  // namespace linkfold
