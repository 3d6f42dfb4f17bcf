// import-bookmarks FILE: the links of a browser's bookmarks file into the catalogue.
#include <ostream>

#include "bookmarks/bookmarkimport.h"
#include "clierror.h"
#include "commands.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using bookmarks::ImportOutcome;
using bookmarks::PreparedImport;

const char* Links(int n) { return n == 1 ? " link" : " links"; }
const char* Was(int n) { return n == 1 ? " was" : " were"; }

void WriteSummary(std::ostream& err, const ImportOutcome& outcome)
{
    if (outcome.LinksAdded == 0) {
        err << "No links were added; the catalogue was not changed.\n";
    } else {
        err << "Added " << outcome.LinksAdded << Links(outcome.LinksAdded) << " to " << outcome.CategoriesAddedTo
            << (outcome.CategoriesAddedTo == 1 ? " category" : " categories") << " (" << outcome.CategoriesCreated
            << " of them new).\n";
    }
    if (outcome.FoldersFolded > 0)
        err << outcome.FoldersFolded << (outcome.FoldersFolded == 1 ? " folder" : " folders")
            << Was(outcome.FoldersFolded) << " folded into the category of a folder above (see the messages above).\n";
    if (outcome.Duplicates > 0)
        err << outcome.Duplicates << Links(outcome.Duplicates) << Was(outcome.Duplicates)
            << " already in the catalogue and not added again.\n";
    if (outcome.LinksLeftOut > 0)
        err << outcome.LinksLeftOut << Links(outcome.LinksLeftOut) << Was(outcome.LinksLeftOut)
            << " left out (see the messages above).\n";
}

PreparedImport ReadFile(const std::string& path)
{
    try {
        return PreparedImport::FromFile(path);
    } catch (const bookmarks::BookmarkFileError& error) {
        throw CommandError(error.what());
    }
}

}  // namespace

// Everything it says goes to standard error: an import has no result to
// print but the catalogue it saves.
int RunImportBookmarks(const Invocation& invocation, std::ostream&, std::ostream& err)
{
    // The file first: a file that is no bookmarks file changes nothing, and
    // a slow writer of a FIFO or standard input keeps no lock waiting.
    const PreparedImport file = ReadFile(invocation.file);
    // One writer at a time: held from before the load until after the save,
    // so no other writer's save falls between them and is lost.
    const DataFolderLock lock = LockDataFolder();
    WarnOfAnotherUsersRecovery(err);
    LoadCatalogue();
    RequireLoadedWhole();
    const ImportOutcome outcome = bookmarks::ImportBookmarks(file, err, Printable);
    if (outcome.LinksAdded > 0) SaveInListOrder();
    WriteSummary(err, outcome);
    return outcome.LinksLeftOut > 0 ? ExitDoneInPart : ExitOk;
}

}  // namespace linkfold::cli
