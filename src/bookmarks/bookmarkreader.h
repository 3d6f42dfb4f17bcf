// Folders and links from the markup of a bookmarks file (the Netscape
// bookmark file: <DT><H3> folders and <DT><A HREF> links in nested <DL>
// lists), handed on one by one in file order. The reader keeps nothing but
// the lists open at the moment, so what a pass costs in memory is what its
// handler keeps.
#pragma once

#include <string>
#include <string_view>

#include "bookmarkitems.h"

namespace linkfold::bookmarks {

// Takes what the reader finds, in file order. Folders are numbered from 0 in
// the order of their headings; a link's Folder and a folder's Parent are such
// numbers.
class BookmarkHandler {
public:
    // A folder, once its heading has been read.
    virtual void FolderFound(int number, const BookmarkFolder& folder) = 0;
    // No link or folder can stand in the folder any more: its list closed,
    // or its heading was followed by something other than its list.
    virtual void FolderEnded(int number) { (void)number; }
    // A link, once its title has been read.
    virtual void LinkFound(const BookmarkLink& link) = 0;
    // Forget everything: the file is read once more from its start (as text
    // converted from the character set it declares).
    virtual void Restart() {}

protected:
    ~BookmarkHandler() = default;
};

// What a pass over the markup found besides folders and links.
struct BookmarkMarkup {
    std::string Title;               // the <H1> above the lists, empty when none
    bool SawBookmarkList = false;    // an <A> or <H3> inside a <DL>
    bool HasBookmarkHeader = false;  // <!DOCTYPE NETSCAPE-Bookmark-file-1> before anything else
    std::string DeclaredCharset;     // of the first <meta> that names one, lower case
};

// One pass over markup. Without linkTitles, links come without their titles
// (a pass that only sorts links by their addresses skips that work). Lists
// nested more than 1000 deep throw BookmarkFileError; name stands for the
// file in its message.
BookmarkMarkup ReadBookmarkMarkup(std::string_view markup, const std::string& name, BookmarkHandler& handler,
                                  bool linkTitles = true);

}  // namespace linkfold::bookmarks
