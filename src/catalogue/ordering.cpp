#include "ordering.h"

#include <utility>

#include "tables.h"

namespace linkfold {
namespace {

template <class Table>
void ExchangeSortByUpName(Table& table, std::int32_t count)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::int32_t i = 1; i <= count - 1; ++i) {
            if (TextLess(table[i + 1].UpName, table[i].UpName)) {
                std::swap(table[i], table[i + 1]);
                exchanged = true;
            }
        }
    }
}

} // namespace

void SortCategories() { ExchangeSortByUpName(CatTable, CatCount); }

void FillEntryView(std::int32_t catID)
{
    for (int i = 1; i <= MaxEnts; ++i) EntView[i].Name.Clear();
    ViewCount = 0;
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        const TEntry& entry = EntTable[i];
        if (entry.CatID != catID || entry.Deleted) continue;
        EntView[++ViewCount] = entry;
    }
    ExchangeSortByUpName(EntView, ViewCount);
}

} // namespace linkfold
