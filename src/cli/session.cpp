#include "session.h"

#include <ostream>
#include <string>

#include "catalogue/datafiles.h"
#include "catalogue/ordering.h"
#include "clierror.h"

namespace linkfold::cli {

DataFolderLock LockDataFolder()
{
    try {
        return DataFolderLock::Acquire();
    } catch (const FolderBusy& busy) {
        throw CommandError(std::string(busy.what()) +
                           " Nothing was changed; try again once that window is closed or that command has ended.");
    }
}

void LoadCatalogue()
{
    const LoadReport categories = LoadCategories({});
    SortCategories();
    const LoadReport entries = LoadEntries();
    // When an interrupted save could not be finished, both reports carry
    // the same reason; it is said once.
    if (!categories.Unreadable.empty()) throw CommandError(categories.Unreadable);
    if (!entries.Unreadable.empty()) throw CommandError(entries.Unreadable);
}

void WarnIfNotLoadedWhole(std::ostream& err)
{
    if (CatalogueLoadedWhole()) return;
    err << "Warning: the catalogue was not read whole (" << LoadShortfall()
        << "); working with what was read.\n";
}

void RequireLoadedWhole()
{
    if (CatalogueLoadedWhole()) return;
    throw CommandError("The catalogue was not read whole (" + LoadShortfall() +
                       "), so saving it would lose what was not read. Nothing was changed.");
}

void SaveInListOrder()
{
    SortCategories();
    SaveCatalogue();
}

} // namespace linkfold::cli
