// The order of the two lists: categories and links sorted by UpName.
#pragma once

#include <cstdint>

namespace linkfold {

// Sorts CatTable slots 1..CatCount by UpName (CompareUpNames) in place, whole
// records. The sort is stable: records with equal keys keep their order.
// This order is the category list, the page and the category file.
void SortCategories();

// Fills EntView slots 1..ViewCount with copies of the live links of the
// category with that ID, sorted by UpName the same way; equal keys keep their
// EntTable order. Only the keys are sorted; each record is copied once.
// Each copy's Slot leads back to its EntTable record. An ID that no live link
// carries gives ViewCount 0.
void FillEntryView(std::int32_t catID);

}  // namespace linkfold
