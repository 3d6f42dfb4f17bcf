// The largest catalogues the tables hold: 20 categories and 400 links, every
// name 50 characters and every address 255. For the page the links are spread
// evenly; for the window (FillLargestCatalogue) the first category in name
// order holds 381 links stored in reverse name order (the most work a list
// refill can meet) and the other 19 hold one each.
#pragma once

#include <cstdint>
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

// All 20 categories, names of 50 characters, no links yet.
inline void FillCategories()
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
}

// Appends link m (1..400) to category catID: name of 50 characters, address of 255.
inline void AddLink(int m, std::int32_t catID, int nameNumber)
{
    TEntry& entry = EntTable[++EntCount];
    entry.CatID = catID;
    char name[16];
    std::snprintf(name, sizeof name, "Link %03d ", nameNumber);
    SetEntryName(entry, Filled(name, NameCapacity));
    entry.URL.Assign(Filled("www.example.com/" + std::to_string(m) + "/", URLCapacity));
    entry.Slot = m;
    ++CatTable[catID].NumEntries;
}

// The page's largest catalogue: 20 categories of 20 links each.
inline void FillEvenCatalogue()
{
    FillCategories();
    for (int m = 1; m <= MaxEnts; ++m) AddLink(m, (m - 1) % MaxCats + 1, m);
}

inline void FillLargestCatalogue()
{
    FillCategories();
    for (int m = 1; m <= MaxEnts; ++m) {
        // Links 1..381 belong to category 1, named from "Link 381" down to "Link 001".
        const bool large = m <= LargeCategoryLinks;
        AddLink(m, large ? LargeCategoryID : m - LargeCategoryLinks + 1, large ? LargeCategoryLinks + 1 - m : 1);
    }
}

}  // namespace linkfold::bench
