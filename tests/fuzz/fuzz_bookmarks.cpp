// Arbitrary bytes as a bookmarks file: reading it and adding its links to a
// catalogue must never crash, must leave the tables keeping every rule, and
// what is then saved must load back the same.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "bookmarks/bookmarkfile.h"
#include "bookmarks/bookmarkimport.h"
#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/tables.h"
#include "core/savedcatalogue.h"
#include "fuzzsupport.h"

using namespace linkfold;

namespace {

// Messages are only counted, never kept.
class CountingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnterScratchFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bookmarks::BookmarkFile file;
    try {
        file = bookmarks::ParseBookmarkFile(bytes, "fuzz.html");
    } catch (const bookmarks::BookmarkFileError&) {
        return 0;  // refused with a message: fine
    }
    for (const bookmarks::BookmarkLink& link : file.Links)
        if (link.Folder < bookmarks::OutsideAnyFolder || link.Folder >= int(file.Folders.size()))
            fuzz::Broken("link in no folder");
    for (std::size_t f = 0; f < file.Folders.size(); ++f)
        if (file.Folders[f].Parent >= int(f)) fuzz::Broken("a folder before its parent");

    // The import reads the same bytes in its own two passes.
    const bookmarks::PreparedImport prepared = bookmarks::PreparedImport::FromBytes(bytes, "fuzz.html");
    ResetCatalogue();
    CountingBuffer sink;
    std::ostream err(&sink);
    const bookmarks::ImportOutcome outcome =
        bookmarks::ImportBookmarks(prepared, err, [](std::string_view text) { return std::string(text); });
    if (outcome.LinksAdded != EntCount) fuzz::Broken("added links miscounted");
    if (outcome.LinksAdded + outcome.LinksLeftOut + outcome.Duplicates != int(file.Links.size()))
        fuzz::Broken("a link neither added, left out nor found there already");
    if (const std::string broken = CheckInvariants(); !broken.empty()) fuzz::Broken("after the import: " + broken);
    const std::string before = test::CatalogueText();
    SaveCatalogue();
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    if (!CatalogueLoadedWhole()) fuzz::Broken("the saved catalogue does not load whole");
    if (const std::string broken = CheckInvariants(); !broken.empty()) fuzz::Broken("after the reload: " + broken);
    if (test::CatalogueText() != before) fuzz::Broken("save and reload changed the catalogue");
    return 0;
}
