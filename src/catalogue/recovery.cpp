#include "recovery.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogueerror.h"
#include "datafiles.h"
#include "fileio.h"
#include "ordering.h"
#include "records.h"
#include "safewrite.h"
#include "tables.h"

namespace linkfold {
namespace {

// The file: this header; the fingerprint (8 bytes), the changes, the highest
// ID handed out, the numbers of category and entry records (4 bytes each,
// little-endian); the records; a checksum of everything before it (8 bytes).
constexpr std::string_view Header = "LINKFOLD RECOVERY 1\n";
constexpr std::size_t FixedPart = Header.size() + 8 + std::size_t{4} * 4 + 8;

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

// The largest file a record can be: the tables full.
constexpr std::size_t LargestRecord =
    FixedPart + std::size_t(MaxCats) * CategoryRecordSize + std::size_t(MaxEnts) * EntryRecordSize;

// Data files are read in blocks of this size, whatever their size.
constexpr std::size_t ReadBlock = std::size_t{64} * 1024;

// Adds a data file as it is now to hash: its size, then its bytes; -1 when
// there is none; -2, and no bytes, when it cannot be read. The size goes
// first, so it is taken from the open file, and the bytes read must come to
// it: a file that changes under the read (nothing of Linkfold's does: saves
// replace files whole) is read again, and counts as unreadable when it
// keeps changing.
void AddDataFile(Hash& hash, const char* path)
{
    const Hash before = hash;
    for (int attempt = 0; attempt < 3; ++attempt) {
        hash = before;
        try {
            std::optional<File> file = File::OpenIfThere(path, path);
            if (!file) {
                hash.Add(std::int64_t(-1));
                return;
            }
            const long long size = file->Size();
            hash.Add(std::int64_t(size));
            long long read = 0;
            char buffer[ReadBlock];
            while (read <= size) {
                const std::size_t got = file->ReadSome(buffer, sizeof buffer);
                if (got == 0) break;
                hash.Add(std::string_view(buffer, got));
                read += static_cast<long long>(got);
            }
            if (read == size) return;
        } catch (const CatalogueError&) {
            break;
        }
    }
    hash = before;
    hash.Add(std::int64_t(-2));
}

// True when the data file at path holds exactly bytes.
bool DataFileHolds(const char* path, std::string_view bytes)
{
    try {
        std::optional<File> file = File::OpenIfThere(path, path);
        if (!file || file->Size() != static_cast<long long>(bytes.size())) return false;
        char buffer[ReadBlock];
        std::size_t at = 0;
        while (const std::size_t got = file->ReadSome(buffer, sizeof buffer)) {
            if (got > bytes.size() - at || bytes.substr(at, got) != std::string_view(buffer, got)) return false;
            at += got;
        }
        return at == bytes.size();
    } catch (const CatalogueError&) {
        return false;
    }
}

[[noreturn]] void Unreadable(const std::string& why)
{
    throw CatalogueError(std::string("Cannot read ") + RecoveryFile + ": " + why);
}

[[noreturn]] void TooLarge(long long size)
{
    Unreadable("at " + std::to_string(size) + " bytes it is larger than any record of changes can be (" +
               std::to_string(LargestRecord) + " bytes)");
}

// The recovery file's bytes, judged by its owner and size before they are read.
std::string ReadRecoveryBytes()
{
    File file = File::OpenForReading(RecoveryFile);
    // The file opened, whatever name led to it, must be this user's own.
    struct stat info;
    if (::fstat(file.Descriptor(), &info) != 0) Unreadable(std::strerror(errno));
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        Unreadable("it belongs to another user (" + UserName(info.st_uid) + ")");
    const long long size = file.Size();
    if (size > static_cast<long long>(LargestRecord)) TooLarge(size);
    // One byte more than the largest record tells a file that grew meanwhile.
    std::string bytes = ReadWhole(file, LargestRecord);
    if (bytes.size() > LargestRecord) TooLarge(static_cast<long long>(bytes.size()));
    file.Close();
    return bytes;
}

std::string_view AsText(const std::uint8_t* bytes, std::size_t size)
{
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

std::uint64_t FingerprintDataFiles()
{
    Hash hash;
    for (const char* path : {CategoryFile, EntryFile}) AddDataFile(hash, path);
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

std::optional<OtherUser> RecoveryOfAnotherUser() { return OwnedByAnotherUser(RecoveryFile); }

RecoveryRecord ReadRecovery()
{
    std::optional<RecoveryRecord> record = DecodeRecovery(ReadRecoveryBytes());
    if (!record) Unreadable("it is not a whole record of changes");
    return *std::move(record);
}

std::string CheckRecoveredTables(const RecoveryRecord& record)
{
    const std::int32_t filesHighest = HighestLoadedCategoryID();
    const auto id = [](std::int32_t n) { return "category ID " + std::to_string(n); };
    if (record.LastCatID < filesHighest)
        return "its highest category ID handed out, " + std::to_string(record.LastCatID) +
               ", is below the data files' " + std::to_string(filesHighest);

    // The categories of the data files by ID, with how many hold each, and
    // the links whose category was gone when they were loaded.
    std::map<std::int32_t, int> loaded;
    for (std::int32_t i = 1; i <= CatCount; ++i) ++loaded[CatTable[i].ID];
    std::set<std::int32_t> orphans;
    for (std::int32_t i = 1; i <= EntCount; ++i)
        if (!EntTable[i].Deleted && loaded.count(EntTable[i].CatID) == 0) orphans.insert(EntTable[i].CatID);

    std::map<std::int32_t, int> held;
    for (std::size_t at = 0; at < record.Categories.size(); at += CategoryRecordSize) {
        const std::int32_t n = RecordID(reinterpret_cast<const std::uint8_t*>(record.Categories.data() + at));
        const int times = ++held[n];
        const auto inFiles = loaded.find(n);
        const int filesTimes = inFiles == loaded.end() ? 0 : inFiles->second;
        if (n > filesHighest) {
            if (n > record.LastCatID)
                return "it holds " + id(n) + ", above its highest handed out, " + std::to_string(record.LastCatID);
            if (times > 1) return "it holds " + id(n) + " twice";
        } else if (times > filesTimes) {
            return filesTimes == 0 ? "it holds " + id(n) + ", which the data files do not"
                                   : "it holds " + id(n) + " more often than the data files";
        }
    }
    for (std::size_t at = 0; at < record.Entries.size(); at += EntryRecordSize) {
        const std::int32_t n = RecordID(reinterpret_cast<const std::uint8_t*>(record.Entries.data() + at));
        if (held.count(n) == 0 && orphans.count(n) == 0)
            return "it holds a link in " + id(n) + ", which it does not hold";
    }
    return {};
}

bool DataFilesHold(const RecoveryRecord& record)
{
    return DataFileHolds(CategoryFile, record.Categories) && DataFileHolds(EntryFile, record.Entries);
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
        if (const std::int32_t counting = CountingCatSlot(entry.CatID)) ++CatTable[counting].NumEntries;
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

void ClearStaleRecoveryWrites()
{
    // The writes go beside where a link of this user's leads; another
    // user's link leads nowhere of this user's.
    ClearStaleTemporaries(RecoveryOfAnotherUser() ? std::string(RecoveryFile) : WriteTarget(RecoveryFile));
}

}  // namespace linkfold
