// The catalogue between runs: "category.dat" and "entry.dat" (fixed-size
// records, no header), the "Debug.txt" listing, and the conversion copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datafolder.h"

namespace linkfold {

constexpr int CategoryRecordSize = 56;
constexpr int EntryRecordSize = 312;

// What a loader could not take from its file. The loaders only read, and
// never stop at a problem: they take what they can and say what they left.
struct LoadReport {
    int RecordsLeftOut = 0;       // whole records with no slot
    long long FragmentBytes = 0;  // bytes behind the last whole record
    // Why the file could not be read (it could not be opened, is no regular
    // file, or failed part-way); empty when it was. A save leaves such a
    // file as it is.
    std::string Unreadable;
    explicit operator bool() const { return RecordsLeftOut > 0 || FragmentBytes > 0 || !Unreadable.empty(); }
};

// Finishes an interrupted save first, then empties CatTable and the counters
// and reads "category.dat". notify runs once, before the first record, when
// the file holds at least one whole record. A missing file loads nothing and
// is no error. Records beyond MaxCats are not stored, but their IDs count
// toward LastCatID.
LoadReport LoadCategories(const std::function<void()>& notify);

// Empties EntTable, then reads "entry.dat", counting every entry into the
// NumEntries of the last category with its CatID. Records beyond MaxEnts are
// not stored. LastCatID rises to the highest CatID of the file, so a new
// category never takes over links whose category is gone.
LoadReport LoadEntries();

// The user's words for what a load left out of file; empty when nothing.
std::string DescribeLoad(const char* file, const LoadReport& report);

// True when both files were read to their end with every record stored, so a
// save would write back everything they held. False after a load that left
// something out, and before any load.
bool CatalogueLoadedWhole();
// What a save would drop, in words for the user; empty when loaded whole.
std::string LoadShortfall();

// Forgets what the last load found, as before any load: the tables now hold
// a catalogue built in memory, and a save writes both files.
void ForgetLoad();

// The highest category ID the last load found (0 when none is above 0): IDs
// above it were handed out in this run.
std::int32_t HighestLoadedCategoryID();

// "Debug.txt": one line per category, then one per entry (deleted ones too).
void WriteDebugListing();

// Rewrites both data files from the tables, live entries only, through the
// crash-safe replacement of both files together (safewrite.h), under the
// folder's lock. A file that the last load could not read is left as it is.
void SaveCatalogue();

// Copies "category.dat" to "categoryx.dat" and "entry.dat" to "entryx.dat"
// record by record, rebuilding each record from zero bytes. Works on the files
// alone; the tables are not touched. The copies are written together the
// crash-safe way; what a failure leaves is what was copied before it.
void ConvertDataFiles();

}  // namespace linkfold
