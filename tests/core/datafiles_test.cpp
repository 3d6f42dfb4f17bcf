/*
 * Checks how category.dat and entry.dat are loaded into the tables, saved back and converted, and
 * what is reported when a file is damaged, unreadable or too big. Tests write raw record bytes
 * into a temporary folder, run the load or save, then compare tables, reports and file bytes. The
 * tables are global, so a test that loads twice resets them or starts again with the categories.
 * Categories load before entries, because loading an entry counts it in a category already in the
 * table. Failures come from real file types and permissions, or from a hook that fails chosen file
 * operations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "recordbytes.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

class DataFiles : public InTempDir {
protected:
    // Goes up once for a load that stores at least one category, not once per category: two
    // records give 1, and a file too short for one record gives 0.
    int notified_ = 0;
    LoadReport LoadCats()
    {
        return LoadCategories([this] { ++notified_; });
    }
    // Runs the step and hands back the text of the CatalogueError it throws, so a test can compare
    // the exact message. An exception of another type is not caught here and fails the test.
    std::string Fail(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const CatalogueError& e) {
            return e.what();
        }
        // A step that wrongly succeeds then shows up as a plain mismatch with the expected
        // message.
        return "no error";
    }
};

TEST_F(DataFiles, RecordsLoadFieldByFieldAndSaveBackByteForByte)
{
    // Garbage behind each text and in the category's spare byte: not
    // significant, but a save without changes must give the same files.
    const std::string cats = CategoryBytes(7, "News", '\x55', '\x77') + CategoryBytes(-3, "tools", 'x');
    // The second entry's category ID, 99, is in no category record. It sits between two entries of
    // category 7, so skipping it instead of storing it would shift the slot of "Wire".
    const std::string ents = EntryBytes(7, "Paper", "example.com/a?b=1", 'q') +
                             EntryBytes(99, "Orphan", "orphan.example", 0) + EntryBytes(7, "Wire", "wire.example", 0);
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);

    // A report tests false when the load has nothing to tell: no record left out, no fragment, no
    // unreadable file.
    EXPECT_FALSE(LoadCats());
    EXPECT_FALSE(LoadEntries());
    EXPECT_EQ(notified_, 1);
    ASSERT_EQ(CatCount, 2);
    EXPECT_EQ(CatTable[1].ID, 7);
    EXPECT_EQ(CatTable[1].Name.View(), "News");
    EXPECT_EQ(CatTable[1].UpName.View(), "NEWS");
    // Entries 1 and 3 carry ID 7. The count is not taken from the category record but built up
    // while the entries load.
    EXPECT_EQ(CatTable[1].NumEntries, 2);
    EXPECT_EQ(CatTable[2].ID, -3);
    EXPECT_EQ(CatTable[2].NumEntries, 0);
    EXPECT_EQ(LastCatID, 99);  // the orphan's category ID stays taken
    ASSERT_EQ(EntCount, 3);
    EXPECT_EQ(EntTable[1].URL.View(), "example.com/a?b=1");
    EXPECT_EQ(EntTable[2].CatID, 99);  // an unknown category: kept, counted nowhere
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(EntTable[i].Slot, i);
        EXPECT_FALSE(EntTable[i].Deleted);
    }
    EXPECT_TRUE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(), "");

    // Saving straight after loading must bring back the filler bytes too, so the tables have to
    // keep the bytes behind each text and not just the text.
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(CategoryFile), cats);
    EXPECT_EQ(ReadBytes(EntryFile), ents);
}

TEST_F(DataFiles, MissingFilesLoadNothingWithoutError)
{
    EXPECT_FALSE(LoadCats());
    EXPECT_FALSE(LoadEntries());
    // With no category stored the callback is not run, and a missing file is no shortfall either:
    // a first start with no data may save freely.
    EXPECT_EQ(notified_, 0);
    EXPECT_EQ(CatCount, 0);
    EXPECT_EQ(EntCount, 0);
    EXPECT_EQ(LastCatID, 0);
    EXPECT_TRUE(CatalogueLoadedWhole());
}

TEST_F(DataFiles, ShortAndFragmentedCategoryFilesLoadTheirWholeRecordsAndGoOn)
{
    // A category record takes 56 bytes, so the sizes are an empty file, one byte short of a
    // record, exactly one record, and one record with 44 bytes of the second.
    struct Case {
        std::size_t size;
        int categories;
        int notified;
    } cases[] = {{0, 0, 0}, {55, 0, 0}, {56, 1, 1}, {100, 1, 1}};
    WriteBytes(EntryFile, EntryBytes(1, "one", "a.example"));
    for (const Case& c : cases) {
        WriteBytes(CategoryFile, (CategoryBytes(1, "A") + CategoryBytes(2, "B")).substr(0, c.size));
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        notified_ = 0;
        const LoadReport report = LoadCats();
        EXPECT_EQ(CatCount, c.categories) << c.size;
        EXPECT_EQ(notified_, c.notified) << c.size;
        // The remainder is what is left after the whole records: 55 % 56 = 55, 56 % 56 = 0, 100 %
        // 56 = 44.
        EXPECT_EQ(report.FragmentBytes, static_cast<long long>(c.size % CategoryRecordSize)) << c.size;
        EXPECT_EQ(report.Unreadable, "") << c.size;
        // The entries are read all the same.
        EXPECT_FALSE(LoadEntries());
        EXPECT_EQ(EntCount, 1);
        // Bytes that are not a whole record would be dropped by a save.
        EXPECT_EQ(CatalogueLoadedWhole(), c.size % CategoryRecordSize == 0) << c.size;
    }
    // The file still holds the 100 bytes of the last case. Loading the categories begins a new
    // load, so the entries read in the loop no longer count, and the shortfall below names
    // entry.dat as not read.
    EXPECT_EQ(DescribeLoad(CategoryFile, LoadCats()),
              "\"category.dat\" ends in an incomplete record (44 bytes), which was left out.");
    EXPECT_EQ(LoadShortfall(), "category.dat ends in an incomplete record; entry.dat was not read");
}

TEST_F(DataFiles, EntryFileWithATrailingFragmentKeepsItsWholeRecords)
{
    WriteBytes(CategoryFile, CategoryBytes(1, "A"));
    // The second entry is cut after 20 bytes, so it must be neither stored nor counted in its
    // category.
    WriteBytes(EntryFile, EntryBytes(1, "one", "a.example") + EntryBytes(1, "two", "b.example").substr(0, 20));
    LoadCats();
    EXPECT_EQ(LoadEntries().FragmentBytes, 20);
    EXPECT_EQ(EntCount, 1);
    EXPECT_EQ(CatTable[1].NumEntries, 1);
    EXPECT_FALSE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(), "entry.dat ends in an incomplete record");
}

TEST_F(DataFiles, IdsNamesAndCountsAsStored)
{
    // Slots 3 and 4 share ID 4, and slot 5 has a 50-character name whose length byte claims 200.
    // The length has to be limited to the 50 characters the field holds, or reading the name would
    // run past it.
    WriteBytes(CategoryFile, CategoryBytes(0, "Zero") + CategoryBytes(-5, "Minus") + CategoryBytes(4, "Twin") +
                                 CategoryBytes(4, "Twin too") + CategoryBytes(9, std::string(50, 'n') + "", 0, 0, 200));
    // The entry name makes the same claim with a length byte of 77. Its category ID, -5, shows
    // that a negative ID links like any other.
    WriteBytes(EntryFile, EntryBytes(4, "x", "x.example") + EntryBytes(-5, std::string(50, 'e'), "e", 0, 77));
    LoadCats();
    LoadEntries();
    EXPECT_EQ(CatTable[3].NumEntries, 0);  // the higher slot with ID 4 takes the link
    EXPECT_EQ(CatTable[4].NumEntries, 1);
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CatTable[5].Name.View(), std::string(50, 'n'));  // stored length 200 counts as 50
    EXPECT_EQ(EntTable[2].Name.View(), std::string(50, 'e'));
    EXPECT_EQ(LastCatID, 9);

    // Only the categories are loaded this time, so LastCatID comes from the IDs 0 and -5 alone.
    ResetCatalogue();
    WriteBytes(CategoryFile, CategoryBytes(0, "Zero") + CategoryBytes(-5, "Minus"));
    LoadCats();
    EXPECT_EQ(LastCatID, 0);  // never below 0, so a new category gets at least 1
}

TEST_F(DataFiles, OverCapacityStoresWhatFitsAndSaysWhatWasLeftOut)
{
    std::string cats, ents;
    // The number goes into the name, so record 12 is called "C12" and no two categories are alike.
    for (int i = 1; i <= MaxCats + 5; ++i) cats += CategoryBytes(i, std::to_string(i).insert(0, 1, 'C'));
    for (int i = 1; i <= MaxEnts + 2; ++i) ents += EntryBytes(1, std::to_string(i).insert(0, 1, 'E'), "e.example");
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);

    // The surplus is reported per file: five categories and two entries are read but find no slot.
    EXPECT_EQ(LoadCats().RecordsLeftOut, 5);
    EXPECT_EQ(LoadEntries().RecordsLeftOut, 2);
    EXPECT_EQ(CatCount, MaxCats);
    EXPECT_EQ(EntCount, MaxEnts);
    // Every entry in the file has category ID 1, MaxEnts + 2 of them, so counting the two without
    // a slot would give a number too high.
    EXPECT_EQ(CatTable[1].NumEntries, MaxEnts);  // only stored links are counted
    EXPECT_EQ(LastCatID, MaxCats + 5);           // left out, but their IDs stay taken
    EXPECT_FALSE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(),
              "category.dat holds 5 records that did not fit; entry.dat holds 2 records that did not fit");
}

TEST_F(DataFiles, NoNewCategoryIdRepeatsOneOfTheFiles)
{
    // IDs of categories left out, and of links whose category is gone, are
    // taken: a new category must not inherit their links.
    std::string cats, ents;
    // The table is filled to its last slot, so the record with ID 70 below has none. The IDs 70,
    // 90 and 500 are expected as the highest, so MaxCats must not grow past them.
    for (int i = 1; i <= MaxCats; ++i) cats += CategoryBytes(i, std::to_string(i).insert(0, 1, 'C'));
    cats += CategoryBytes(70, "left out");
    ents = EntryBytes(3, "kept", "k.example") + EntryBytes(90, "orphan", "o.example");
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);
    LoadCats();
    EXPECT_EQ(LastCatID, 70);
    // The orphan raises the highest ID from 70 to 90; the entry with ID 3 changes nothing.
    LoadEntries();
    EXPECT_EQ(LastCatID, 90);
    EXPECT_EQ(HighestLoadedCategoryID(), 90);

    // Links beyond the table count too.
    ents.clear();
    for (int i = 1; i <= MaxEnts; ++i) ents += EntryBytes(1, std::to_string(i).insert(0, 1, 'E'), "e.example");
    // This entry comes after MaxEnts others and is not stored, yet its category ID must still be
    // seen.
    ents += EntryBytes(500, "beyond", "b.example");
    WriteBytes(EntryFile, ents);
    // The categories go first again to begin a new load; after them the highest ID is 70, and the
    // entry without a slot lifts it to 500.
    LoadCats();
    EXPECT_EQ(LoadEntries().RecordsLeftOut, 1);
    EXPECT_EQ(LastCatID, 500);
}

TEST_F(DataFiles, AFileThatCannotBeReadIsReportedAndNeverReplaced)
{
    // Each case puts something unreadable under the name category.dat. The first two use the fault
    // hook, whose non-zero return is the errno the operation fails with; the other three are real
    // objects in the folder.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"no permission",
         [] {
             WriteBytes(CategoryFile, CategoryBytes(1, "A"));
             // Only the opening of category.dat fails. The hook sees entry.dat as well, and 0 lets
             // that go on as usual.
             SetFileFaultHook([](FileOp op, const std::string& name) {
                 return op == FileOp::Open && name == CategoryFile ? EACCES : 0;
             });
         },
         "Cannot open category.dat: Permission denied"},
        {"a read error part-way",
         [] {
             WriteBytes(CategoryFile, CategoryBytes(1, "A"));
             SetFileFaultHook([](FileOp op, const std::string& name) {
                 // Here the file opens normally and the error comes from reading it, which gives a
                 // different message.
                 return op == FileOp::Read && name == CategoryFile ? EIO : 0;
             });
         },
         "Cannot read category.dat: Input/output error"},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(CategoryFile, 0644), 0); },
         "Cannot open category.dat: it is not a regular file"},
        {"a folder", [] { fs::create_directory(CategoryFile); },
         "Cannot open category.dat: it is a folder, not a file"},
        {"a dangling link", [] { fs::create_symlink("gone.dat", CategoryFile); },
         "Cannot open category.dat: it is a symbolic link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a file, a FIFO, a folder or a link under this name. Removing a link
        // leaves its target alone. The entry file is written anew because the last save added a
        // second entry to it.
        fs::remove_all(CategoryFile);
        WriteBytes(EntryFile, EntryBytes(1, "one", "a.example"));
        c.make();
        const LoadReport report = LoadCats();
        // The fault ends here, so what keeps category.dat from being replaced below is the
        // remembered load, not a failing operation.
        SetFileFaultHook({});
        EXPECT_EQ(report.Unreadable, c.error);
        EXPECT_EQ(DescribeLoad(CategoryFile, report),
                  std::string(c.error) + ". It was not loaded, and saving leaves it as it is.");
        EXPECT_EQ(LoadEntries().Unreadable, "");  // the other file is read all the same
        EXPECT_EQ(EntCount, 1);
        EXPECT_FALSE(CatalogueLoadedWhole());
        EXPECT_EQ(LoadShortfall(), "category.dat could not be read and stays as it is");

        // The status is taken without following links; a dangling link would otherwise look like a
        // missing file.
        const auto before = fs::symlink_status(CategoryFile).type();
        // Bytes are read from a regular file only: opening a FIFO for reading would wait for a
        // writer.
        const std::string beforeBytes = fs::is_regular_file(CategoryFile) ? ReadBytes(CategoryFile) : "";
        // The new entry makes the save have something to write, so the test shows that entry.dat
        // is saved while category.dat is passed over.
        AddEntry(1, "two", "b.example");
        SaveCatalogue();
        EXPECT_EQ(fs::symlink_status(CategoryFile).type(), before);
        if (fs::is_regular_file(CategoryFile)) {
            EXPECT_EQ(ReadBytes(CategoryFile), beforeBytes);
        }
        EXPECT_EQ(ReadBytes(EntryFile), EntryBytes(1, "one", "a.example") + EntryBytes(1, "two", "b.example"));
    }
}

TEST_F(DataFiles, ReadOnlyFilesLoadButAreNotReplaced)
{
    const std::string cats = CategoryBytes(1, "A"), ents = EntryBytes(1, "one", "a.example");
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);
    ASSERT_EQ(::chmod(EntryFile, 0444), 0);
    EXPECT_FALSE(LoadCats());
    EXPECT_FALSE(LoadEntries());
    EXPECT_EQ(CatCount, 1);
    EXPECT_EQ(EntCount, 1);

    // Not even root replaces a file its owner protected; and neither file
    // changes, though the category file may be written.
    AddCategory(2, "B");
    // Category "B" is only in memory at this point. If category.dat were replaced before entry.dat
    // was checked, it would now hold two records instead of one.
    EXPECT_EQ(Fail([] { SaveCatalogue(); }), "Cannot replace entry.dat: it is read-only");
    EXPECT_EQ(ReadBytes(CategoryFile), cats);
    EXPECT_EQ(ReadBytes(EntryFile), ents);

    // A file the process may not write (as a user other than its owner).
    ASSERT_EQ(::chmod(EntryFile, 0644), 0);
    // Root passes ordinary permission checks, so the hook supplies the refusal whichever user runs
    // the test.
    SetFileFaultHook(
        [](FileOp op, const std::string& name) { return op == FileOp::Access && name == EntryFile ? EACCES : 0; });
    EXPECT_EQ(Fail([] { SaveCatalogue(); }), "Cannot replace entry.dat: Permission denied");
    EXPECT_EQ(ReadBytes(CategoryFile), cats);
}

TEST_F(DataFiles, ASaveKeepsPermissionBitsLinksAndTheUsersOtherFiles)
{
    fs::create_directory("elsewhere");
    WriteBytes("elsewhere/links.bin", EntryBytes(1, "old", "o.example"));
    // entry.dat is a link into another folder, so the save has to write the file it leads to.
    // Renaming a new file over entry.dat itself would replace the link and leave links.bin old.
    fs::create_symlink("elsewhere/links.bin", EntryFile);
    WriteBytes(CategoryFile, CategoryBytes(1, "A"));
    ASSERT_EQ(::chmod(CategoryFile, 0600), 0);
    ASSERT_EQ(::chmod("elsewhere/links.bin", 0640), 0);
    // These two names look like the backup or working copy of a save. Their contents are compared
    // afterwards, so a save must neither overwrite nor remove them.
    WriteBytes("category.dat.old", "the user's own file");
    WriteBytes("entry.dat.new", "and another");

    LoadCats();
    LoadEntries();
    AddEntry(1, "new", "n.example");
    SaveCatalogue();

    // A new file would get its bits from the umask, so a save that puts one in place has to carry
    // over the old bits, here 0600 and 0640.
    EXPECT_EQ(fs::status(CategoryFile).permissions(), fs::perms(0600));
    EXPECT_TRUE(fs::is_symlink(EntryFile));
    EXPECT_EQ(fs::status("elsewhere/links.bin").permissions(), fs::perms(0640));
    EXPECT_EQ(ReadBytes("elsewhere/links.bin"), EntryBytes(1, "old", "o.example") + EntryBytes(1, "new", "n.example"));
    EXPECT_EQ(ReadBytes("category.dat.old"), "the user's own file");
    EXPECT_EQ(ReadBytes("entry.dat.new"), "and another");
    // Nothing is left beside the file.
    std::set<std::string> there;
    // The folder of the link's target is listed because a temporary file for the replacement would
    // be left there.
    for (const auto& file : fs::directory_iterator("elsewhere")) there.insert(file.path().filename());
    EXPECT_EQ(there, (std::set<std::string>{"links.bin"}));
}

TEST_F(DataFiles, LargeFilesAreReadInLargeBlocks)
{
    // A sparse file of 20 MB: read whole, in few reads, with what it holds
    // beyond the table reported.
    constexpr long long records = 20 * 1024 * 1024 / CategoryRecordSize;
    {
        std::ofstream out(CategoryFile, std::ios::binary);
        // Writing one byte at the very end sets the file's length, and the gap before it reads as
        // zeros. The length is a multiple of 56, 374491 records, so there is no fragment. The
        // block closes the stream before the load.
        out.seekp(records * CategoryRecordSize - 1);
        out.put('\0');
    }
    int reads = 0;
    SetFileFaultHook([&](FileOp op, const std::string&) {
        // Counts the read operations; returning 0 lets each of them go on.
        reads += op == FileOp::Read;
        return 0;
    });
    const LoadReport report = LoadCats();
    EXPECT_EQ(report.RecordsLeftOut, records - MaxCats);
    EXPECT_EQ(report.FragmentBytes, 0);
    // At most 374 reads for 374491 records, which is more than 1000 records a read on average.
    EXPECT_LE(reads, records / 1000);
}

TEST_F(DataFiles, DebugListingNamesEveryRecordDeletedOnesIncluded)
{
    // With empty tables the listing is still written, as a file with nothing in it.
    WriteDebugListing();
    EXPECT_EQ(ReadBytes(DebugFile), "");

    AddCategory(12, "News");
    AddCategory(-1, "Odd one");
    AddEntry(12, "Paper", "p.example");
    AddEntry(12, "Gone", "g.example");
    EntTable[2].Deleted = true;
    WriteDebugListing();
    // Categories come first, then links, in slot order, each with a CR LF ending. The number after
    // a link is its category ID, not its slot.
    EXPECT_EQ(ReadBytes(DebugFile), "News - 12\r\nOdd one - -1\r\nPaper - 12\r\nGone - 12\r\n");
}

TEST_F(DataFiles, SaveLeavesDeletedLinksOutAndTheNextLoadRenumbers)
{
    AddCategory(1, "News");
    AddEntry(1, "one", "1.example");
    AddEntry(1, "two", "2.example");
    AddEntry(1, "three", "3.example");
    // The mark is set by hand and NumEntries is left as it is; the 2 expected after the reload
    // comes from counting the saved entries afresh.
    EntTable[2].Deleted = true;
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(EntryFile).size(), 2u * EntryRecordSize);

    ResetCatalogue();
    LoadCats();
    LoadEntries();
    ASSERT_EQ(EntCount, 2);
    EXPECT_EQ(EntTable[2].Name.View(), "three");
    // "three" was in slot 3 and moves up to 2, so a slot number kept from before a save and reload
    // may mean another link.
    EXPECT_EQ(EntTable[2].Slot, 2);
    EXPECT_EQ(CatTable[1].NumEntries, 2);

    ResetCatalogue();
    SaveCatalogue();  // nothing at all: two empty files
    EXPECT_TRUE(fs::exists(CategoryFile));
    EXPECT_EQ(fs::file_size(CategoryFile), 0u);
    EXPECT_EQ(fs::file_size(EntryFile), 0u);
}

// Unlike a save, a conversion drops the filler: its copies equal records built without it, and the
// length byte 90 comes out as that of an ordinary 50-character name.
TEST_F(DataFiles, ConversionCopiesOnlyTheSignificantBytes)
{
    WriteBytes(CategoryFile,
               CategoryBytes(3, "Cat", '\x41', '\x42') + CategoryBytes(4, std::string(50, 'L'), 0, 0, 90));
    WriteBytes(EntryFile, EntryBytes(3, "Link", "a.example/x", '\x7f'));
    ConvertDataFiles();
    EXPECT_EQ(ReadBytes(CategoryCopyFile), CategoryBytes(3, "Cat") + CategoryBytes(4, std::string(50, 'L')));
    EXPECT_EQ(ReadBytes(EntryCopyFile), EntryBytes(3, "Link", "a.example/x"));
    // The conversion goes from file to file, so it works without a load and leaves a loaded
    // catalogue alone.
    EXPECT_EQ(CatCount, 0);  // the tables are not touched
}

TEST_F(DataFiles, ConversionOfSavedFilesGivesTheSameBytes)
{
    AddCategory(1, "News");
    AddEntry(1, "Paper", "paper.example");
    SaveCatalogue();
    ConvertDataFiles();
    // Records made in memory have no filler to lose, so here the copy and the saved file agree.
    EXPECT_EQ(ReadBytes(CategoryCopyFile), ReadBytes(CategoryFile));
    EXPECT_EQ(ReadBytes(EntryCopyFile), ReadBytes(EntryFile));
}

TEST_F(DataFiles, ConversionFailuresStopWhereTheyHappen)
{
    // No category file: nothing is created.
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot open category.dat: No such file or directory");
    // The source is opened before its copy is created, so a missing source leaves no empty copy
    // behind.
    EXPECT_FALSE(fs::exists(CategoryCopyFile));
    EXPECT_FALSE(fs::exists(EntryCopyFile));

    // An empty category file converts; a missing entry file then fails.
    WriteBytes(CategoryFile, "");
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot open entry.dat: No such file or directory");
    // The categories are finished before the entries start, so their copy stays although the
    // conversion as a whole fails.
    EXPECT_EQ(ReadBytes(CategoryCopyFile), "");
    EXPECT_FALSE(fs::exists(EntryCopyFile));

    // A fragment in the category file: its whole records copied, entries not run.
    WriteBytes(CategoryFile, CategoryBytes(1, "A") + "frag");
    // The entry file is present this time, so a missing entry copy can only mean that the
    // conversion stopped at the categories.
    WriteBytes(EntryFile, EntryBytes(1, "x", "x"));
    // A load would report the four extra bytes and go on; the conversion treats them as an error,
    // after copying the record before them.
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot read category.dat: Read beyond end of file");
    EXPECT_EQ(ReadBytes(CategoryCopyFile), CategoryBytes(1, "A"));
    EXPECT_FALSE(fs::exists(EntryCopyFile));
}

}  // namespace
}  // namespace linkfold
