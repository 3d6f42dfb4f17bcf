#include "session.h"

#include <ostream>
#include <string>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/ordering.h"
#include "catalogue/recovery.h"
#include "clierror.h"

namespace linkfold::cli {

std::string InDataFolder(const std::string& message)
{
    const std::string where = " (in the data folder " + WorkingFolderName() + ")";
    if (!message.empty() && message.back() == '.') return message.substr(0, message.size() - 1) + where + ".";
    return message + where;
}

namespace {

// The folder's lock for a writer; a lock that cannot be taken names its folder itself.
DataFolderLock TakeLock()
{
    try {
        return DataFolderLock::Acquire();
    } catch (const FolderBusy&) {
        throw;
    } catch (const CatalogueError& error) {
        throw CommandError(std::string(error.what()) + ". Nothing was changed.");
    }
}

// A window's unsaved work waits to be offered back: a change made now
// would keep it from ever being restored. Another user's file is no work of
// this user's (WarnOfAnotherUsersRecovery names it).
void RefuseOverUnsavedWork()
{
    if (RecoveryPresent() && !RecoveryOfAnotherUser())
        throw CommandError("The catalogue in " + WorkingFolderName() +
                           " has unsaved changes of a Linkfold window that did not close properly, kept in " +
                           WorkingFolderName() + "/" + RecoveryFile +
                           ". Open Linkfold on that folder to restore or discard them, then try again. "
                           "Nothing was changed.");
}

// What step gives; a folder busy or out of reach is said as a command that
// changes nothing says it.
template <class Step>
auto AsCommandError(Step step)
{
    try {
        return step();
    } catch (const FolderBusy& busy) {
        // Names the folder itself.
        throw CommandError(std::string(busy.what()) +
                           " Nothing was changed; try again once that window is closed or that command has ended.");
    } catch (const CatalogueError& error) {
        throw CommandError(InDataFolder(error.what()));
    }
}

}  // namespace

DataFolderLock LockDataFolder()
{
    return AsCommandError([] {
        DataFolderLock lock = TakeLock();
        RefuseOverUnsavedWork();
        return lock;
    });
}

void RequireNoOtherWriter()
{
    AsCommandError([] {
        bool busy = false;
        try {
            busy = DataFolderBeingWritten();
        } catch (const CatalogueError& error) {
            throw CommandError(std::string(error.what()) + ". Nothing was changed.");
        }
        if (busy) throw FolderBusy(WorkingFolderName());
        RefuseOverUnsavedWork();
    });
}

void WarnOfAnotherUsersRecovery(std::ostream& err)
{
    if (const std::optional<OtherUser> owner = RecoveryOfAnotherUser())
        err << "Warning: " << WorkingFolderName() << "/" << RecoveryFile << " belongs to another user (" << owner->Name
            << "): it is no record of your unsaved changes, and was left as it is.\n";
}

void LoadCatalogue()
{
    const LoadReport categories = LoadCategories({});
    SortCategories();
    const LoadReport entries = LoadEntries();
    // When an interrupted save could not be finished, both reports carry
    // the same reason; it is said once.
    if (!categories.Unreadable.empty()) throw CommandError(InDataFolder(categories.Unreadable));
    if (!entries.Unreadable.empty()) throw CommandError(InDataFolder(entries.Unreadable));
}

void WarnIfNotLoadedWhole(std::ostream& err)
{
    if (CatalogueLoadedWhole()) return;
    err << "Warning: the catalogue in " << WorkingFolderName() << " was not read whole (" << LoadShortfall()
        << "); working with what was read.\n";
}

void RequireLoadedWhole()
{
    if (CatalogueLoadedWhole()) return;
    throw CommandError("The catalogue in " + WorkingFolderName() + " was not read whole (" + LoadShortfall() +
                       "), so saving it would lose what was not read. Nothing was changed.");
}

void SaveInListOrder()
{
    SortCategories();
    try {
        SaveCatalogue();
    } catch (const CatalogueError& error) {
        throw CommandError(InDataFolder(error.what()));
    }
}

}  // namespace linkfold::cli
