// Text put into HTML that nothing in it can turn into markup: in an element's
// text or in a quoted attribute value alike, every character shows as it is.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// Appends text with '&', '<', '>', '"' and '\'' written as references; every
// other byte as it is.
void AppendHtmlEscaped(std::string& out, std::string_view text);

inline std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    AppendHtmlEscaped(out, text);
    return out;
}

// Escapes, in place, what text holds from `from` on: for text just appended.
void EscapeHtmlFrom(std::string& text, std::size_t from);

}  // namespace linkfold
