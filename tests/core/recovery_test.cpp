// The recovery file's record: what a run's tables become in it and back, what
// it refuses to read, what it may hold to be restored, and the fingerprint of
// the data files it was made on.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/edits.h"
#include "catalogue/invariants.h"
#include "catalogue/ordering.h"
#include "catalogue/recovery.h"
#include "recordbytes.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;

// A file of size bytes that takes no room on the disk.
void MakeSparse(const char* path, off_t size)
{
    // O_TRUNC drops whatever the file held, and ftruncate then lengthens it without writing data,
    // so a file of 1 GB costs the test neither time nor space. The ASSERT macros return from this
    // helper alone; the calling test runs on after a failure.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

constexpr off_t OneGB = off_t(1) << 30;

// How often a step of fileio worked for a file, while it lives.
class StepCounter {
public:
    // The hook keeps a pointer to this object, so the counter has to stay where it is until its
    // destructor clears the hook. There is one hook at a time: making a counter replaces a fault
    // set earlier, and a fault set later ends the counting.
    StepCounter(FileOp op, std::string name)
    {
        SetFileFaultHook([this, op, name = std::move(name)](FileOp step, const std::string& file) {
            if (step == op && file == name) ++count_;
            // Zero lets the step go ahead as usual; the counter watches and makes nothing fail.
            return 0;
        });
    }
    // Leaves no hook at all, not the one that was there before the counter.
    ~StepCounter() { SetFileFaultHook({}); }
    int Count() const { return count_; }

private:
    int count_ = 0;
};

// The message of the CatalogueError that ReadRecovery throws, or "read".
std::string ReadRecoveryFailure()
{
    // An unexpected success comes back as text too, so a caller compares one string and a failed
    // comparison shows which of the two happened. Exceptions of other types pass through and fail
    // the test.
    try {
        ReadRecovery();
    } catch (const CatalogueError& error) {
        return error.what();
    }
    return "read";
}

class RecoveryTest : public InTempDir {
protected:
    // Two categories of one ID (only a data file makes them), a deleted link,
    // and a link whose category is gone.
    static void FillSample()
    {
        AddCategory(7, "Tools");
        AddCategory(3, "art");
        AddCategory(3, "Art too");
        AddEntry(3, "museum", "museum.example");
        AddEntry(7, "hammer", "https://hammer.example/x");
        AddEntry(3, "gallery", "gallery.example");
        AddEntry(9, "orphan", "orphan.example");
        // Slot 2 is "hammer" in category 7, and that category is slot 1. The flag is set directly,
        // so the category's count has to be lowered by hand to keep the tables consistent.
        EntTable[2].Deleted = true;
        --CatTable[1].NumEntries;
        // Higher than any ID in the sample, where the orphan's 9 is the highest. The 12 can thus
        // not be worked out from the tables and has to travel in the record.
        LastCatID = 12;
    }
};

TEST_F(RecoveryTest, ARecordBringsBackTheTablesAsAStartLoadsTheSavedFiles)
{
    FillSample();
    const std::string before = CatalogueText();
    const std::optional<RecoveryRecord> record = DecodeRecovery(EncodeRecovery(RecordOfTables(0x1234, 5)));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Fingerprint, 0x1234u);
    EXPECT_EQ(record->Changes, 5);
    EXPECT_EQ(record->LastCatID, 12);

    // What a save of these tables writes, loaded as a start loads it.
    SaveCatalogue();
    // From here to the text taken below, the tables are emptied and filled from the files in the
    // order of a start: categories, their sorting, then links. The restored tables are held
    // against this result and not against the tables the record was made from.
    ResetCatalogue();
    LoadCategories({});
    SortCategories();
    LoadEntries();
    const std::string loaded = CatalogueText();
    const auto loadedCategories = CatTable;

    ResetCatalogue();
    AddCategory(1, "left over");  // whatever the tables held is replaced
    RestoreTables(*record);
    EXPECT_EQ(CatalogueText(), loaded);
    EXPECT_NE(before, loaded);  // the deleted link is gone, the categories sorted
    for (int i = 1; i <= CatCount; ++i) EXPECT_EQ(CatTable[i].NumEntries, loadedCategories[i].NumEntries) << i;
    EXPECT_EQ(LastCatID, 12);
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(RecoveryTest, RestoredIDsStayBelowTheNextNewOne)
{
    // The files of this start saw ID 40; the run that made the record had
    // handed out 25; its links name 30.
    AddCategory(2, "B");
    // The ID 30 has no category, only this link. It still counts as used, since a new category
    // given that number would take the link over.
    AddEntry(30, "link", "l.example");
    LastCatID = 25;
    const RecoveryRecord record = RecordOfTables(1, 1);
    // The result is the highest of three numbers. With 40 loaded, 40 beats the record's 25 and the
    // link's 30; with 0 loaded, the link's 30 wins over the 25.
    for (const auto& [loaded, expected] : {std::pair{40, 40}, std::pair{0, 30}}) {
        ResetCatalogue();
        LastCatID = loaded;
        RestoreTables(record);
        EXPECT_EQ(LastCatID, expected) << loaded;
    }
}

TEST_F(RecoveryTest, AnythingButOneWholeRecordIsRefused)
{
    FillSample();
    const std::string good = EncodeRecovery(RecordOfTables(99, 3));
    ASSERT_TRUE(DecodeRecovery(good));
    std::string flipped = good;
    // One bit changes and the length stays the same, so a check of the size alone would let this
    // one through.
    flipped[good.size() / 2] ^= 0x20;
    std::string otherHeader = good;
    // Position 18 lies within the first 20 bytes, which the row "only the header" below takes for
    // the header.
    otherHeader[18] = '2';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"only the header", good.substr(0, 20)},
        {"longer", good + "x"},
        {"a byte changed", flipped},
        {"another header", otherHeader},
        {"no changes", EncodeRecovery(RecordOfTables(99, 0))},
        {"a record too many",
         [] {
             RecoveryRecord record{1, 1, 0, {}, {}};
             // The loop runs from 0 up to and including MaxCats, which makes MaxCats + 1
             // categories. The record is encoded in the regular way, so unlike the damaged rows it
             // is refused for what it holds.
             for (int i = 0; i <= MaxCats; ++i) record.Categories += CategoryBytes(i, "c");
             return EncodeRecovery(record);
         }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeRecovery(c.bytes)) << c.what;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        // Multiplying before dividing keeps the nine cuts spread over the file; tenth / 10 by
        // itself would be 0 in whole numbers. Wherever the cut falls, the message is the same.
        WriteBytes(RecoveryFile, good.substr(0, good.size() * tenth / 10));
        EXPECT_EQ(ReadRecoveryFailure(), "Cannot read linkfold.recovery: it is not a whole record of changes") << tenth;
    }

    WriteBytes(RecoveryFile, flipped);
    try {
        ReadRecovery();
        ADD_FAILURE() << "read";
    } catch (const CatalogueError& error) {
        EXPECT_NE(std::string(error.what()).find(RecoveryFile), std::string::npos) << error.what();
    }
}

TEST_F(RecoveryTest, TheHighestChangeCountReadsBack)
{
    FillSample();
    // 2147483647 is the top of the count's range, the counterpart of the 0 refused above; a reader
    // that added to the count or compared it too narrowly would fail here.
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::optional<RecoveryRecord> record = DecodeRecovery(EncodeRecovery(RecordOfTables(5, most)));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Changes, most);
}

TEST_F(RecoveryTest, AFileLargerThanTheLargestRecordIsRefusedUnread)
{
    // The largest record: both tables full.
    RecoveryRecord largest{1, 1, MaxCats, {}, {}};
    // Each category takes 56 bytes and each link 312, so the largest file is MaxCats times 56 plus
    // MaxEnts times 312, and what the encoding adds around them. Its size is taken from the
    // encoded bytes below instead of being worked out a second time.
    for (int id = 1; id <= MaxCats; ++id) largest.Categories += CategoryBytes(id, "c");
    for (int i = 0; i < MaxEnts; ++i) largest.Entries += EntryBytes(1, "l", "l.example");
    const std::string bytes = EncodeRecovery(largest);
    WriteBytes(RecoveryFile, bytes);
    // The limit itself is still allowed: a record of exactly this size reads back, and one byte
    // more is refused below.
    EXPECT_EQ(ReadRecovery().Entries.size(), largest.Entries.size());

    const std::string refusal = "Cannot read linkfold.recovery: at %1 bytes it is larger than any record of "
                                "changes can be (" +
                                std::to_string(bytes.size()) + " bytes)";
    const auto refusedAt = [&](off_t size) {
        // A copy for each call, because the replacement uses up the %1 that the next call needs.
        std::string text = refusal;
        return text.replace(text.find("%1"), 2, std::to_string(size));
    };
    const struct {
        const char* what;
        std::function<void()> make;
        off_t size;
    } cases[] = {
        {"a byte more", [&] { WriteBytes(RecoveryFile, bytes + "x"); }, off_t(bytes.size()) + 1},
        {"1 GB", [] { MakeSparse(RecoveryFile, OneGB); }, OneGB},
    };
    for (const auto& c : cases) {
        c.make();
        // Lives for one round, so its hook is gone before the next row makes its file. No reads at
        // all means the size was enough to refuse the file, without taking 1 GB into memory.
        const StepCounter reads(FileOp::Read, RecoveryFile);
        EXPECT_EQ(ReadRecoveryFailure(), refusedAt(c.size)) << c.what;
        EXPECT_EQ(reads.Count(), 0) << c.what;
    }
}

TEST_F(RecoveryTest, AnotherUsersRecordIsNamedAndNeverRead)
{
    // No file at all belongs to nobody else, and neither does this user's own record just below.
    EXPECT_FALSE(RecoveryOfAnotherUser());
    FillSample();
    WriteBytes(RecoveryFile, EncodeRecovery(RecordOfTables(1, 1)));
    EXPECT_FALSE(RecoveryOfAnotherUser());
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const uid_t other = 65534;
    ASSERT_EQ(::chown(RecoveryFile, other, other), 0);
    const std::optional<OtherUser> owner = RecoveryOfAnotherUser();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->Name, UserName(other));
    EXPECT_EQ(ReadRecoveryFailure(), "Cannot read linkfold.recovery: it belongs to another user (" + owner->Name + ")");

    // A link of this user's to another user's file: the name is this user's,
    // what it leads to is not.
    std::filesystem::rename(RecoveryFile, "theirs");
    std::filesystem::create_symlink("theirs", RecoveryFile);
    // The two questions look at different owners: this one at the name in the folder, here a link
    // of this user's, and ReadRecovery at the file the link leads to. The record is refused
    // through the link as well.
    EXPECT_FALSE(RecoveryOfAnotherUser());
    EXPECT_EQ(ReadRecoveryFailure(), "Cannot read linkfold.recovery: it belongs to another user (" + owner->Name + ")");
    // lchown changes the link itself and leaves its target alone, so this answer turns true
    // because of the name's owner.
    ASSERT_EQ(::lchown(RecoveryFile, other, other), 0);
    EXPECT_TRUE(RecoveryOfAnotherUser());
}

// The record is judged against the data files it was made on, loaded: two
// categories of ID 3, and a link whose category 9 is gone.
TEST_F(RecoveryTest, OnlyTablesARunOnTheLoadedFilesCouldMakeAreRestorable)
{
    WriteBytes(CategoryFile, CategoryBytes(7, "Tools") + CategoryBytes(3, "art") + CategoryBytes(3, "Art too"));
    WriteBytes(EntryFile, EntryBytes(3, "museum", "m.example") + EntryBytes(9, "orphan", "o.example"));
    // CheckRecoveredTables is given the record alone and judges it against what was last loaded,
    // and a restorable row replaces the tables. Each row therefore begins with this load from the
    // same two files.
    const auto load = [] {
        ResetCatalogue();
        ForgetLoad();
        LoadCategories({});
        SortCategories();
        LoadEntries();
    };
    load();
    // The 9 comes from the orphan link; the highest ID among the category records is 7.
    ASSERT_EQ(HighestLoadedCategoryID(), 9);

    // What a run makes: a new category (ID 10) with a link, "Tools" renamed.
    const std::int32_t fresh = AppendCategory("Fresh");
    AppendEntry(fresh, "new", "n.example");
    SetCategoryName(CatTable[FindCatSlot("Tools")], "Tools 2");
    const RecoveryRecord run = RecordOfTables(1, 3);
    // 10 is one above the loaded 9, so the new category does not take over the orphan link.
    ASSERT_EQ(run.LastCatID, 10);

    // The twin has ID 3 under another name, as after a rename. The files hold ID 3 twice and ID 7
    // once, which is how often a record may hold them.
    const std::string tools = CategoryBytes(7, "Tools"), art = CategoryBytes(3, "art"), twin = CategoryBytes(3, "Twin");
    const std::string museum = EntryBytes(3, "museum", "m.example"), orphan = EntryBytes(9, "orphan", "o.example");
    // Each faulty row is built to break one rule. "A new ID twice" gives 11 as its highest ID
    // handed out, so that 11 is not also above it. A link in category 9 passes without its
    // category because the files had it so, while one in category 3 does not, since the files do
    // hold that category.
    const struct {
        const char* what;
        RecoveryRecord record;
        const char* fault;  // empty: restorable
    } cases[] = {
        {"the run's own", run, ""},
        {"both tables emptied", {1, 1, 9, "", ""}, ""},
        {"the shared ID kept, the orphan kept", {1, 1, 9, art + twin + tools, museum + orphan}, ""},
        {"a new ID twice",
         {1, 1, 11, tools + CategoryBytes(11, "A") + CategoryBytes(11, "B"), ""},
         "it holds category ID 11 twice"},
        {"a loaded ID more often than the files",
         {1, 1, 9, tools + art + CategoryBytes(7, "Again"), ""},
         "it holds category ID 7 more often than the data files"},
        {"ID 0", {1, 1, 9, tools + CategoryBytes(0, "Zero"), ""}, "it holds category ID 0, which the data files do not"},
        {"a negative ID",
         {1, 1, 9, CategoryBytes(-4, "Below"), ""},
         "it holds category ID -4, which the data files do not"},
        {"an ID the files only name in a link",
         {1, 1, 9, CategoryBytes(9, "Taken over"), orphan},
         "it holds category ID 9, which the data files do not"},
        {"an ID above the highest handed out",
         {1, 1, 10, CategoryBytes(12, "High"), ""},
         "it holds category ID 12, above its highest handed out, 10"},
        {"a link in a missing category",
         {1, 1, 10, tools, EntryBytes(10, "lost", "l.example")},
         "it holds a link in category ID 10, which it does not hold"},
        {"links without their categories",
         {1, 1, 9, "", museum},
         "it holds a link in category ID 3, which it does not hold"},
        {"the highest handed out below the files'",
         {1, 1, 8, tools, ""},
         "its highest category ID handed out, 8, is below the data files' 9"},
    };
    for (const auto& c : cases) {
        load();
        const std::string loaded = CatalogueText();
        EXPECT_EQ(CheckRecoveredTables(c.record), c.fault) << c.what;
        // The check may only look: the loaded tables have to be the same afterwards, whether the
        // record passed or not.
        EXPECT_EQ(CatalogueText(), loaded) << c.what;
        if (std::string(c.fault).empty()) {
            // A record that passes the check must also leave tables that keep the catalogue's
            // rules, which ties the two functions to each other.
            RestoreTables(c.record);
            EXPECT_EQ(CheckInvariants(), "") << c.what;
        }
    }
}

// The format's own definition of the fingerprint, so that the records of
// every version match: FNV-1a over 64 bits of, for each data file in turn,
// its size as 8 bytes (little-endian) and its bytes; -1 for a missing file,
// -2 and no bytes for one that cannot be read.
struct FileState {
    // Size and bytes are separate so that a missing file, with -1, hashes differently from an
    // empty one, with 0, although neither has bytes to add.
    std::int64_t Size;  // -1 missing, -2 unreadable
    std::string Bytes;
};
FileState Holding(const std::string& bytes) { return {std::int64_t(bytes.size()), bytes}; }
const FileState Missing{-1, ""}, Unreadable{-2, ""};

std::uint64_t ExpectedFingerprint(const FileState& categories, const FileState& entries)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto add = [&](std::string_view bytes) {
        for (const char c : bytes) {
            // The cast keeps a byte such as 0x89 at 0x89. Where char is signed it would otherwise
            // widen to a negative number and flip the upper bits of the hash too.
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    };
    for (const FileState* file : {&categories, &entries}) {
        std::string size;
        // Lowest byte first on any machine: 312, which is 0x138, becomes 38 01 and six zero bytes,
        // and -1 becomes eight bytes of FF. With the size in front, moving a byte from the end of
        // one file to the start of the other changes the hash.
        for (int i = 0; i < 8; ++i)
            size.push_back(static_cast<char>(static_cast<std::uint64_t>(file->Size) >> (8 * i)));
        add(size);
        add(file->Bytes);
    }
    return hash;
}

TEST_F(RecoveryTest, TheFingerprintIsTheHashOfEachFilesSizeAndBytes)
{
    // Around the block the files are read in, and far beyond it.
    constexpr std::size_t Block = std::size_t{64} * 1024;
    // 204803 bytes are three whole blocks of 65536 and 8195 bytes over, so the reading has to join
    // several full blocks and a short one.
    constexpr std::size_t Big = std::size_t{200} * 1024 + 3;
    std::string big;
    // The ID goes up with each record, so the blocks differ and one read twice or out of order
    // would change the hash. The loop overshoots and the resize cuts the last record short.
    for (int i = 0; big.size() < Big; ++i) big += EntryBytes(i, "name", "u.example");
    big.resize(Big);
    const struct {
        const char* what;
        FileState categories, entries;
    } cases[] = {
        {"both missing", Missing, Missing},
        {"both empty", Holding(""), Holding("")},
        {"records", Holding(CategoryBytes(1, "Art")), Holding(EntryBytes(1, "museum", "m.example"))},
        {"a block", Holding(std::string(Block, 'c')), Holding(std::string(Block - 1, 'e'))},
        {"a block and a byte", Holding(std::string(Block + 1, 'c')), Holding(big)},
        {"no categories", Missing, Holding(big)},
    };
    for (const auto& c : cases) {
        // Removing a name that is not there is no error, so both files can go before each row; a
        // file is then written only for a size of 0 or more.
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        if (c.categories.Size >= 0) WriteBytes(CategoryFile, c.categories.Bytes);
        if (c.entries.Size >= 0) WriteBytes(EntryFile, c.entries.Bytes);
        EXPECT_EQ(FingerprintDataFiles(), ExpectedFingerprint(c.categories, c.entries)) << c.what;
    }

    // A file that fails part-way counts as unreadable, whatever was read of it.
    WriteBytes(CategoryFile, "c");
    int reads = 0;
    SetFileFaultHook([&](FileOp op, const std::string& name) {
        // The count goes up for reads of the link file alone, because the conditions before it are
        // tested first. That file still holds the 204803 bytes of the last row, long enough to
        // need a third read.
        return op == FileOp::Read && name == EntryFile && ++reads == 3 ? EIO : 0;
    });
    EXPECT_EQ(FingerprintDataFiles(), ExpectedFingerprint(Holding("c"), Unreadable));
    // Exactly three: reading stops at the failure and does not begin again.
    EXPECT_EQ(reads, 3);
    SetFileFaultHook({});
    std::filesystem::remove(EntryFile);
    // A folder in the file's place is present but unreadable, so it counts as -2 like the read
    // error and not as missing.
    std::filesystem::create_directory(EntryFile);
    EXPECT_EQ(FingerprintDataFiles(), ExpectedFingerprint(Holding("c"), Unreadable));
}

TEST_F(RecoveryTest, TheFingerprintChangesWithEitherFile)
{
    WriteBytes(CategoryFile, CategoryBytes(1, "Art"));
    WriteBytes(EntryFile, EntryBytes(1, "museum", "m.example"));
    const std::uint64_t start = FingerprintDataFiles();
    EXPECT_EQ(FingerprintDataFiles(), start);

    const struct {
        const char* what;
        const char* file;
        std::string bytes;  // "-" removes the file
    } changes[] = {
        {"a name", CategoryFile, CategoryBytes(1, "Arx")},
        {"an address", EntryFile, EntryBytes(1, "museum", "m.exampke")},
        {"a record more", EntryFile, EntryBytes(1, "museum", "m.example") + EntryBytes(1, "x", "y")},
        {"emptied", CategoryFile, ""},
        {"removed", CategoryFile, "-"},
        {"the two swapped", CategoryFile, EntryBytes(1, "museum", "m.example")},
    };
    for (const auto& change : changes) {
        // The old bytes are put back at the end of each round, so every change is measured from
        // the same start. That the first fingerprint returns shows that it depends on the contents
        // and not on when a file was written.
        const std::string old = ReadBytes(change.file);
        if (std::string(change.bytes) == "-")
            std::filesystem::remove(change.file);
        else
            WriteBytes(change.file, change.bytes);
        EXPECT_NE(FingerprintDataFiles(), start) << change.what;
        WriteBytes(change.file, old);
        EXPECT_EQ(FingerprintDataFiles(), start) << change.what;
    }
}

TEST_F(RecoveryTest, TheDataFilesHoldARecordOnlyOnceItsTablesAreSaved)
{
    FillSample();
    const RecoveryRecord record = RecordOfTables(1, 2);
    EXPECT_FALSE(DataFilesHold(record));
    SaveCatalogue();
    // The sample's deleted link does not stand in the way, so the record has to hold the tables as
    // a save writes them.
    EXPECT_TRUE(DataFilesHold(record));
    AddCategory(20, "One more");
    SaveCatalogue();
    EXPECT_FALSE(DataFilesHold(record));

    // A file of another size cannot hold the record's bytes: it is not read.
    MakeSparse(EntryFile, OneGB);
    const StepCounter reads(FileOp::Read, EntryFile);
    EXPECT_FALSE(DataFilesHold(record));
    EXPECT_EQ(reads.Count(), 0);
}

TEST_F(RecoveryTest, PresenceAndAKeptAsideNameThatTakesNoFile)
{
    EXPECT_FALSE(RecoveryPresent());
    WriteBytes(RecoveryFile, "anything");
    // The file's text is no record, yet it counts as present: this asks whether the file is there,
    // not whether it can be read.
    EXPECT_TRUE(RecoveryPresent());

    const std::string name = RecoveryAsideName();
    // rfind with position 0 tries the very start alone, so this asks whether the name begins with
    // the prefix. The date in the next line serves only for its length.
    EXPECT_EQ(name.rfind("linkfold.recovery-unsaved-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("linkfold.recovery-unsaved-20240101-120000").size()) << name;
    WriteBytes(name, "taken");
    const std::string next = RecoveryAsideName();
    EXPECT_EQ(next, name + "-2");

    KeepRecoveryAside(next);
    // The file was moved and not copied: its old name is free again, its bytes are under the new
    // one, and the file already kept aside is unchanged.
    EXPECT_FALSE(RecoveryPresent());
    EXPECT_EQ(ReadBytes(next), "anything");
    EXPECT_EQ(ReadBytes(name), "taken");
}

}  // namespace
}  // namespace linkfold
