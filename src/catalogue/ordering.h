// The order of the two lists: categories and links sorted by UpName.
#pragma once

#include <cstdint>

namespace linkfold {

// Sorts CatTable slots 1..CatCount by UpName in place, moving whole records.
// Exchange sort: passes over the whole range until one pass exchanges
// nothing; a record moves only past a strictly smaller neighbour, so equal
// keys keep their order. This order is the category list, the page and the
// category file.
void SortCategories();

// Fills EntView slots 1..ViewCount with copies of the live links of the
// category with that ID, sorted by UpName the same way; equal keys keep their
// EntTable order. Each copy's Slot leads back to its EntTable record. An ID
// that no live link carries gives ViewCount 0.
void FillEntryView(std::int32_t catID);

} // namespace linkfold
