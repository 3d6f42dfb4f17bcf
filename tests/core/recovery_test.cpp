// The recovery file's record: what a run's tables become in it and back, what
// it refuses to read, and the fingerprint of the data files it was made on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/ordering.h"
#include "catalogue/recovery.h"
#include "recordbytes.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;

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
        EntTable[2].Deleted = true;
        --CatTable[1].NumEntries;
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
    AddEntry(30, "link", "l.example");
    LastCatID = 25;
    const RecoveryRecord record = RecordOfTables(1, 1);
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
    flipped[good.size() / 2] ^= 0x20;
    std::string otherHeader = good;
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
        {"a record too many", [] {
             RecoveryRecord record{1, 1, 0, {}, {}};
             for (int i = 0; i <= MaxCats; ++i) record.Categories += CategoryBytes(i, "c");
             return EncodeRecovery(record);
         }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeRecovery(c.bytes)) << c.what;

    WriteBytes(RecoveryFile, flipped);
    try {
        ReadRecovery();
        ADD_FAILURE() << "read";
    } catch (const CatalogueError& error) {
        EXPECT_NE(std::string(error.what()).find(RecoveryFile), std::string::npos) << error.what();
    }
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
    EXPECT_TRUE(DataFilesHold(record));
    AddCategory(20, "One more");
    SaveCatalogue();
    EXPECT_FALSE(DataFilesHold(record));
}

TEST_F(RecoveryTest, PresenceAndAKeptAsideNameThatTakesNoFile)
{
    EXPECT_FALSE(RecoveryPresent());
    WriteBytes(RecoveryFile, "anything");
    EXPECT_TRUE(RecoveryPresent());

    const std::string name = RecoveryAsideName();
    EXPECT_EQ(name.rfind("linkfold.recovery-unsaved-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("linkfold.recovery-unsaved-20240101-120000").size()) << name;
    WriteBytes(name, "taken");
    const std::string next = RecoveryAsideName();
    EXPECT_EQ(next, name + "-2");

    KeepRecoveryAside(next);
    EXPECT_FALSE(RecoveryPresent());
    EXPECT_EQ(ReadBytes(next), "anything");
    EXPECT_EQ(ReadBytes(name), "taken");
}

} // namespace
} // namespace linkfold
