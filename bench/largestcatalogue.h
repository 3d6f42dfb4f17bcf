// The largest catalogue the tables hold, for the window benchmarks: 20
// categories and 400 links, every name 50 characters and every address 255.
// The first category in name order holds 381 links stored in reverse name
// order (the most work a list refill can meet); the other 19 hold one each.
#pragma once

#include <cstdio>
#include <string>

#include "catalogue/tables.h"
#include "settings/colors.h"

namespace linkfold::bench {

constexpr int LargeCategoryLinks = MaxEnts - (MaxCats - 1);
constexpr int LargeCategoryID = 1;

inline std::string Filled(std::string text, int size)
{
    text.resize(size, 'x');
    return text;
}

inline void FillLargestCatalogue()
{
    ResetCatalogue();
    SetColorDefaults();
    for (int id = 1; id <= MaxCats; ++id) {
        TCategory& category = CatTable[++CatCount];
        category.ID = id;
        char name[16];
        std::snprintf(name, sizeof name, "Category %02d ", id);
        SetCategoryName(category, Filled(name, NameCapacity));
        LastCatID = id;
    }
    for (int m = 1; m <= MaxEnts; ++m) {
        TEntry& entry = EntTable[++EntCount];
        // Links 1..381 belong to category 1, named from "Link 381" down to "Link 001".
        const bool large = m <= LargeCategoryLinks;
        entry.CatID = large ? LargeCategoryID : m - LargeCategoryLinks + 1;
        char name[16];
        std::snprintf(name, sizeof name, "Link %03d ", large ? LargeCategoryLinks + 1 - m : 1);
        SetEntryName(entry, Filled(name, NameCapacity));
        entry.URL.Assign(Filled("www.example.com/" + std::to_string(m) + "/", URLCapacity));
        entry.Slot = m;
        ++CatTable[entry.CatID].NumEntries;
    }
}

} // namespace linkfold::bench
