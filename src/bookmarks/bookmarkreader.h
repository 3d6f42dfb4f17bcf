// Folders and links from the markup of a bookmarks file (the Netscape
// bookmark file: <DT><H3> folders and <DT><A HREF> links in nested <DL>
// lists), in file order.
#pragma once

#include <string>
#include <string_view>

#include "bookmarkfile.h"

namespace linkfold::bookmarks {

// What one pass over the markup found.
struct BookmarkMarkup {
    BookmarkFile File;
    bool SawBookmarkList = false;    // an <A> or <H3> inside a <DL>
    bool HasBookmarkHeader = false;  // <!DOCTYPE NETSCAPE-Bookmark-file-1> before anything else
    std::string DeclaredCharset;     // of the first <meta> that names one, lower case
};

// Lists nested more than 1000 deep throw BookmarkFileError; name stands for
// the file in its message.
BookmarkMarkup ReadBookmarkMarkup(std::string_view markup, const std::string& name);

} // namespace linkfold::bookmarks
