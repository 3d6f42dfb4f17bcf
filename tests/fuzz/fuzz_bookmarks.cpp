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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnterScratchFolder();
    bookmarks::BookmarkFile file;
    try {
        file = bookmarks::ParseBookmarkFile(std::string(reinterpret_cast<const char*>(data), size), "fuzz.html");
    } catch (const bookmarks::BookmarkFileError&) {
        return 0;  // refused with a message: fine
    }
    for (const bookmarks::BookmarkLink& link : file.Links)
        if (link.Folder < bookmarks::OutsideAnyFolder || link.Folder >= int(file.Folders.size())) fuzz::Broken("link in no folder");
    for (std::size_t f = 0; f < file.Folders.size(); ++f)
        if (file.Folders[f].Parent >= int(f)) fuzz::Broken("a folder before its parent");

    ResetCatalogue();
    CountingBuffer sink;
    std::ostream err(&sink);
    const bookmarks::ImportOutcome outcome = bookmarks::ImportBookmarks(file, err);
    if (outcome.LinksAdded != EntCount) fuzz::Broken("added links miscounted");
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
