/*
 * Turns a list of categories into the text of one HTML bookmarks file. Folder planning comes first
 * and works on the names, giving each category a place with a title and perhaps a parent. The
 * places are then turned round into lists of children, and a recursive walk down from the
 * parentless ones appends the text. Categories, places and child lists share one index throughout.
 */
#include "bookmarkexport.h"

#include <string_view>

#include "catalogue/htmlescape.h"
#include "folderplan.h"
#include "webaddress/addressforms.h"

namespace linkfold::bookmarks {
namespace {

// One category's folder at depth (1 for the outermost), then the folders
// placed inside it, in the categories' order.
void AppendFolder(std::string& text, const std::vector<ReadableCategory>& categories,
                  const std::vector<FolderPlace>& places, const std::vector<std::vector<std::size_t>>& inside,
                  std::size_t index, std::size_t depth)
{
    // Four spaces a level: at depth 2 the folder's tags stand 8 spaces in and its links 12.
    const std::string indent(4 * depth, ' ');
    text += indent + "<DT><H3>" + HtmlEscaped(places[index].Title) + "</H3>\n";
    text += indent + "<DL><p>\n";
    for (const ReadableLink& link : categories[index].Links)
        text += indent + "    <DT><A HREF=\"" + HtmlEscaped(webaddress::WithAsciiHost(link.Url)) + "\">" +
                HtmlEscaped(link.Name) + "</A>\n";
    for (const std::size_t child : inside[index]) AppendFolder(text, categories, places, inside, child, depth + 1);
    text += indent + "</DL><p>\n";
}

}  // namespace

std::string BookmarkFileText(const std::vector<ReadableCategory>& categories)
{
    std::vector<std::string> names;
    names.reserve(categories.size());
    for (const ReadableCategory& category : categories) names.push_back(category.Name);
    std::vector<FolderPlace> places = PlanFolders(names);
    std::vector<bool> withLinks;
    withLinks.reserve(categories.size());
    for (const ReadableCategory& category : categories) withLinks.push_back(!category.Links.empty());
    KeepNamesThroughImport(places, names, withLinks);
    // The children of each place, by index; going up through the places keeps them in category
    // order. If places 1 and 3 have parent 0, inside[0] is {1, 3}.
    std::vector<std::vector<std::size_t>> inside(categories.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i].Parent != NoParent) inside[places[i].Parent].push_back(i);

    std::string text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<!-- Written by linkfold-cli from a Linkfold catalogue. -->\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<TITLE>Bookmarks</TITLE>\n"
                       "<H1>Bookmarks</H1>\n"
                       "<DL><p>\n";
    // Only parentless places start a walk, since a nested one is written by its parent's call and
    // would otherwise appear twice.
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (places[i].Parent == NoParent) AppendFolder(text, categories, places, inside, i, 1);
    text += "</DL><p>\n";
    return text;
}

}  // namespace linkfold::bookmarks
