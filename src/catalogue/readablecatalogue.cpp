/*
 * Turns the category and link tables into UTF-8 text for readers, walking the categories in table
 * order and gathering each one's live link slots first. Asking for name order refills the shared
 * EntView and ViewCount for every category, so a view the caller had filled is lost.
 */
#include "readablecatalogue.h"

#include "cataloguetext.h"
#include "linkaddress.h"
#include "ordering.h"
#include "tables.h"

namespace linkfold {
namespace {

// The EntTable slots of the category's live links in the order asked for.
std::vector<std::int32_t> LinkSlots(std::int32_t catID, LinkOrder order)
{
    std::vector<std::int32_t> slots;
    if (order == LinkOrder::ByName) {
        FillEntryView(catID);
        // Slot leads from the sorted copy back to EntTable, so both orders return the same kind of
        // number.
        for (std::int32_t i = 1; i <= ViewCount; ++i) slots.push_back(EntView[i].Slot);
    } else {
        for (std::int32_t i = 1; i <= EntCount; ++i)
            if (EntTable[i].CatID == catID && !EntTable[i].Deleted) slots.push_back(i);
    }
    return slots;
}

}  // namespace

std::vector<ReadableCategory> ReadableCatalogue(LinkOrder order)
{
    std::vector<ReadableCategory> categories;
    categories.reserve(std::size_t(CatCount));
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const TCategory& category = CatTable[i];
        ReadableCategory readable{CatalogueToUtf8(category.Name.View()), {}};
        for (const std::int32_t slot : LinkSlots(category.ID, order)) {
            const TEntry& entry = EntTable[slot];
            // AddressToOpen gets the stored bytes because it decodes them itself; decoded text
            // would be decoded twice.
            readable.Links.push_back({CatalogueToUtf8(entry.Name.View()), CatalogueToUtf8(entry.URL.View()),
                                      AddressToOpen(entry.URL.View()), slot});
        }
        categories.push_back(std::move(readable));
    }
    return categories;
}

}  // namespace linkfold
