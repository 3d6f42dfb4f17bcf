#include "datafiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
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

// Calls onRecord with every whole record of the file, in order, and notes the
// bytes of a trailing fragment. The buffer takes no more than the file needs
// (at least one record, at most a block), and is not filled before the reads.
template <std::size_t Size, class OnRecord>
void ReadRecords(File& file, LoadReport& report, OnRecord onRecord)
{
    const auto fileSize = static_cast<unsigned long long>(std::max(file.Size(), 0LL));
    const auto capacity =
        static_cast<std::size_t>(std::clamp<unsigned long long>(fileSize, Size, Size * RecordsPerBlock));
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t filled = 0;
    for (;;) {
        const std::size_t got = file.ReadSome(buffer.get() + filled, capacity - filled);
        filled += got;
        const std::size_t whole = filled - filled % Size;
        for (std::size_t at = 0; at < whole; at += Size) onRecord(buffer.get() + at);
        std::memmove(buffer.get(), buffer.get() + whole, filled - whole);
        filled -= whole;
        if (got == 0) break;
    }
    report.FragmentBytes = static_cast<long long>(filled);
}

// What a load takes from one data file: the bytes of the whole records that
// fit the table, and an account of the rest.
struct FileRecords {
    std::vector<std::uint8_t> Kept;
    bool HoldsARecord = false;              // at least one whole record when opened
    std::optional<std::int32_t> HighestID;  // of every whole record read
    LoadReport Report;
};

// Reads file i of files; a file that cannot be read is noted, not raised.
template <std::size_t Size>
FileRecords ReadDataFile(FilesOfOneSave& files, std::size_t i, int slots)
{
    FileRecords records;
    const std::size_t keep = static_cast<std::size_t>(slots) * Size;
    try {
        File* file = files.Opened(i);
        if (file == nullptr) return records;
        const long long size = file->Size();
        records.HoldsARecord = size >= static_cast<long long>(Size);
        records.Kept.reserve(std::min(keep, static_cast<std::size_t>(size) / Size * Size));
        ReadRecords<Size>(*file, records.Report, [&](const std::uint8_t* bytes) {
            const std::int32_t id = RecordID(bytes);
            if (!records.HighestID || id > *records.HighestID) records.HighestID = id;
            if (records.Kept.size() >= keep) {
                ++records.Report.RecordsLeftOut;
                return;
            }
            records.Kept.insert(records.Kept.end(), bytes, bytes + Size);
        });
    } catch (const CatalogueError& failure) {
        records.Report.Unreadable = failure.what();
    }
    return records;
}

// Both data files as one save left them.
struct CatalogueFiles {
    FileRecords Categories;
    FileRecords Entries;
};

CatalogueFiles ReadCatalogueFiles()
{
    return ReadAsOneSave({CategoryFile, EntryFile}, [](FilesOfOneSave& files) {
        CatalogueFiles read;
        read.Categories = ReadDataFile<CategoryRecordSize>(files, 0, MaxCats);
        read.Entries = ReadDataFile<EntryRecordSize>(files, 1, MaxEnts);
        return read;
    });
}

// The entries read together with the categories by the last LoadCategories,
// for the LoadEntries after it: the window fills its category list between
// the two, and both must come from the same save.
std::optional<FileRecords> PendingEntries;

// Decodes the kept records of a file, one after the other.
template <class Record, class Decode>
void DecodeKept(const FileRecords& records, Decode decode)
{
    Record record;
    for (std::size_t at = 0; at < records.Kept.size(); at += record.size()) {
        std::memcpy(record.data(), records.Kept.data() + at, record.size());
        decode(record);
    }
}

std::string Records(long long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string Describe(const LoadState& state, const char* file)
{
    if (!state.Attempted) return std::string(file) + " was not read";
    const LoadReport& report = state.Report;
    if (!report.Unreadable.empty()) return std::string(file) + " could not be read and stays as it is";
    std::string text;
    if (report.RecordsLeftOut > 0)
        text = std::string(file) + " holds " + Records(report.RecordsLeftOut) + " that did not fit";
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
        ReadRecords<Size>(file, report, [&](const std::uint8_t* bytes) {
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

}  // namespace

LoadReport LoadCategories(const std::function<void()>& notify)
{
    LastCatID = 0;
    CatCount = 0;
    EntCount = 0;
    for (int i = 1; i <= MaxCats; ++i) CatTable[i] = TCategory{};
    EntryLoad = LoadState{};  // a new load of the whole catalogue begins
    LoadedLastCatID = 0;
    PendingEntries.reset();

    CatalogueFiles files;
    try {
        FinishInterruptedSave();
        files = ReadCatalogueFiles();
    } catch (const CatalogueError& failure) {
        // The files may be half way through a save: read neither, replace neither.
        CategoryLoad = LoadState{true, LoadReport{0, 0, failure.what()}};
        EntryLoad = CategoryLoad;
        return CategoryLoad.Report;
    }

    CategoryLoad = LoadState{true, files.Categories.Report};
    if (files.Categories.HoldsARecord && notify) notify();
    DecodeKept<CategoryRecord>(files.Categories,
                               [](const CategoryRecord& record) { DecodeCategory(record, CatTable[++CatCount]); });
    if (files.Categories.HighestID && *files.Categories.HighestID > LastCatID) LastCatID = *files.Categories.HighestID;
    PendingEntries = std::move(files.Entries);
    LoadedLastCatID = LastCatID;
    return CategoryLoad.Report;
}

LoadReport LoadEntries()
{
    for (int i = 1; i <= MaxEnts; ++i) EntTable[i] = TEntry{};
    EntCount = 0;
    if (EntryLoad.Attempted && !EntryLoad.Report.Unreadable.empty()) return EntryLoad.Report;

    FileRecords entries;
    if (PendingEntries) {
        entries = std::move(*PendingEntries);
        PendingEntries.reset();
    } else {
        try {
            entries = ReadAsOneSave(
                {EntryFile}, [](FilesOfOneSave& files) { return ReadDataFile<EntryRecordSize>(files, 0, MaxEnts); });
        } catch (const CatalogueError& failure) {
            entries.Report.Unreadable = failure.what();
        }
    }

    EntryLoad = LoadState{true, entries.Report};
    DecodeKept<EntryRecord>(entries, [](const EntryRecord& record) {
        TEntry& entry = EntTable[++EntCount];
        DecodeEntry(record, entry);
        if (const std::int32_t slot = CountingCatSlot(entry.CatID)) ++CatTable[slot].NumEntries;
        entry.Slot = EntCount;
        entry.Deleted = false;
    });
    if (entries.HighestID && *entries.HighestID > LastCatID) LastCatID = *entries.HighestID;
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

}  // namespace linkfold
