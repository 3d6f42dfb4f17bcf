// import-bookmarks FILE: the links of a browser's bookmarks file into the catalogue.
#include <ostream>

#include "bookmarks/bookmarkfile.h"
#include "bookmarks/bookmarkimport.h"
#include "clierror.h"
#include "commands.h"
#include "session.h"

namespace linkfold::cli {
namespace {

using bookmarks::BookmarkFile;
using bookmarks::ImportOutcome;

const char* Links(int n) { return n == 1 ? " link" : " links"; }

void WriteSummary(std::ostream& out, const ImportOutcome& outcome)
{
    if (outcome.LinksAdded == 0) {
        out << "No links were added; the catalogue was not changed.\n";
    } else {
        out << "Added " << outcome.LinksAdded << Links(outcome.LinksAdded) << " to "
            << outcome.CategoriesAddedTo << (outcome.CategoriesAddedTo == 1 ? " category" : " categories")
            << " (" << outcome.CategoriesCreated << " of them new).\n";
    }
    if (outcome.Duplicates > 0)
        out << outcome.Duplicates << Links(outcome.Duplicates)
            << (outcome.Duplicates == 1 ? " was" : " were")
            << " already in the catalogue and not added again.\n";
    if (outcome.LinksLeftOut > 0)
        out << outcome.LinksLeftOut << Links(outcome.LinksLeftOut)
            << (outcome.LinksLeftOut == 1 ? " was" : " were")
            << " left out (see the messages on standard error).\n";
}

BookmarkFile ReadFile(const std::string& path)
{
    try {
        return bookmarks::ReadBookmarkFile(path);
    } catch (const bookmarks::BookmarkFileError& error) {
        throw CommandError(error.what());
    }
}

} // namespace

int RunImportBookmarks(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    // The file first: a file that is no bookmarks file changes nothing.
    const BookmarkFile file = ReadFile(invocation.file);
    // One writer at a time: held from before the load until after the save,
    // so no other writer's save falls between them and is lost.
    const DataFolderLock lock = LockDataFolder();
    LoadCatalogue();
    RequireLoadedWhole();
    const ImportOutcome outcome = bookmarks::ImportBookmarks(file, err);
    if (outcome.LinksAdded > 0) SaveInListOrder();
    WriteSummary(out, outcome);
    return ExitOk;
}

} // namespace linkfold::cli
