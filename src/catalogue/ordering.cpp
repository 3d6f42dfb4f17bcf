/*
 * Both lists are sorted through small keys that pair a name with its slot, so whole records are
 * copied only once the order is known. Categories are rewritten in their own table, while the
 * links of one category are copied into the shared EntView and ViewCount, replacing the previous
 * view.
 */
#include "ordering.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "namekeys.h"
#include "tables.h"

namespace linkfold {
namespace {

// A record's sort key and the slot it came from.
struct SortKey {
    // Views the table's own text, so records must stay put until sorting ends.
    std::string_view upName;
    std::int32_t slot;
};

// Orders keys by name; equal names keep their order (a stable sort).
template <std::size_t N>
void SortKeys(std::array<SortKey, N>& keys, std::int32_t count)
{
    std::stable_sort(keys.begin(), keys.begin() + count,
                     [](const SortKey& a, const SortKey& b) { return CompareUpNames(a.upName, b.upName) < 0; });
}

}  // namespace

void SortCategories()
{
    std::array<SortKey, MaxCats> keys;
    for (std::int32_t i = 1; i <= CatCount; ++i) keys[i - 1] = {CatTable[i].UpName.View(), i};
    SortKeys(keys, CatCount);

    bool moved = false;
    // Names B, A in slots 1, 2 give key slots 2, 1, which counts as moved.
    for (std::int32_t i = 1; i <= CatCount; ++i) moved = moved || keys[i - 1].slot != i;
    if (!moved) return;
    std::array<TCategory, MaxCats> sorted;
    // Goes through a second array because writing straight into CatTable would overwrite records
    // still to be copied.
    for (std::int32_t i = 1; i <= CatCount; ++i) sorted[i - 1] = CatTable[keys[i - 1].slot];
    for (std::int32_t i = 1; i <= CatCount; ++i) CatTable[i] = sorted[i - 1];
}

void FillEntryView(std::int32_t catID)
{
    for (int i = 1; i <= MaxEnts; ++i) EntView[i].Name.Clear();
    std::array<SortKey, MaxEnts> keys;
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        const TEntry& entry = EntTable[i];
        if (entry.CatID != catID || entry.Deleted) continue;
        keys[count++] = {entry.UpName.View(), i};
    }
    SortKeys(keys, count);
    for (std::int32_t v = 1; v <= count; ++v) EntView[v] = EntTable[keys[v - 1].slot];
    ViewCount = count;
}

}  // namespace linkfold
