// A bookmarks file in the format every major browser exports (the Netscape
// bookmark file: <DT><H3> folders and <DT><A HREF> links in nested <DL>
// lists), read into flat lists in file order. Texts are UTF-8 as the file has
// them, entities decoded, line breaks in titles made blanks.
#pragma once

#include <string>
#include <vector>

namespace linkfold::cli {

constexpr int OutsideAnyFolder = -1;

struct BookmarkFolder {
    std::string Title;
    int Parent = OutsideAnyFolder;  // index into BookmarkFile::Folders
};

struct BookmarkLink {
    std::string Title;
    std::string Href;      // as written, white space at both ends removed
    bool HasHref = false;  // <A> without HREF: a feed or a broken entry
    int Folder = OutsideAnyFolder;
};

struct BookmarkFile {
    std::string Title;                   // the <H1> above the lists, empty when none
    std::vector<BookmarkFolder> Folders;  // in file order; a parent before its sub-folders
    std::vector<BookmarkLink> Links;      // in file order
};

// Reads and parses the file at path. Throws CommandError when it cannot be
// read, is not text in UTF-8 (or in the character set it declares), or is
// not a bookmarks file: it has neither the bookmark file header
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a <DL> list of <DT> bookmarks.
BookmarkFile ReadBookmarkFile(const std::string& path);

// The same for bytes in memory; name stands for the file in messages.
BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name);

} // namespace linkfold::cli
