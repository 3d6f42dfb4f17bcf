#include "datafiles.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "catalogueerror.h"
#include "fileio.h"
#include "records.h"
#include "safewrite.h"
#include "tables.h"

namespace linkfold {
namespace {

// What the last load of one file achieved, for the question before a save.
struct LoadState {
    bool Attempted = false;
    LoadReport Report;
    bool Whole() const { return Attempted && !Report; }
    // A save may replace the file: it was read, or there was none. Before
    // any load (a catalogue built in memory) the save writes both.
    bool MayReplace() const { return !Attempted || Report.Unreadable.empty(); }
};

LoadState CategoryLoad;
LoadState EntryLoad;
std::int32_t LoadedLastCatID = 0;

// Whole records are read this many at a time, so a load costs what the disk
// costs, whatever the record count.
constexpr std::size_t RecordsPerBlock = 4096;

// False for a missing file (nothing to load); throws for a name that is there
// but leads nowhere a file can be read from.
bool DataFileThere(const char* path)
{
    struct stat info;
    if (::lstat(path, &info) != 0) {
        if (errno == ENOENT) return false;
        throw CatalogueError(std::string("Cannot open ") + path + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode) && ::stat(path, &info) != 0 && errno == ENOENT)
        throw CatalogueError(std::string("Cannot open ") + path +
                             ": it is a symbolic link to a file that does not exist");
    return true;
}

// Calls onRecord with every whole record of the file, in order, and notes the
// bytes of a trailing fragment. onFirst runs before the first record when the
// file holds one.
template <std::size_t Size, class OnFirst, class OnRecord>
void ReadRecords(File file, LoadReport& report, OnFirst onFirst, OnRecord onRecord)
{
    if (file.Size() >= static_cast<long long>(Size)) onFirst();
    std::vector<std::uint8_t> buffer(Size * RecordsPerBlock);
    std::size_t filled = 0;
    for (;;) {
        const std::size_t got = file.ReadSome(buffer.data() + filled, buffer.size() - filled);
        filled += got;
        const std::size_t whole = filled - filled % Size;
        for (std::size_t at = 0; at < whole; at += Size) onRecord(buffer.data() + at);
        std::memmove(buffer.data(), buffer.data() + whole, filled - whole);
        filled -= whole;
        if (got == 0) break;
    }
    report.FragmentBytes = static_cast<long long>(filled);
    file.Close();
}

// Loads one data file into state; a file that cannot be read is noted, not raised.
template <std::size_t Size, class OnFirst, class OnRecord>
void LoadFile(const char* path, LoadState& state, OnFirst onFirst, OnRecord onRecord)
{
    state = LoadState{};
    state.Attempted = true;
    try {
        if (DataFileThere(path)) ReadRecords<Size>(File::OpenForReading(path), state.Report, onFirst, onRecord);
    } catch (const CatalogueError& failure) {
        state.Report.Unreadable = failure.what();
    }
}

// The last slot of CatTable with that ID, or 0.
std::int32_t CategorySlotOfID(std::int32_t id)
{
    std::int32_t found = 0;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) found = i;
    return found;
}

std::string Records(long long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string Describe(const LoadState& state, const char* file)
{
    if (!state.Attempted) return std::string(file) + " was not read";
    const LoadReport& report = state.Report;
    if (!report.Unreadable.empty()) return std::string(file) + " could not be read and stays as it is";
    std::string text;
    if (report.RecordsLeftOut > 0) text = std::string(file) + " holds " + Records(report.RecordsLeftOut) + " that did not fit";
    if (report.FragmentBytes > 0) {
        text += text.empty() ? std::string(file) + " ends" : " and ends";
        text += " in an incomplete record";
    }
    return text;
}

std::basic_string<std::uint8_t> CategoryBytes()
{
    std::basic_string<std::uint8_t> bytes;
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const CategoryRecord record = EncodeCategory(CatTable[i]);
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

std::basic_string<std::uint8_t> EntryBytes()
{
    std::basic_string<std::uint8_t> bytes;
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        if (EntTable[i].Deleted) continue;
        const EntryRecord record = EncodeEntry(EntTable[i]);
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

std::string_view AsText(const std::basic_string<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The conversion copy of one file, rebuilt record by record from zero bytes.
struct Copy {
    bool Opened = false;
    std::string Bytes;  // what was copied before a failure
    std::optional<CatalogueError> Failure;
};

template <std::size_t Size, class Clean>
Copy CopyRecords(const char* from, Clean clean)
{
    Copy copy;
    try {
        File file = File::OpenForReading(from);
        copy.Opened = true;
        LoadReport report;
        ReadRecords<Size>(std::move(file), report, [] {}, [&](const std::uint8_t* bytes) {
            std::array<std::uint8_t, Size> record;
            std::memcpy(record.data(), bytes, Size);
            const auto cleaned = clean(record);
            copy.Bytes.append(reinterpret_cast<const char*>(cleaned.data()), cleaned.size());
        });
        if (report.FragmentBytes > 0)
            copy.Failure.emplace(std::string("Cannot read ") + from + ": Read beyond end of file");
    } catch (const CatalogueError& error) {
        copy.Failure.emplace(error);
    }
    return copy;
}

} // namespace

LoadReport LoadCategories(const std::function<void()>& notify)
{
    LastCatID = 0;
    CatCount = 0;
    EntCount = 0;
    for (int i = 1; i <= MaxCats; ++i) CatTable[i] = TCategory{};
    EntryLoad = LoadState{};  // a new load of the whole catalogue begins
    LoadedLastCatID = 0;

    try {
        FinishInterruptedSave();
    } catch (const CatalogueError& failure) {
        // The files may be half way through a save: read neither, replace neither.
        CategoryLoad = LoadState{true, LoadReport{0, 0, failure.what()}};
        EntryLoad = CategoryLoad;
        return CategoryLoad.Report;
    }

    LoadFile<CategoryRecordSize>(
        CategoryFile, CategoryLoad, [&] { if (notify) notify(); },
        [&](const std::uint8_t* bytes) {
            const std::int32_t id = RecordID(bytes);
            if (id > LastCatID) LastCatID = id;
            if (CatCount == MaxCats) {
                ++CategoryLoad.Report.RecordsLeftOut;
                return;
            }
            CategoryRecord record;
            std::memcpy(record.data(), bytes, record.size());
            DecodeCategory(record, CatTable[CatCount + 1]);
            ++CatCount;
        });
    LoadedLastCatID = LastCatID;
    return CategoryLoad.Report;
}

LoadReport LoadEntries()
{
    for (int i = 1; i <= MaxEnts; ++i) EntTable[i] = TEntry{};
    EntCount = 0;
    if (EntryLoad.Attempted && !EntryLoad.Report.Unreadable.empty()) return EntryLoad.Report;

    LoadFile<EntryRecordSize>(EntryFile, EntryLoad, [] {}, [&](const std::uint8_t* bytes) {
        const std::int32_t catID = RecordID(bytes);
        if (catID > LastCatID) LastCatID = catID;
        if (EntCount == MaxEnts) {
            ++EntryLoad.Report.RecordsLeftOut;
            return;
        }
        EntryRecord record;
        std::memcpy(record.data(), bytes, record.size());
        TEntry& entry = EntTable[EntCount + 1];
        DecodeEntry(record, entry);
        if (const std::int32_t slot = CategorySlotOfID(entry.CatID)) ++CatTable[slot].NumEntries;
        ++EntCount;
        entry.Slot = EntCount;
        entry.Deleted = false;
    });
    LoadedLastCatID = LastCatID;
    return EntryLoad.Report;
}

std::string DescribeLoad(const char* file, const LoadReport& report)
{
    const bool categories = std::strcmp(file, CategoryFile) == 0;
    std::string quoted(1, '"');
    quoted.append(file).push_back('"');
    std::string text;
    if (!report.Unreadable.empty()) {
        text.append(report.Unreadable);
        text.append(". It was not loaded, and saving leaves it as it is.");
    }
    if (report.RecordsLeftOut > 0) {
        text.append(quoted).append(" holds more ").append(categories ? "categories" : "links");
        text.append(" than the ").append(std::to_string(categories ? MaxCats : MaxEnts));
        text.append(" the catalogue can keep: ").append(Records(report.RecordsLeftOut));
        text.append(report.RecordsLeftOut == 1 ? " was left out." : " were left out.");
    }
    if (report.FragmentBytes > 0) {
        if (!text.empty()) text.push_back(' ');
        text.append(quoted).append(" ends in an incomplete record (").append(std::to_string(report.FragmentBytes));
        text.append(report.FragmentBytes == 1 ? " byte" : " bytes").append("), which was left out.");
    }
    return text;
}

void ForgetLoad()
{
    CategoryLoad = LoadState{};
    EntryLoad = LoadState{};
    LoadedLastCatID = 0;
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
    WriteFileWhole(DebugFile, text);
}

void SaveCatalogue()
{
    const std::basic_string<std::uint8_t> categories = CategoryBytes();
    const std::basic_string<std::uint8_t> entries = EntryBytes();
    std::vector<NewFileContents> files;
    if (CategoryLoad.MayReplace()) files.push_back({CategoryFile, AsText(categories)});
    if (EntryLoad.MayReplace()) files.push_back({EntryFile, AsText(entries)});
    if (!files.empty()) ReplaceFilesTogether(files);
}

void ConvertDataFiles()
{
    FinishInterruptedSave();
    // A file that cannot be opened ends the copy before its output is made;
    // a failure after that keeps the copy of the whole records before it.
    const Copy categories = CopyRecords<CategoryRecordSize>(CategoryFile, CleanCategory);
    if (!categories.Opened) throw *categories.Failure;
    if (categories.Failure) {
        ReplaceFilesTogether({{CategoryCopyFile, categories.Bytes}});
        throw *categories.Failure;
    }
    const Copy entries = CopyRecords<EntryRecordSize>(EntryFile, CleanEntry);
    if (!entries.Opened) {
        ReplaceFilesTogether({{CategoryCopyFile, categories.Bytes}});
        throw *entries.Failure;
    }
    ReplaceFilesTogether({{CategoryCopyFile, categories.Bytes}, {EntryCopyFile, entries.Bytes}});
    if (entries.Failure) throw *entries.Failure;
}

} // namespace linkfold
