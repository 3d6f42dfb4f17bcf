/*
 * Holds the catalogue's global tables and counters, the byte order for texts and the lookups by
 * name and ID. Both lookups scan slots 1 to CatCount, so a category is found only once the counter
 * covers its slot.
 */
#include "tables.h"

namespace linkfold {

FixedTable<TCategory, MaxCats> CatTable;
FixedTable<TEntry, MaxEnts> EntTable;
FixedTable<TEntry, MaxEnts> EntView;

std::int32_t CatCount = 0;
std::int32_t EntCount = 0;
std::int32_t ViewCount = 0;
std::int32_t LastCatID = 0;
std::int32_t CatSelIndex = 0;

int CompareBytes(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Plain char may be signed; uncast, byte 0xE9 could sort before 'a' instead of after it.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void SetCategoryName(TCategory& category, std::string_view name)
{
    category.Name.Assign(name);
    // Built from the stored name, so a name cut to fit gives a key cut at the same place.
    MakeUpName(category.UpName, category.Name.View());
}

void SetEntryName(TEntry& entry, std::string_view name)
{
    entry.Name.Assign(name);
    MakeUpName(entry.UpName, entry.Name.View());
}

std::int32_t FindCatSlot(std::string_view name)
{
    std::int32_t result = -1;
    // No early exit, so with equal names in slots 2 and 5 the result is 5.
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].Name.View() == name) result = i;
    return result;
}

std::int32_t CountingCatSlot(std::int32_t id)
{
    std::int32_t result = 0;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) result = i;
    return result;
}

void ResetCatalogue()
{
    CatTable = {};
    EntTable = {};
    EntView = {};
    CatCount = EntCount = ViewCount = LastCatID = CatSelIndex = 0;
}

}  // namespace linkfold
