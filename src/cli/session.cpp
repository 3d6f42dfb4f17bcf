#include "session.h"

#include <ostream>

#include "catalogue/datafiles.h"
#include "catalogue/ordering.h"
#include "clierror.h"

namespace linkfold::cli {

void LoadCatalogue()
{
    LoadCategories({});
    SortCategories();
    LoadEntries();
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
