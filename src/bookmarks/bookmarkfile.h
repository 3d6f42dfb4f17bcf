// A bookmarks file in the format every major browser exports (the Netscape
// bookmark file: <DT><H3> folders and <DT><A HREF> links in nested <DL>
// lists): its text made UTF-8 and checked, and its folders and links.
// Reading costs time in proportion to the file's length alone, however its
// tags nest or how many attributes they carry.
#pragma once

#include <string>
#include <vector>

#include "bookmarkitems.h"
#include "bookmarkreader.h"

namespace linkfold::bookmarks {

// The text of a bookmarks file, UTF-8 whatever the file's character set.
struct BookmarkText {
    std::string Utf8;
    std::string Name;   // what stands for the file in messages
    std::string Title;  // the <H1> above the lists, empty when none
};

// The bytes of a file (name stands for it in messages) as bookmarks text,
// with one pass of the reader over that text to handler: a byte order mark
// (UTF-8, UTF-16 LE or BE) settles the character set, else the one the file
// declares is converted from (handler restarts after the conversion). Throws
// BookmarkFileError when the text is not UTF-8 (or not in the character set
// it declares or its byte order mark names), declares UTF-7, nests more than
// 1000 lists inside each other, or is not a bookmarks file: it has neither
// the bookmark file header (<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a <DL>
// list of <DT> bookmarks. Memory: the bytes, and the text while it is
// converted from them.
BookmarkText CheckBookmarkText(std::string bytes, const std::string& name, BookmarkHandler& handler,
                               bool linkTitles = true);

// Every folder and link of a file, kept in flat lists in file order.
struct BookmarkFile {
    std::string Title;                    // the <H1> above the lists, empty when none
    std::vector<BookmarkFolder> Folders;  // in file order; a parent before its sub-folders
    std::vector<BookmarkLink> Links;      // in file order
};

// Reads and parses the file at path ("-": standard input); throws
// BookmarkFileError as ReadBookmarkBytes and CheckBookmarkText do.
BookmarkFile ReadBookmarkFile(const std::string& path);

// The same for bytes in memory; name stands for the file in messages.
BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name);

}  // namespace linkfold::bookmarks
