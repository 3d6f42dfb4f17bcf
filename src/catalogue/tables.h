// The catalogue in memory: fixed global tables of categories and link entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "fixedtable.h"
#include "shortstring.h"

namespace linkfold {

constexpr int MaxCats = 20;
constexpr int MaxEnts = 400;
constexpr int NameCapacity = 50;
constexpr int URLCapacity = 255;

using NameText = ShortString<NameCapacity>;
using URLText = ShortString<URLCapacity>;

struct TCategory {
    std::int32_t ID = 0;
    NameText Name;
    std::int32_t NumEntries = 0;  // live entries whose CatID is ID
    NameText UpName;              // upper-case key of Name
    std::uint8_t FileSpare = 0;   // last byte of the record as read, written back as is
};

struct TEntry {
    std::int32_t CatID = 0;
    NameText Name;
    URLText URL;            // address without its scheme
    std::int32_t Slot = 0;  // own slot in EntTable; copies in EntView lead back through it
    bool Deleted = false;
    NameText UpName;
};

extern FixedTable<TCategory, MaxCats> CatTable;
extern FixedTable<TEntry, MaxEnts> EntTable;
extern FixedTable<TEntry, MaxEnts> EntView;  // sorted copies of the shown category's links

extern std::int32_t CatCount;
extern std::int32_t EntCount;
extern std::int32_t ViewCount;
extern std::int32_t LastCatID;
extern std::int32_t CatSelIndex;

// Name and UpName always change together.
void SetCategoryName(TCategory& category, std::string_view name);
void SetEntryName(TEntry& entry, std::string_view name);

// Slot (1..CatCount) of the last category whose Name equals name exactly, or -1.
std::int32_t FindCatSlot(std::string_view name);

// Slot (1..CatCount) of the category that counts the links of id in its
// NumEntries: the last one with that ID; 0 when none has it. Only a data file
// gives two categories one ID; each of them lists the links, one counts them.
std::int32_t CountingCatSlot(std::int32_t id);

// Empties every table and counter, as a fresh start of the program does.
void ResetCatalogue();

}  // namespace linkfold
