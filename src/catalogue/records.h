// Byte layouts of the two record files: 56-byte categories, 312-byte entries.
#pragma once

#include <array>
#include <cstdint>

#include "datafiles.h"
#include "tables.h"

namespace linkfold {

using CategoryRecord = std::array<std::uint8_t, CategoryRecordSize>;
using EntryRecord = std::array<std::uint8_t, EntryRecordSize>;

// The ID (category) or CatID (entry) at the start of either kind of record.
std::int32_t RecordID(const std::uint8_t* record);

// Loading: a stored length above the text's capacity counts as the capacity;
// the character bytes behind the length are kept as they are.
void DecodeCategory(const CategoryRecord& in, TCategory& out);
void DecodeEntry(const EntryRecord& in, TEntry& out);

// Saving: the in-memory record byte for byte; an entry's spare byte is 0.
CategoryRecord EncodeCategory(const TCategory& category);
EntryRecord EncodeEntry(const TEntry& entry);

// Conversion: built from zero bytes, so only the significant bytes are copied.
CategoryRecord CleanCategory(const CategoryRecord& in);
EntryRecord CleanEntry(const EntryRecord& in);

}  // namespace linkfold
