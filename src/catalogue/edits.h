// The changes that commands make to the catalogue tables, shared by every
// front end: new, rename and delete of categories; new, edit and delete of
// links; a checked link's https address. Each keeps the tables' invariants,
// so a caller only shows the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables.h"

namespace linkfold {

// Appends a category without links in slot CatCount + 1 with ID LastCatID + 1
// (both counters move up). The name is cut to 50 bytes and its UpName derived.
// Returns the new slot, or -1 when CatTable is full; then nothing changes.
// When LastCatID is already the highest 32-bit value no ID is left to hand
// out: std::overflow_error, and nothing changes.
// The table is left unsorted: the caller sorts when it wants list order.
std::int32_t AppendCategory(std::string_view name);

// Gives the category in slot (1..CatCount) a new name, cut to 50 bytes, and
// its UpName; its ID stays, and so its links stay with it. A slot outside
// 1..CatCount throws std::out_of_range.
void RenameCategory(std::int32_t slot, std::string_view name);

// Removes the category in slot (1..CatCount): every later slot of CatTable
// moves down by one (whole records; slots above CatCount carry no meaning)
// and CatCount goes down by one. Every link of its ID is marked Deleted and
// keeps its slot until the program ends; a category that a data file gave
// the same ID lists those very links, so it is left counting none. Returns
// the removed category's ID. A slot outside 1..CatCount throws
// std::out_of_range.
std::int32_t DeleteCategory(std::int32_t slot);

// Appends a live link in EntTable slot EntCount + 1 under the category in
// categorySlot (1..CatCount): CatID := its ID, Slot := the new slot, and the
// links of that ID are counted afresh into the category that counts them
// (CountingCatSlot: the category itself unless a data file gave two
// categories one ID, counted the way the loader counts). The name is cut to
// 50 bytes, the address to 255. Returns the new slot, or -1 when EntTable is
// full (deleted links still hold their slots); then nothing changes. A
// categorySlot outside 1..CatCount throws std::out_of_range.
std::int32_t AppendEntry(std::int32_t categorySlot, std::string_view name, std::string_view url);

// Gives the link in EntTable slot (1..EntCount) a new name and address, cut
// to 50 and 255 bytes; its CatID, Slot and Deleted stay, so it stays in its
// category. A slot outside 1..EntCount throws std::out_of_range.
void EditEntry(std::int32_t slot, std::string_view name, std::string_view url);

// Deletes the link that EntView slot viewSlot (1..ViewCount) shows: its
// EntTable record is marked Deleted and keeps its slot, the category that
// counts its ID counts one link less, and ViewCount goes down by one until
// the view is filled again. A viewSlot outside 1..ViewCount throws
// std::out_of_range.
void DeleteShownEntry(std::int32_t viewSlot);

// Counts the live links of id afresh into CountingCatSlot(id); any other
// category with that ID counts none.
void CountLinksOf(std::int32_t id);

// Gives entry the address upgradedTo (UTF-8, as a check reports it) in the
// catalogue's bytes. Returns "" when it was written; otherwise why not, in
// words that follow the address: "it is longer than 255 bytes", or what its
// characters lack; then the entry is unchanged.
std::string StoreUpgradedAddress(TEntry& entry, std::string_view upgradedTo);

// The https address a check verified for the link in EntTable slot, written
// as an edit of its address would be, but only when that link is live and
// still holds checkedAddress (UTF-8), the address that was checked: the
// catalogue may have changed since the check began. Returns "" when it was
// written; otherwise why not: "it changed since the check", or what
// StoreUpgradedAddress says.
std::string UseCheckedUpgrade(std::int32_t slot, std::string_view checkedAddress, std::string_view upgradedTo);

// A web archive's copy of the link in EntTable slot (an http:// or https://
// address, UTF-8) in place of its address, as an edit would write it: in the
// form the link dialog keeps, an https address whole and an http one
// without its "http://", and only while the link still holds
// checkedAddress. Returns "" when it was written; otherwise why not: "it is
// no address a link can keep", or what UseCheckedUpgrade says.
std::string UseArchivedCopy(std::int32_t slot, std::string_view checkedAddress, std::string_view archivedUrl);

}  // namespace linkfold
