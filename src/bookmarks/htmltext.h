// The plain pieces of HTML text the bookmarks reader works with: HTML's white
// space and ASCII letter case (tag, attribute and character set names).
// Inline: the tokenizer asks them for every character and every tag.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::bookmarks {

inline bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// text with 'A'..'Z' made lower case, every other byte as it is.
inline std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

// Whether text is lower (given in lower case) but for ASCII letter case.
inline bool EqualsLowerAscii(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lower[i]) return false;
    return true;
}

// text without HTML white space at either end.
inline std::string TrimHtmlSpace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsHtmlSpace(text[begin])) ++begin;
    while (end > begin && IsHtmlSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace linkfold::bookmarks
