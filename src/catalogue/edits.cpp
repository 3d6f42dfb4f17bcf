#include "edits.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "tables.h"

namespace linkfold {

std::int32_t AppendCategory(std::string_view name)
{
    if (CatCount >= MaxCats) return -1;
    if (LastCatID == std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("No category ID is left above " + std::to_string(LastCatID));
    const std::int32_t slot = CatCount + 1;
    TCategory& category = CatTable[slot];
    // A fresh record: nothing of a category that used this slot before
    // (closed up after a deletion) may reach the file.
    category = TCategory{};
    category.ID = LastCatID + 1;
    SetCategoryName(category, name);
    category.NumEntries = 0;
    LastCatID = category.ID;
    CatCount = slot;
    return slot;
}

std::int32_t AppendEntry(std::int32_t categorySlot, std::string_view name, std::string_view url)
{
    if (categorySlot < 1 || categorySlot > CatCount)
        throw std::out_of_range("category slot " + std::to_string(categorySlot) + " is outside 1.." +
                                std::to_string(CatCount));
    if (EntCount >= MaxEnts) return -1;
    TCategory& category = CatTable[categorySlot];
    const std::int32_t slot = EntCount + 1;
    TEntry& entry = EntTable[slot];
    entry = TEntry{};
    entry.CatID = category.ID;
    SetEntryName(entry, name);
    entry.URL.Assign(url);
    entry.Slot = slot;
    entry.Deleted = false;
    EntCount = slot;
    std::int32_t counted = categorySlot;
    for (std::int32_t i = categorySlot + 1; i <= CatCount; ++i)
        if (CatTable[i].ID == category.ID) counted = i;
    ++CatTable[counted].NumEntries;
    return slot;
}

} // namespace linkfold
