#include "recovery.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "catalogueerror.h"
#include "datafiles.h"
#include "fileio.h"
#include "ordering.h"
#include "records.h"
#include "tables.h"

namespace linkfold {
namespace {

// The file: this header; the fingerprint (8 bytes), the changes, the highest
// ID handed out, the numbers of category and entry records (4 bytes each,
// little-endian); the records; a checksum of everything before it (8 bytes).
constexpr std::string_view Header = "LINKFOLD RECOVERY 1\n";
constexpr std::size_t FixedPart = Header.size() + 8 + 4 * 4 + 8;

// FNV-1a, 64 bits: the same value on every machine and in every build.
class Hash {
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes) {
            value_ ^= static_cast<unsigned char>(c);
            value_ *= 0x100000001b3ULL;
        }
    }
    void Add(std::int64_t number)
    {
        char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(static_cast<std::uint64_t>(number) >> (8 * i));
        Add(std::string_view(bytes, 8));
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void PutNumber(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint64_t TakeNumber(std::string_view& in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(bytes);
    return value;
}

std::int32_t TakeInt32(std::string_view& in) { return static_cast<std::int32_t>(TakeNumber(in, 4)); }

std::uint64_t Checksum(std::string_view bytes)
{
    Hash hash;
    hash.Add(bytes);
    return hash.Value();
}

std::string ReadWhole(const char* path)
{
    File file = File::OpenForReading(path);
    std::string bytes;
    char buffer[64 * 1024];
    while (const std::size_t got = file.ReadSome(buffer, sizeof buffer)) bytes.append(buffer, got);
    file.Close();
    return bytes;
}

// A data file as it is now: its bytes, or why there are none.
struct DataFileState {
    enum { Missing, Unreadable, Read } Kind = Missing;
    std::string Bytes;
};

DataFileState ReadDataFile(const char* path)
{
    DataFileState state;
    struct stat info;
    if (::stat(path, &info) != 0 && errno == ENOENT) return state;
    try {
        state.Bytes = ReadWhole(path);
        state.Kind = DataFileState::Read;
    } catch (const CatalogueError&) {
        state.Kind = DataFileState::Unreadable;
        state.Bytes.clear();
    }
    return state;
}

std::string_view AsText(const std::uint8_t* bytes, std::size_t size)
{
    return {reinterpret_cast<const char*>(bytes), size};
}

} // namespace

std::uint64_t FingerprintDataFiles()
{
    Hash hash;
    for (const char* path : {CategoryFile, EntryFile}) {
        const DataFileState state = ReadDataFile(path);
        hash.Add(state.Kind == DataFileState::Missing      ? std::int64_t(-1)
                 : state.Kind == DataFileState::Unreadable ? std::int64_t(-2)
                                                           : std::int64_t(state.Bytes.size()));
        hash.Add(state.Bytes);
    }
    return hash.Value();
}

RecoveryRecord RecordOfTables(std::uint64_t fingerprint, std::int32_t changes)
{
    RecoveryRecord record{fingerprint, changes, LastCatID, {}, {}};
    record.Categories.reserve(std::size_t(CatCount) * CategoryRecordSize);
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const CategoryRecord bytes = EncodeCategory(CatTable[i]);
        record.Categories += AsText(bytes.data(), bytes.size());
    }
    record.Entries.reserve(std::size_t(EntCount) * EntryRecordSize);
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        if (EntTable[i].Deleted) continue;
        const EntryRecord bytes = EncodeEntry(EntTable[i]);
        record.Entries += AsText(bytes.data(), bytes.size());
    }
    return record;
}

std::string EncodeRecovery(const RecoveryRecord& record)
{
    std::string out;
    out.reserve(FixedPart + record.Categories.size() + record.Entries.size());
    out += Header;
    PutNumber(out, record.Fingerprint, 8);
    PutNumber(out, static_cast<std::uint32_t>(record.Changes), 4);
    PutNumber(out, static_cast<std::uint32_t>(record.LastCatID), 4);
    PutNumber(out, record.Categories.size() / CategoryRecordSize, 4);
    PutNumber(out, record.Entries.size() / EntryRecordSize, 4);
    out += record.Categories;
    out += record.Entries;
    PutNumber(out, Checksum(out), 8);
    return out;
}

std::optional<RecoveryRecord> DecodeRecovery(std::string_view bytes)
{
    if (bytes.size() < FixedPart || bytes.substr(0, Header.size()) != Header) return std::nullopt;
    std::string_view sum = bytes.substr(bytes.size() - 8);
    if (TakeNumber(sum, 8) != Checksum(bytes.substr(0, bytes.size() - 8))) return std::nullopt;

    std::string_view in = bytes.substr(Header.size(), bytes.size() - Header.size() - 8);
    RecoveryRecord record;
    record.Fingerprint = TakeNumber(in, 8);
    record.Changes = TakeInt32(in);
    record.LastCatID = TakeInt32(in);
    const std::uint64_t categories = TakeNumber(in, 4);
    const std::uint64_t entries = TakeNumber(in, 4);
    if (categories > MaxCats || entries > MaxEnts || record.Changes < 1 ||
        in.size() != categories * CategoryRecordSize + entries * EntryRecordSize)
        return std::nullopt;
    record.Categories = in.substr(0, categories * CategoryRecordSize);
    record.Entries = in.substr(categories * CategoryRecordSize);
    return record;
}

bool RecoveryPresent()
{
    struct stat info;
    return ::lstat(RecoveryFile, &info) == 0;
}

RecoveryRecord ReadRecovery()
{
    std::optional<RecoveryRecord> record = DecodeRecovery(ReadWhole(RecoveryFile));
    if (!record) throw CatalogueError(std::string("Cannot read ") + RecoveryFile + ": it is not a whole record of changes");
    return *std::move(record);
}

bool DataFilesHold(const RecoveryRecord& record)
{
    const DataFileState categories = ReadDataFile(CategoryFile);
    const DataFileState entries = ReadDataFile(EntryFile);
    return categories.Kind == DataFileState::Read && entries.Kind == DataFileState::Read &&
           categories.Bytes == record.Categories && entries.Bytes == record.Entries;
}

void RestoreTables(const RecoveryRecord& record)
{
    std::int32_t highest = LastCatID > record.LastCatID ? LastCatID : record.LastCatID;
    const auto note = [&](std::int32_t id) {
        if (id > highest) highest = id;
    };

    for (int i = 1; i <= MaxCats; ++i) CatTable[i] = TCategory{};
    CatCount = 0;
    for (std::size_t at = 0; at < record.Categories.size(); at += CategoryRecordSize) {
        CategoryRecord bytes;
        std::memcpy(bytes.data(), record.Categories.data() + at, bytes.size());
        TCategory& category = CatTable[++CatCount];
        DecodeCategory(bytes, category);
        note(category.ID);
    }
    SortCategories();

    for (int i = 1; i <= MaxEnts; ++i) EntTable[i] = TEntry{};
    EntCount = 0;
    ViewCount = 0;
    for (std::size_t at = 0; at < record.Entries.size(); at += EntryRecordSize) {
        EntryRecord bytes;
        std::memcpy(bytes.data(), record.Entries.data() + at, bytes.size());
        TEntry& entry = EntTable[++EntCount];
        DecodeEntry(bytes, entry);
        entry.Slot = EntCount;
        entry.Deleted = false;
        note(entry.CatID);
        std::int32_t counting = 0;
        for (std::int32_t i = 1; i <= CatCount; ++i)
            if (CatTable[i].ID == entry.CatID) counting = i;
        if (counting > 0) ++CatTable[counting].NumEntries;
    }
    LastCatID = highest;
    CatSelIndex = 0;
}

std::string RecoveryAsideName()
{
    struct stat info;
    std::tm local{};
    if (::stat(RecoveryFile, &info) == 0) ::localtime_r(&info.st_mtime, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(RecoveryFile) + "-unsaved-" + stamp;
    std::string name = base;
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

void KeepRecoveryAside(const std::string& name)
{
    RenameFile(RecoveryFile, name, RecoveryFile);
    SyncFolder(".");
}

} // namespace linkfold
