#include "bookmarkexport.h"

#include <string_view>

namespace linkfold::bookmarks {
namespace {

// Text and attribute values: the characters that would end or break them.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string BookmarkFileText(const std::vector<ReadableCategory>& categories)
{
    std::string text =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- Written by linkfold-cli from a Linkfold catalogue. -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    for (const ReadableCategory& category : categories) {
        text += "    <DT><H3>" + Escaped(category.Name) + "</H3>\n";
        text += "    <DL><p>\n";
        for (const ReadableLink& link : category.Links)
            text += "        <DT><A HREF=\"" + Escaped(link.Url) + "\">" + Escaped(link.Name) +
                    "</A>\n";
        text += "    </DL><p>\n";
    }
    text += "</DL><p>\n";
    return text;
}

} // namespace linkfold::bookmarks
