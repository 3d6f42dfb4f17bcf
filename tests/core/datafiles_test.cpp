#include <gtest/gtest.h>

#include <filesystem>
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
    int notified_ = 0;
    LoadOverflow LoadCats() { return LoadCategories([this] { ++notified_; }); }
    std::string Fail(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const CatalogueError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(DataFiles, RecordsLoadFieldByFieldAndSaveBackByteForByte)
{
    // Garbage behind each text and in the category's spare byte: not
    // significant, but a save without changes must give the same files.
    const std::string cats = CategoryBytes(7, "News", '\x55', '\x77') + CategoryBytes(-3, "tools", 'x');
    const std::string ents = EntryBytes(7, "Paper", "example.com/a?b=1", 'q') +
                             EntryBytes(99, "Orphan", "orphan.example", 0) +
                             EntryBytes(7, "Wire", "wire.example", 0);
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);

    EXPECT_FALSE(LoadCats());
    EXPECT_FALSE(LoadEntries());
    EXPECT_EQ(notified_, 1);
    ASSERT_EQ(CatCount, 2);
    EXPECT_EQ(CatTable[1].ID, 7);
    EXPECT_EQ(CatTable[1].Name.View(), "News");
    EXPECT_EQ(CatTable[1].UpName.View(), "NEWS");
    EXPECT_EQ(CatTable[1].NumEntries, 2);
    EXPECT_EQ(CatTable[2].ID, -3);
    EXPECT_EQ(CatTable[2].NumEntries, 0);
    EXPECT_EQ(LastCatID, 7);
    ASSERT_EQ(EntCount, 3);
    EXPECT_EQ(EntTable[1].URL.View(), "example.com/a?b=1");
    EXPECT_EQ(EntTable[2].CatID, 99);  // an unknown category: kept, counted nowhere
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(EntTable[i].Slot, i);
        EXPECT_FALSE(EntTable[i].Deleted);
    }
    EXPECT_TRUE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(), "");

    SaveCatalogue();
    EXPECT_EQ(ReadBytes(CategoryFile), cats);
    EXPECT_EQ(ReadBytes(EntryFile), ents);
}

TEST_F(DataFiles, MissingFilesLoadNothingWithoutError)
{
    EXPECT_FALSE(LoadCats());
    EXPECT_FALSE(LoadEntries());
    EXPECT_EQ(notified_, 0);
    EXPECT_EQ(CatCount, 0);
    EXPECT_EQ(EntCount, 0);
    EXPECT_EQ(LastCatID, 0);
    EXPECT_TRUE(CatalogueLoadedWhole());
}

TEST_F(DataFiles, ShortAndFragmentedCategoryFiles)
{
    struct Case {
        std::size_t size;
        int categories;
        int notified;
        bool fails;
    } cases[] = {{0, 0, 0, false}, {55, 0, 0, false}, {56, 1, 1, false}, {100, 1, 1, true}};
    for (const Case& c : cases) {
        WriteBytes(CategoryFile, (CategoryBytes(1, "A") + CategoryBytes(2, "B")).substr(0, c.size));
        notified_ = 0;
        const std::string error = Fail([this] { LoadCats(); });
        EXPECT_EQ(CatCount, c.categories) << c.size;
        EXPECT_EQ(notified_, c.notified) << c.size;
        if (c.fails)
            EXPECT_EQ(error, "Cannot read category.dat: Read beyond end of file");
        else
            EXPECT_EQ(error, "no error") << c.size;
        LoadEntries();
        // Bytes that are not a whole record would be dropped by a save.
        EXPECT_EQ(CatalogueLoadedWhole(), c.size % CategoryRecordSize == 0) << c.size;
    }
}

TEST_F(DataFiles, EntryFileWithATrailingFragmentKeepsItsWholeRecords)
{
    WriteBytes(CategoryFile, CategoryBytes(1, "A"));
    WriteBytes(EntryFile, EntryBytes(1, "one", "a.example") + EntryBytes(1, "two", "b.example").substr(0, 20));
    LoadCats();
    EXPECT_EQ(Fail([] { LoadEntries(); }), "Cannot read entry.dat: Read beyond end of file");
    EXPECT_EQ(EntCount, 1);
    EXPECT_EQ(CatTable[1].NumEntries, 1);
    EXPECT_FALSE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(), "entry.dat could not be read to its end");
}

TEST_F(DataFiles, IdsNamesAndCountsAsStored)
{
    WriteBytes(CategoryFile, CategoryBytes(0, "Zero") + CategoryBytes(-5, "Minus") + CategoryBytes(4, "Twin") +
                                 CategoryBytes(4, "Twin too") +
                                 CategoryBytes(9, std::string(50, 'n') + "", 0, 0, 200));
    WriteBytes(EntryFile, EntryBytes(4, "x", "x.example") + EntryBytes(-5, std::string(50, 'e'), "e", 0, 77));
    LoadCats();
    LoadEntries();
    EXPECT_EQ(CatTable[3].NumEntries, 0);  // the higher slot with ID 4 takes the link
    EXPECT_EQ(CatTable[4].NumEntries, 1);
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CatTable[5].Name.View(), std::string(50, 'n'));  // stored length 200 counts as 50
    EXPECT_EQ(EntTable[2].Name.View(), std::string(50, 'e'));
    EXPECT_EQ(LastCatID, 9);

    ResetCatalogue();
    WriteBytes(CategoryFile, CategoryBytes(0, "Zero") + CategoryBytes(-5, "Minus"));
    LoadCats();
    EXPECT_EQ(LastCatID, 0);  // never below 0, so a new category gets at least 1
}

TEST_F(DataFiles, OverCapacityStoresWhatFitsAndSaysWhatWasLeftOut)
{
    std::string cats, ents;
    for (int i = 1; i <= MaxCats + 5; ++i) cats += CategoryBytes(i, std::to_string(i).insert(0, 1, 'C'));
    for (int i = 1; i <= MaxEnts + 2; ++i) ents += EntryBytes(1, std::to_string(i).insert(0, 1, 'E'), "e.example");
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, ents);

    EXPECT_EQ(LoadCats().RecordsLeftOut, 5);
    EXPECT_EQ(LoadEntries().RecordsLeftOut, 2);
    EXPECT_EQ(CatCount, MaxCats);
    EXPECT_EQ(EntCount, MaxEnts);
    EXPECT_EQ(CatTable[1].NumEntries, MaxEnts);  // only stored links are counted
    EXPECT_EQ(LastCatID, MaxCats);
    EXPECT_FALSE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(),
              "category.dat holds 5 records that did not fit; entry.dat holds 2 records that did not fit");
}

TEST_F(DataFiles, AFileThatCannotBeOpenedForWritingFailsTheLoad)
{
    WriteBytes(CategoryFile, CategoryBytes(1, "A"));
    SetFileFaultHook([](FileOp op, const std::string& path) {
        return op == FileOp::Open && path == CategoryFile ? EACCES : 0;
    });
    EXPECT_EQ(Fail([this] { LoadCats(); }), "Cannot open category.dat: Permission denied");
    EXPECT_EQ(CatCount, 0);
    EXPECT_EQ(notified_, 0);
    EXPECT_FALSE(CatalogueLoadedWhole());
    EXPECT_EQ(LoadShortfall(), "category.dat could not be read to its end; entry.dat was not read");
}

TEST_F(DataFiles, AReadOnlyFileFailsToOpen)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write to read-only files";
    WriteBytes(CategoryFile, CategoryBytes(1, "A"));
    ASSERT_EQ(::chmod(CategoryFile, 0444), 0);
    EXPECT_EQ(Fail([this] { LoadCats(); }), "Cannot open category.dat: Permission denied");
    EXPECT_EQ(CatCount, 0);
}

TEST_F(DataFiles, DebugListingNamesEveryRecordDeletedOnesIncluded)
{
    WriteDebugListing();
    EXPECT_EQ(ReadBytes(DebugFile), "");

    AddCategory(12, "News");
    AddCategory(-1, "Odd one");
    AddEntry(12, "Paper", "p.example");
    AddEntry(12, "Gone", "g.example");
    EntTable[2].Deleted = true;
    WriteDebugListing();
    EXPECT_EQ(ReadBytes(DebugFile), "News - 12\r\nOdd one - -1\r\nPaper - 12\r\nGone - 12\r\n");
}

TEST_F(DataFiles, SaveLeavesDeletedLinksOutAndTheNextLoadRenumbers)
{
    AddCategory(1, "News");
    AddEntry(1, "one", "1.example");
    AddEntry(1, "two", "2.example");
    AddEntry(1, "three", "3.example");
    EntTable[2].Deleted = true;
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(EntryFile).size(), 2u * EntryRecordSize);

    ResetCatalogue();
    LoadCats();
    LoadEntries();
    ASSERT_EQ(EntCount, 2);
    EXPECT_EQ(EntTable[2].Name.View(), "three");
    EXPECT_EQ(EntTable[2].Slot, 2);
    EXPECT_EQ(CatTable[1].NumEntries, 2);

    ResetCatalogue();
    SaveCatalogue();  // nothing at all: two empty files
    EXPECT_TRUE(fs::exists(CategoryFile));
    EXPECT_EQ(fs::file_size(CategoryFile), 0u);
    EXPECT_EQ(fs::file_size(EntryFile), 0u);
}

// Fails each file step of a save in turn and checks that both data files stay
// exactly as they were, or absent when they were absent, with no leftovers.
void ExpectEverySaveStepFailsSafely(bool originalsExist)
{
    const std::string oldCats = CategoryBytes(1, "Old");
    const std::string oldEnts = EntryBytes(1, "old", "old.example");
    if (originalsExist) {
        WriteBytes(CategoryFile, oldCats);
        WriteBytes(EntryFile, oldEnts);
    }
    ResetCatalogue();
    AddCategory(5, "New");
    AddEntry(5, "new", "new.example");

    std::vector<std::pair<FileOp, std::string>> steps;
    SetFileFaultHook([&](FileOp op, const std::string& path) {
        steps.emplace_back(op, path);
        return 0;
    });
    SaveCatalogue();
    const std::string newCats = ReadBytes(CategoryFile), newEnts = ReadBytes(EntryFile);
    ASSERT_GE(steps.size(), 10u);  // create, write, flush, close of each, then the renames

    for (std::size_t failing = 0; failing < steps.size(); ++failing) {
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        if (originalsExist) {
            WriteBytes(CategoryFile, oldCats);
            WriteBytes(EntryFile, oldEnts);
        }
        std::size_t step = 0;
        SetFileFaultHook([&](FileOp, const std::string&) { return step++ == failing ? EIO : 0; });
        const std::string what = FileOpName(steps[failing].first) + std::string(" ") + steps[failing].second;
        EXPECT_THROW(SaveCatalogue(), CatalogueError) << what;
        SetFileFaultHook({});
        EXPECT_EQ(fs::exists(CategoryFile), originalsExist) << what;
        EXPECT_EQ(fs::exists(EntryFile), originalsExist) << what;
        if (originalsExist) {
            EXPECT_EQ(ReadBytes(CategoryFile), oldCats) << what;
            EXPECT_EQ(ReadBytes(EntryFile), oldEnts) << what;
        }
        for (const auto& file : fs::directory_iterator("."))
            EXPECT_TRUE(file.path().filename() == CategoryFile || file.path().filename() == EntryFile)
                << what << " left " << file.path();
    }
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(CategoryFile), newCats);
    EXPECT_EQ(ReadBytes(EntryFile), newEnts);
}

TEST_F(DataFiles, EveryFailingSaveStepKeepsBothOriginals) { ExpectEverySaveStepFailsSafely(true); }
TEST_F(DataFiles, EveryFailingSaveStepCreatesNothing) { ExpectEverySaveStepFailsSafely(false); }

TEST_F(DataFiles, ConversionCopiesOnlyTheSignificantBytes)
{
    WriteBytes(CategoryFile, CategoryBytes(3, "Cat", '\x41', '\x42') +
                                 CategoryBytes(4, std::string(50, 'L'), 0, 0, 90));
    WriteBytes(EntryFile, EntryBytes(3, "Link", "a.example/x", '\x7f'));
    ConvertDataFiles();
    EXPECT_EQ(ReadBytes(CategoryCopyFile), CategoryBytes(3, "Cat") + CategoryBytes(4, std::string(50, 'L')));
    EXPECT_EQ(ReadBytes(EntryCopyFile), EntryBytes(3, "Link", "a.example/x"));
    EXPECT_EQ(CatCount, 0);  // the tables are not touched
}

TEST_F(DataFiles, ConversionOfSavedFilesGivesTheSameBytes)
{
    AddCategory(1, "News");
    AddEntry(1, "Paper", "paper.example");
    SaveCatalogue();
    ConvertDataFiles();
    EXPECT_EQ(ReadBytes(CategoryCopyFile), ReadBytes(CategoryFile));
    EXPECT_EQ(ReadBytes(EntryCopyFile), ReadBytes(EntryFile));
}

TEST_F(DataFiles, ConversionFailuresStopWhereTheyHappen)
{
    // No category file: nothing is created.
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot open category.dat: No such file or directory");
    EXPECT_FALSE(fs::exists(CategoryCopyFile));
    EXPECT_FALSE(fs::exists(EntryCopyFile));

    // An empty category file converts; a missing entry file then fails.
    WriteBytes(CategoryFile, "");
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot open entry.dat: No such file or directory");
    EXPECT_EQ(ReadBytes(CategoryCopyFile), "");
    EXPECT_FALSE(fs::exists(EntryCopyFile));

    // A fragment in the category file: its whole records copied, entries not run.
    WriteBytes(CategoryFile, CategoryBytes(1, "A") + "frag");
    WriteBytes(EntryFile, EntryBytes(1, "x", "x"));
    EXPECT_EQ(Fail([] { ConvertDataFiles(); }), "Cannot read category.dat: Read beyond end of file");
    EXPECT_EQ(ReadBytes(CategoryCopyFile), CategoryBytes(1, "A"));
    EXPECT_FALSE(fs::exists(EntryCopyFile));
}

} // namespace
} // namespace linkfold
