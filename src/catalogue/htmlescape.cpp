/*
 * Turns the five HTML-significant characters into references. PlainPrefix measures the run before
 * the next one, so both functions work run by run, and EscapeHtmlFrom hands only the tail that
 * needs it to AppendHtmlEscaped.
 */
#include "htmlescape.h"

#include "bytescan.h"

namespace linkfold {
namespace {

std::size_t PlainPrefix(std::string_view text)
{
    return UnmarkedPrefix(text,
                          [](ByteLanes b) { return (b == '&') | (b == '<') | (b == '>') | (b == '"') | (b == '\''); });
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    // Most texts hold none of the five: whole runs are copied at once.
    for (std::size_t start = 0;;) {
        const std::size_t plain = PlainPrefix(text.substr(start));
        out.append(text, start, plain);
        start += plain;
        if (start == text.size()) return;
        switch (text[start++]) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        // The scan stops only at one of the five, so the apostrophe is what remains here; a
        // character added to PlainPrefix needs its own case.
        default: out.append("&#39;"); break;
        }
    }
}

void EscapeHtmlFrom(std::string& text, std::size_t from)
{
    const std::size_t plain = PlainPrefix(std::string_view(text).substr(from));
    if (from + plain == text.size()) return;
    // The tail must be a copy, because text is cut and then appended to while the tail is read.
    const std::string rest = text.substr(from + plain);
    text.resize(from + plain);
    AppendHtmlEscaped(text, rest);
}

}  // namespace linkfold
