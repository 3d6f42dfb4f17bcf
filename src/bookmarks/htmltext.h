// The plain pieces of HTML text the bookmarks reader works with: HTML's white
// space and ASCII letter case (tag, attribute and character set names).
// Inline: the tokenizer asks them for every character and every tag.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/asciicase.h"

namespace linkfold::bookmarks {

inline bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// text without HTML white space at either end.
inline std::string TrimHtmlSpace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsHtmlSpace(text[begin])) ++begin;
    while (end > begin && IsHtmlSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace linkfold::bookmarks
