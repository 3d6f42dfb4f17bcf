// A page's markup split the way browsers split it into tags, text,
// declarations and comments, in one pass. Only the few attributes the
// bookmarks reader looks at are kept, so a tag costs time in proportion to
// its length and nothing else, however many attributes it holds; nothing is
// nested or kept beyond what the handler keeps.
#pragma once

#include <string_view>

namespace linkfold::bookmarks {

// A start or end tag. Values are raw: character references not yet decoded.
// Of each attribute the first one counts, as in browsers.
struct MarkupTag {
    std::string_view Name;  // as written
    bool End = false;
    bool HasHref = false;
    std::string_view Href, Charset, HttpEquiv, Content;
};

// Takes the pieces in the order they stand. Comments are dropped, and so is
// the content of elements that browsers read as plain text (script, style,
// title, ...): nothing in it is taken for a tag.
class MarkupHandler {
public:
    virtual void Text(std::string_view text) = 0;
    // What stands between "<!" and ">" (DOCTYPE ...); comments are not.
    virtual void Declaration(std::string_view text) = 0;
    virtual void Element(const MarkupTag& tag) = 0;

protected:
    ~MarkupHandler() = default;
};

void TokenizeMarkup(std::string_view markup, MarkupHandler& handler);

}  // namespace linkfold::bookmarks
