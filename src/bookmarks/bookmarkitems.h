// What a bookmarks file holds, as its reader hands it on: folders and links,
// and the error for a file that cannot be read as one.
#pragma once

#include <stdexcept>
#include <string>

namespace linkfold::bookmarks {

// A file that cannot be read as bookmarks; the message says why, naming it.
class BookmarkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int OutsideAnyFolder = -1;

// Texts are UTF-8 as the file has them, character references decoded, line
// breaks in titles made blanks.
struct BookmarkFolder {
    std::string Title;
    int Parent = OutsideAnyFolder;  // the number of the folder it stands in
};

struct BookmarkLink {
    std::string Title;
    std::string Href;      // as written, white space at both ends removed
    bool HasHref = false;  // <A> without HREF: a feed or a broken entry
    int Folder = OutsideAnyFolder;
};

}  // namespace linkfold::bookmarks
