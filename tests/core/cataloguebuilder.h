// Catalogues built in memory for tests and test tools, as a load or New
// would leave them. Plain C++: no test framework needed.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/tables.h"

namespace linkfold::test {

// Appends a category without links to CatTable, as a load or New does.
inline void AddCategory(std::int32_t id, std::string_view name)
{
    TCategory& c = CatTable[++CatCount];
    c = TCategory{};
    c.ID = id;
    SetCategoryName(c, name);
    if (id > LastCatID) LastCatID = id;
}

// Appends a live link and counts it into the last category with its ID.
inline void AddEntry(std::int32_t catId, std::string_view name, std::string_view url)
{
    TEntry& e = EntTable[++EntCount];
    e = TEntry{};
    e.CatID = catId;
    SetEntryName(e, name);
    e.URL.Assign(url);
    e.Slot = EntCount;
    if (const std::int32_t slot = CountingCatSlot(catId)) ++CatTable[slot].NumEntries;
}

}  // namespace linkfold::test
