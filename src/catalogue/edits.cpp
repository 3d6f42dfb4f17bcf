#include "edits.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "asciicase.h"
#include "cataloguetext.h"
#include "linkaddress.h"

namespace linkfold {
namespace {

void RequireSlot(const char* what, std::int32_t slot, std::int32_t count)
{
    if (slot < 1 || slot > count)
        throw std::out_of_range(std::string(what) + " slot " + std::to_string(slot) + " is outside 1.." +
                                std::to_string(count));
}

}  // namespace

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

void RenameCategory(std::int32_t slot, std::string_view name)
{
    RequireSlot("category", slot, CatCount);
    SetCategoryName(CatTable[slot], name);
}

std::int32_t DeleteCategory(std::int32_t slot)
{
    RequireSlot("category", slot, CatCount);
    const std::int32_t id = CatTable[slot].ID;
    for (std::int32_t j = slot; j <= MaxCats - 1; ++j) CatTable[j] = CatTable[j + 1];
    --CatCount;
    // Every slot: one above EntCount holds no link, and New clears the mark
    // when it takes the slot.
    for (std::int32_t i = 1; i <= MaxEnts; ++i)
        if (EntTable[i].CatID == id) EntTable[i].Deleted = true;
    CountLinksOf(id);
    return id;
}

std::int32_t AppendEntry(std::int32_t categorySlot, std::string_view name, std::string_view url)
{
    RequireSlot("category", categorySlot, CatCount);
    if (EntCount >= MaxEnts) return -1;
    const std::int32_t id = CatTable[categorySlot].ID;
    const std::int32_t slot = EntCount + 1;
    TEntry& entry = EntTable[slot];
    entry = TEntry{};
    entry.CatID = id;
    SetEntryName(entry, name);
    entry.URL.Assign(url);
    entry.Slot = slot;
    entry.Deleted = false;
    EntCount = slot;
    CountLinksOf(id);
    return slot;
}

void EditEntry(std::int32_t slot, std::string_view name, std::string_view url)
{
    RequireSlot("link", slot, EntCount);
    TEntry& entry = EntTable[slot];
    SetEntryName(entry, name);
    entry.URL.Assign(url);
}

void DeleteShownEntry(std::int32_t viewSlot)
{
    RequireSlot("shown link", viewSlot, ViewCount);
    TEntry& entry = EntTable[EntView[viewSlot].Slot];
    entry.Deleted = true;
    --ViewCount;  // until the view is filled again
    CountLinksOf(entry.CatID);
}

// Categories that share an ID each list all its links, so only one of them,
// the last, may count them. Sorting the list can move another one behind
// it, so the count is made afresh rather than moved by one.
void CountLinksOf(std::int32_t id)
{
    std::int32_t live = 0;
    for (std::int32_t e = 1; e <= EntCount; ++e)
        if (EntTable[e].CatID == id && !EntTable[e].Deleted) ++live;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) CatTable[i].NumEntries = 0;
    if (const std::int32_t counting = CountingCatSlot(id)) CatTable[counting].NumEntries = live;
}

std::string StoreUpgradedAddress(TEntry& entry, std::string_view upgradedTo)
{
    const ConvertedText stored = Utf8ToCatalogue(upgradedTo);
    if (!stored.Ok) return stored.Problem;
    if (stored.Text.size() > static_cast<std::size_t>(URLCapacity))
        return "it is longer than " + std::to_string(URLCapacity) + " bytes";
    entry.URL.Assign(stored.Text);
    return "";
}

std::string UseArchivedCopy(std::int32_t slot, std::string_view checkedAddress, std::string_view archivedUrl)
{
    // "http://https://..." would come to open another address than it names.
    std::string_view typed = archivedUrl;
    const bool http = StartsWithLowerAscii(typed, "http://");
    if (http) typed.remove_prefix(7);
    const TypedAddress address = ReadTypedAddress(typed);
    if ((!http && !KeepsItsScheme(typed)) || (http && KeepsItsScheme(typed)) || address.Verdict != AddressVerdict::Kept)
        return "it is no address a link can keep";
    return UseCheckedUpgrade(slot, checkedAddress, address.Stored);
}

std::string UseCheckedUpgrade(std::int32_t slot, std::string_view checkedAddress, std::string_view upgradedTo)
{
    if (slot < 1 || slot > EntCount) return "it changed since the check";
    TEntry& entry = EntTable[slot];
    if (entry.Deleted || CatalogueToUtf8(entry.URL.View()) != checkedAddress) return "it changed since the check";
    return StoreUpgradedAddress(entry, upgradedTo);
}

}  // namespace linkfold
