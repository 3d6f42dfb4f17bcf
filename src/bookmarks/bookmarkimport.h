// Adding the links of a bookmarks file to the catalogue in memory.
#pragma once

#include <iosfwd>

#include "bookmarkfile.h"

namespace linkfold::bookmarks {

struct ImportOutcome {
    int LinksAdded = 0;
    int CategoriesCreated = 0;
    int CategoriesAddedTo = 0;  // new ones included
    int LinksLeftOut = 0;       // skipped, refused, or without room
    int Duplicates = 0;         // already in their category before the import
};

// Adds the links of file to the tables, reporting on err, one plain line
// each, every link that is skipped, refused or cut and every folder that
// gives no category. The folders become categories this way:
// - a folder that directly holds web links becomes a category named after
//   it, and the links of all its sub-folders are folded into it;
// - a folder without web links of its own only passes its sub-folders on;
// - links outside any folder go to a category named after the file's title
//   (its <H1>), or "Bookmarks" when it has none;
// - a category whose name the catalogue already holds takes the links (the
//   last such category, as a lookup by name finds it), and a link that was
//   already there with the same name and address is not added again.
// Only "http://" and "https://" addresses are taken: an https address with
// its scheme as written, an http address without its scheme (the page puts
// "http://" in front of it); names are cut to 50 bytes and addresses, a
// kept scheme included, to 255, never inside a character (one Windows-1252
// lacks is stored as a reference of several bytes); text holding a control
// character is refused, never replaced. Nothing goes beyond MaxCats
// categories or MaxEnts links. The tables are left unsorted.
ImportOutcome ImportBookmarks(const BookmarkFile& file, std::ostream& err);

} // namespace linkfold::bookmarks
