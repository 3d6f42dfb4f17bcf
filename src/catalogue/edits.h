// Additions to the catalogue tables, shared by every front end.
#pragma once

#include <cstdint>
#include <string_view>

namespace linkfold {

// Appends a category without links in slot CatCount + 1 with ID LastCatID + 1
// (both counters move up). The name is cut to 50 bytes and its UpName derived.
// Returns the new slot, or -1 when CatTable is full; then nothing changes.
// When LastCatID is already the highest 32-bit value no ID is left to hand
// out: std::overflow_error, and nothing changes.
// The table is left unsorted: the caller sorts when it wants list order.
std::int32_t AppendCategory(std::string_view name);

// Appends a live link in EntTable slot EntCount + 1 under the category in
// categorySlot (1..CatCount): CatID := its ID, Slot := the new slot, and
// NumEntries goes up by one in the last slot holding that ID, which is the
// category itself unless a data file gave two categories one ID (the loader
// counts links the same way). The name is cut to 50 bytes, the
// address to 255. Returns the new slot, or -1 when EntTable is full (deleted
// links still hold their slots); then nothing changes. A categorySlot outside
// 1..CatCount throws std::out_of_range.
std::int32_t AppendEntry(std::int32_t categorySlot, std::string_view name, std::string_view url);

} // namespace linkfold
