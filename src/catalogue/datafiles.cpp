#include "datafiles.h"

#include <fcntl.h>
#include <unistd.h>

#include "catalogueerror.h"
#include "fileio.h"
#include "records.h"
#include "tables.h"

namespace linkfold {
namespace {

// What the last load of one file achieved, for the question before a save.
struct LoadState {
    bool Attempted = false;
    bool Completed = false;  // read to its end without a failure
    bool Fragment = false;   // bytes behind the last whole record
    int LeftOut = 0;         // whole records with no slot
    bool Whole() const { return Attempted && Completed && !Fragment && LeftOut == 0; }
};

LoadState CategoryLoad;
std::int32_t LoadedLastCatID = 0;
LoadState EntryLoad;

// Calls onRecord for every whole record of the file, in order. Like the
// loaders, a file shorter than one record holds none, and a trailing fragment
// fails with the end-of-file error once the whole records are through.
template <std::size_t Size, class OnFirst, class OnRecord>
void ReadRecords(const std::string& path, LoadState& state, OnFirst onFirst, OnRecord onRecord)
{
    File file = File::OpenExisting(path);
    const long long size = file.Size();
    state.Fragment = size % static_cast<long long>(Size) != 0;
    if (size >= static_cast<long long>(Size)) {
        onFirst();
        std::array<std::uint8_t, Size> record;
        for (long long at = 0; at < size; at += static_cast<long long>(Size)) {
            file.ReadExactly(record.data(), record.size());
            onRecord(record);
        }
    }
    file.Close();
}

// The last slot of CatTable with that ID, or 0.
std::int32_t CategorySlotOfID(std::int32_t id)
{
    std::int32_t found = 0;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) found = i;
    return found;
}

std::string Describe(const LoadState& state, const char* file)
{
    if (!state.Attempted) return std::string(file) + " was not read";
    if (!state.Completed) return std::string(file) + " could not be read to its end";
    if (state.LeftOut > 0)
        return std::string(file) + " holds " + std::to_string(state.LeftOut) +
               (state.LeftOut == 1 ? " record" : " records") + " that did not fit";
    if (state.Fragment) return std::string(file) + " ends in an incomplete record";
    return {};
}

void WriteRecordFile(const std::string& path, const std::basic_string<std::uint8_t>& bytes)
{
    File file = File::Create(path);
    file.Write(bytes.data(), bytes.size());
    file.Flush();
    file.Close();
}

// The conversion copy of one file: the input is opened before the output is
// created, so a missing input creates nothing.
template <std::size_t Size, class Clean>
void CopyRecords(const char* from, const char* to, Clean clean)
{
    File in = File::OpenExisting(from);
    File out = File::Create(to);
    const long long size = in.Size();
    std::array<std::uint8_t, Size> record;
    if (size >= static_cast<long long>(Size))
        for (long long at = 0; at < size; at += static_cast<long long>(Size)) {
            in.ReadExactly(record.data(), record.size());
            const auto copy = clean(record);
            out.Write(copy.data(), copy.size());
        }
    in.Close();
    out.Close();
}

// Makes the renames themselves durable; a failure here loses nothing.
void SyncWorkingDirectory() noexcept
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

LoadOverflow LoadCategories(const std::function<void()>& notify)
{
    LastCatID = 0;
    CatCount = 0;
    EntCount = 0;
    for (int i = 1; i <= MaxCats; ++i) CatTable[i] = TCategory{};
    CategoryLoad = LoadState{};
    CategoryLoad.Attempted = true;
    EntryLoad = LoadState{};  // a new load of the whole catalogue begins

    LoadedLastCatID = 0;
    LoadOverflow overflow;
    if (!FileExists(CategoryFile)) {
        CategoryLoad.Completed = true;
        return overflow;
    }
    ReadRecords<CategoryRecordSize>(
        CategoryFile, CategoryLoad, [&] { if (notify) notify(); },
        [&](const CategoryRecord& record) {
            if (CatCount == MaxCats) {
                ++overflow.RecordsLeftOut;
                return;
            }
            TCategory& category = CatTable[CatCount + 1];
            DecodeCategory(record, category);
            ++CatCount;
            if (category.ID > LastCatID) LastCatID = category.ID;
            LoadedLastCatID = LastCatID;
        });
    CategoryLoad.LeftOut = overflow.RecordsLeftOut;
    CategoryLoad.Completed = true;
    return overflow;
}

LoadOverflow LoadEntries()
{
    for (int i = 1; i <= MaxEnts; ++i) EntTable[i] = TEntry{};
    EntCount = 0;
    EntryLoad = LoadState{};
    EntryLoad.Attempted = true;

    LoadOverflow overflow;
    if (!FileExists(EntryFile)) {
        EntryLoad.Completed = true;
        return overflow;
    }
    ReadRecords<EntryRecordSize>(
        EntryFile, EntryLoad, [] {},
        [&](const EntryRecord& record) {
            if (EntCount == MaxEnts) {
                ++overflow.RecordsLeftOut;
                return;
            }
            TEntry& entry = EntTable[EntCount + 1];
            DecodeEntry(record, entry);
            if (const std::int32_t slot = CategorySlotOfID(entry.CatID)) ++CatTable[slot].NumEntries;
            ++EntCount;
            entry.Slot = EntCount;
            entry.Deleted = false;
        });
    EntryLoad.LeftOut = overflow.RecordsLeftOut;
    EntryLoad.Completed = true;
    return overflow;
}

std::int32_t HighestLoadedCategoryID() { return LoadedLastCatID; }

bool CatalogueLoadedWhole() { return CategoryLoad.Whole() && EntryLoad.Whole(); }

std::string LoadShortfall()
{
    std::string text;
    for (const std::string& part : {Describe(CategoryLoad, CategoryFile), Describe(EntryLoad, EntryFile)}) {
        if (part.empty()) continue;
        if (!text.empty()) text += "; ";
        text += part;
    }
    return text;
}

void WriteDebugListing()
{
    std::string text;
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        text += CatTable[i].Name.View();
        text += " - " + std::to_string(CatTable[i].ID) + "\r\n";
    }
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        text += EntTable[i].Name.View();
        text += " - " + std::to_string(EntTable[i].CatID) + "\r\n";
    }
    File file = File::Create(DebugFile);
    file.Write(text);
    file.Close();
}

void SaveCatalogue()
{
    const std::string categoryNew = std::string(CategoryFile) + ".new";
    const std::string entryNew = std::string(EntryFile) + ".new";
    const std::string categoryOld = std::string(CategoryFile) + ".old";

    std::basic_string<std::uint8_t> categories;
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const CategoryRecord record = EncodeCategory(CatTable[i]);
        categories.append(record.begin(), record.end());
    }
    std::basic_string<std::uint8_t> entries;
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        if (EntTable[i].Deleted) continue;
        const EntryRecord record = EncodeEntry(EntTable[i]);
        entries.append(record.begin(), record.end());
    }

    // Both new files complete on disk before either original is touched.
    try {
        WriteRecordFile(categoryNew, categories);
        WriteRecordFile(entryNew, entries);
    } catch (...) {
        DiscardFile(categoryNew);
        DiscardFile(entryNew);
        throw;
    }

    // The old category file stays reachable until both renames are through,
    // so a failed second rename can put it back.
    const bool categoryExisted = FileExists(CategoryFile);
    try {
        DiscardFile(categoryOld);
        if (categoryExisted) LinkFile(CategoryFile, categoryOld);
        RenameFile(categoryNew, CategoryFile);
    } catch (...) {
        DiscardFile(categoryNew);
        DiscardFile(entryNew);
        DiscardFile(categoryOld);
        throw;
    }
    try {
        RenameFile(entryNew, EntryFile);
    } catch (const CatalogueError& failure) {
        DiscardFile(entryNew);
        try {
            if (categoryExisted)
                RenameFile(categoryOld, CategoryFile);
            else
                RemoveFile(CategoryFile);
        } catch (const CatalogueError& undo) {
            throw CatalogueError(std::string(failure.what()) + "; putting back " + CategoryFile +
                                 " failed too (" + undo.what() + "), its old contents are in " +
                                 categoryOld);
        }
        throw;
    }
    DiscardFile(categoryOld);
    SyncWorkingDirectory();
}

void ConvertDataFiles()
{
    CopyRecords<CategoryRecordSize>(CategoryFile, CategoryCopyFile, CleanCategory);
    CopyRecords<EntryRecordSize>(EntryFile, EntryCopyFile, CleanEntry);
}

} // namespace linkfold
