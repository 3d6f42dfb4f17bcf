// The catalogue between runs: "category.dat" and "entry.dat" (fixed-size
// records, no header), the "Debug.txt" listing, and the conversion copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace linkfold {

inline constexpr const char* CategoryFile = "category.dat";
inline constexpr const char* EntryFile = "entry.dat";
inline constexpr const char* DebugFile = "Debug.txt";
inline constexpr const char* CategoryCopyFile = "categoryx.dat";
inline constexpr const char* EntryCopyFile = "entryx.dat";

constexpr int CategoryRecordSize = 56;
constexpr int EntryRecordSize = 312;

// Records a loader found in its file but had no slot for.
struct LoadOverflow {
    int RecordsLeftOut = 0;
    explicit operator bool() const { return RecordsLeftOut > 0; }
};

// Empties CatTable and the counters, then reads "category.dat". notify runs
// once, before the first record, when the file holds at least one whole record.
// A missing file or one shorter than a record loads nothing and is no error.
// Records beyond MaxCats are not stored; their number is returned.
LoadOverflow LoadCategories(const std::function<void()>& notify);

// Empties EntTable, then reads "entry.dat", counting every entry into the
// NumEntries of the last category with its CatID. Records beyond MaxEnts are
// not stored; their number is returned.
LoadOverflow LoadEntries();

// True when both files were read to their end with every record stored, so a
// save would write back everything they held. False after a failed or
// cut-off load, and before any load.
bool CatalogueLoadedWhole();
// What a save would drop, in words for the user; empty when loaded whole.
std::string LoadShortfall();

// The highest category ID the last load found (0 when none is above 0): IDs
// above it were handed out in this run.
std::int32_t HighestLoadedCategoryID();

// "Debug.txt": one line per category, then one per entry (deleted ones too).
void WriteDebugListing();

// Rewrites both data files from the tables, live entries only. Crash-safe:
// the new contents go to temporary files that are flushed to disk and then
// renamed over the originals; any failure leaves both originals as they were.
void SaveCatalogue();

// Copies "category.dat" to "categoryx.dat" and "entry.dat" to "entryx.dat"
// record by record, rebuilding each record from zero bytes. Works on the files
// alone; the tables are not touched.
void ConvertDataFiles();

} // namespace linkfold
