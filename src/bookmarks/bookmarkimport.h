// Adding the links of a bookmarks file to the catalogue in memory.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "bookmarkfile.h"
#include "importsurvey.h"

namespace linkfold::bookmarks {

struct ImportOutcome {
    int LinksAdded = 0;
    int CategoriesCreated = 0;
    int CategoriesAddedTo = 0;  // new ones included
    int LinksLeftOut = 0;       // skipped, refused, or without room
    int Duplicates = 0;         // already in their category before the import
    int FoldersFolded = 0;      // folders with links of their own that got no category of their own
};

// A bookmarks file read, checked and surveyed for an import (the first of
// its two passes), before anything in the catalogue changes.
class PreparedImport {
public:
    // The file at path ("-": standard input, which is read to its end).
    // Throws BookmarkFileError when it cannot be read or is no bookmarks file.
    static PreparedImport FromFile(const std::string& path);
    // Bytes in memory; name stands for the file in messages.
    static PreparedImport FromBytes(std::string bytes, const std::string& name);

    const BookmarkText& Text() const { return text_; }
    const ImportSurvey& Survey() const { return survey_; }

private:
    PreparedImport() = default;
    BookmarkText text_;
    ImportSurvey survey_;
};

// How a text from the file (a title, an address, a path of folders) is put
// in a message: the commands make it safe for a terminal.
using ShownText = std::string (*)(std::string_view);

// Adds the links of file to the tables and reports on err, one line each,
// links that are skipped, refused or cut and folders that give no category
// of their own: the first ten of each kind by name, the rest in one line
// per kind at the end. The folders become categories as CategoryPlan says:
// every folder with web links of its own is a category of its own while
// room remains; the links outside any folder go to a category named after
// the file's title (its <H1>), or "Bookmarks" when it has none. A category
// whose name the catalogue already holds takes the links (the last such
// category, as a lookup by name finds it), and a link that was already there
// with the same name and address is not added again.
// Only "http://" and "https://" addresses are taken: an https address with
// its scheme as written, an http address without its scheme (the page puts
// "http://" in front of it); names are cut to 50 bytes and addresses, a
// kept scheme included, to 255, never inside a character (one Windows-1252
// lacks is stored as a reference of several bytes); text holding a control
// character is refused, never replaced. Nothing goes beyond MaxCats
// categories or MaxEnts links. The tables are left unsorted.
ImportOutcome ImportBookmarks(const PreparedImport& file, std::ostream& err, ShownText shown);

}  // namespace linkfold::bookmarks
