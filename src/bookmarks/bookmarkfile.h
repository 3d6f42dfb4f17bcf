// A bookmarks file in the format every major browser exports (the Netscape
// bookmark file: <DT><H3> folders and <DT><A HREF> links in nested <DL>
// lists), read into flat lists in file order. Texts are UTF-8 as the file has
// them, character references decoded, line breaks in titles made blanks.
// The file is read in one pass that keeps only what is listed here: its time
// grows with its length alone and its memory with what it holds, however its
// tags nest or how many attributes they carry.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace linkfold::bookmarks {

// A file that cannot be read as bookmarks; the message says why, naming it.
class BookmarkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// Reads and parses the file at path. Throws BookmarkFileError when it cannot be
// read, is not text in UTF-8 (or in the character set it declares), declares
// UTF-7, nests more than 1000 lists inside each other, or is not a bookmarks
// file: it has neither the bookmark file header
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a <DL> list of <DT> bookmarks.
BookmarkFile ReadBookmarkFile(const std::string& path);

// The same for bytes in memory; name stands for the file in messages.
BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name);

} // namespace linkfold::bookmarks
