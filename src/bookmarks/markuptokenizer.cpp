/*
 * Walks the markup from left to right and hands the handler views into it, in the order they
 * stand. Each round of the main loop passes on the text before the next '<', tells from the
 * characters behind it what begins there, and moves i past that piece. Nothing is copied, so what
 * the handler receives is valid only as long as the caller's markup. A piece that is never closed
 * runs to the end of the input.
 */
#include "markuptokenizer.h"

#include <algorithm>
#include <iterator>

#include "htmltext.h"

namespace linkfold::bookmarks {
namespace {

// Behind the start tag of an element whose content is plain text to
// browsers (a script, a style sheet, the title, ...), the offset of its end
// tag; i itself for every other element.
std::size_t SkipRawText(std::string_view s, std::size_t i, std::string_view name)
{
    static constexpr std::string_view RawText[] = {"script", "style",  "title",   "textarea",
                                                   "xmp",    "iframe", "noembed", "noframes"};
    if (name.size() < 3) return i;  // the bookmarks' own tags: a, dt, dl, h3, p
    // This element has no end tag in HTML: everything behind it is its text.
    if (EqualsLowerAscii(name, "plaintext")) return s.size();
    if (std::none_of(std::begin(RawText), std::end(RawText),
                     [&](std::string_view raw) { return EqualsLowerAscii(name, raw); }))
        return i;
    for (std::size_t at = s.find("</", i); at != std::string_view::npos; at = s.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        // The name must also end here, so "</titles>" does not close a title. Near the end of the
        // input substr gives fewer characters, which then do not match.
        if (EqualsLowerAscii(s.substr(at + 2, name.size()), LowerAscii(name)) &&
            (after >= s.size() || IsHtmlSpace(s[after]) || s[after] == '/' || s[after] == '>'))
            return at;
    }
    return s.size();
}

}  // namespace

void TokenizeMarkup(std::string_view s, MarkupHandler& handler)
{
    const std::size_t n = s.size();
    std::size_t i = 0;
    // Gives n where find gives npos, so that the callers can subtract offsets and compare with n
    // without a special case.
    const auto findFrom = [&](std::string_view what, std::size_t from) {
        const std::size_t at = s.find(what, from);
        return at == std::string_view::npos ? n : at;
    };
    // The next '<': looked at byte by byte nearby (tags often follow each
    // other closely), else searched for.
    const auto nextTag = [&](std::size_t from) {
        for (const std::size_t near = std::min(n, from + 8); from < near; ++from)
            if (s[from] == '<') return from;
        return findFrom("<", from);
    };
    while (i < n) {
        const std::size_t lt = nextTag(i);
        if (lt > i) handler.Text(s.substr(i, lt - i));
        if (lt >= n) break;
        i = lt;
        // For a '<' that is the last character, the zero fits none of the tag branches, and the
        // '<' goes out as text.
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (next == '!' && s.compare(i, 4, "<!--") == 0) {  // a comment, also "<!-->" and "<!--->"
            std::size_t end = i + 4;
            if (s.compare(end, 1, ">") == 0) {
                i = end + 1;
            } else if (s.compare(end, 2, "->") == 0) {
                i = end + 2;
            } else {
                const std::size_t close = findFrom("--", end);
                std::size_t at = close;
                // The search moves on by one byte, not two, because the dashes may overlap: in
                // "--->" the first "--" is followed by another dash, and the closing "-->" begins
                // one byte later.
                while (at < n && s.compare(at, 3, "-->") != 0 && s.compare(at, 4, "--!>") != 0)
                    at = findFrom("--", at + 1);
                i = at >= n ? n : at + (s[at + 2] == '>' ? 3 : 4);
            }
        } else if (next == '!' || next == '?' || (next == '/' && i + 2 < n && !IsAsciiLetter(s[i + 2]))) {
            // A declaration (<!DOCTYPE ...>) or a bogus comment, up to the next '>'.
            const std::size_t end = findFrom(">", i + 2);
            // Only "<!" pieces reach the handler; one that begins with "<?", or "</>", is dropped
            // without a call.
            if (next == '!') handler.Declaration(s.substr(i + 2, end - i - 2));
            i = end >= n ? n : end + 1;
        } else if (IsAsciiLetter(next) || (next == '/' && i + 2 < n)) {
            MarkupTag tag;
            std::size_t j = i + 1;
            if (s[j] == '/') {
                tag.End = true;
                ++j;
            }
            const std::size_t nameAt = j;
            while (j < n && !IsHtmlSpace(s[j]) && s[j] != '/' && s[j] != '>') ++j;
            tag.Name = s.substr(nameAt, j - nameAt);
            // Attributes: name, optional "=" and a value, quoted or not.
            while (true) {
                while (j < n && (IsHtmlSpace(s[j]) || s[j] == '/')) ++j;
                if (j >= n || s[j] == '>') break;
                // The first character belongs to the name whatever it is, so "<a =x>" has an
                // attribute named "=x" and no value.
                const std::size_t attrAt = j++;
                while (j < n && !IsHtmlSpace(s[j]) && s[j] != '/' && s[j] != '>' && s[j] != '=') ++j;
                const std::string_view attrName = s.substr(attrAt, j - attrAt);
                while (j < n && IsHtmlSpace(s[j])) ++j;
                std::string_view value;
                if (j < n && s[j] == '=') {
                    ++j;
                    while (j < n && IsHtmlSpace(s[j])) ++j;
                    if (j < n && (s[j] == '"' || s[j] == '\'')) {
                        // Inside quotes a '>' does not end the tag. Without a closing quote the
                        // value takes the rest of the input.
                        const std::size_t close = std::min(s.find(s[j], j + 1), n);
                        value = s.substr(j + 1, close - j - 1);
                        j = close < n ? close + 1 : n;
                    } else {
                        // A '/' does not end an unquoted value, or an address written without
                        // quotes would be cut at its first slash.
                        const std::size_t valueAt = j;
                        while (j < n && !IsHtmlSpace(s[j]) && s[j] != '>') ++j;
                        value = s.substr(valueAt, j - valueAt);
                    }
                }
                // An end tag's attributes are read but not kept: they still have to be walked
                // over, since a quoted value may hold a '>'. The longest name kept, "http-equiv",
                // has ten characters, so a longer one needs no comparison.
                if (tag.End || attrName.size() > 10) continue;
                if (EqualsLowerAscii(attrName, "href")) {
                    // HasHref decides, not whether Href is empty, so an empty first href still
                    // wins over a later one.
                    if (!tag.HasHref) tag.Href = value;
                    tag.HasHref = true;
                } else if (EqualsLowerAscii(attrName, "charset")) {
                    if (tag.Charset.empty()) tag.Charset = value;
                } else if (EqualsLowerAscii(attrName, "http-equiv")) {
                    if (tag.HttpEquiv.empty()) tag.HttpEquiv = value;
                } else if (EqualsLowerAscii(attrName, "content")) {
                    if (tag.Content.empty()) tag.Content = value;
                }
            }
            i = j < n ? j + 1 : n;
            handler.Element(tag);
            // The skip stops in front of the end tag, not behind it, so the next round hands that
            // tag to the handler like any other.
            if (!tag.End) i = SkipRawText(s, i, tag.Name);
        } else {
            // Only the '<' itself goes out here, so "a < b" reaches the handler as three pieces of
            // text.
            handler.Text(s.substr(i, 1));  // a '<' that starts no tag
            ++i;
        }
    }
}

}  // namespace linkfold::bookmarks
