/*
 * Feeds markup to TokenizeMarkup and compares the callbacks it makes. Recorder implements the
 * handler and turns each callback into one string in order of arrival, so a case checks the pieces
 * and their order together. Comments and processing instructions leave no piece, and attribute
 * values arrive with their character references undecoded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/markuptokenizer.h"

namespace linkfold::bookmarks {
namespace {

// Every piece the tokenizer hands on, as one line each.
class Recorder : public MarkupHandler {
public:
    std::vector<std::string> Pieces;

    void Text(std::string_view text) override { Pieces.push_back("text " + std::string(text)); }
    void Declaration(std::string_view text) override { Pieces.push_back("declaration " + std::string(text)); }
    void Element(const MarkupTag& tag) override
    {
        std::string piece = (tag.End ? "end " : "tag ") + std::string(tag.Name);
        // HasHref decides here, so an href with an empty value is still recorded; the other
        // attributes show only when they hold something.
        if (tag.HasHref) piece += " href=" + std::string(tag.Href);
        if (!tag.Charset.empty()) piece += " charset=" + std::string(tag.Charset);
        if (!tag.HttpEquiv.empty()) piece += " http-equiv=" + std::string(tag.HttpEquiv);
        if (!tag.Content.empty()) piece += " content=" + std::string(tag.Content);
        Pieces.push_back(piece);
    }
};

TEST(MarkupTokenizer, SplitsMarkupAsBrowsersDo)
{
    struct Case {
        const char* markup;
        std::vector<std::string> pieces;
    };
    // A "<" that opens no tag comes as a text piece of its own, so "x < y <3 <" gives six pieces.
    // Of two href attributes the first counts.
    const Case cases[] = {
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1><DT><A HREF=\"a&amp;b\" ADD_DATE=1 href='second'>T</A>",
         {"declaration DOCTYPE NETSCAPE-Bookmark-file-1", "tag DT", "tag A href=a&amp;b", "text T", "end A"}},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=x\"><META CHARSET = 'utf-8' />",
         {"tag meta http-equiv=Content-Type content=text/html; charset=x", "tag META charset=utf-8"}},
        {"a<!-- <A HREF=x> -->b<!-->c<?php x ?>d</ >e", {"text a", "text b", "text c", "text d", "text e"}},
        {"<script><a href=x></a></SCRIPT >after", {"tag script", "end SCRIPT", "text after"}},
        {"x < y <3 <", {"text x ", "text <", "text  y ", "text <", "text 3 ", "text <"}},
        {"<a href=\"cut off", {"tag a href=cut off"}},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        TokenizeMarkup(c.markup, recorder);
        EXPECT_EQ(recorder.Pieces, c.pieces) << c.markup;
    }
}

}  // namespace
}  // namespace linkfold::bookmarks
