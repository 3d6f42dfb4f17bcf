// The catalogue functions the command line added to the core: appending
// categories and links, and the list order.
#include <limits>
#include <stdexcept>

#include "catalogue/datafiles.h"
#include "catalogue/edits.h"
#include "catalogue/ordering.h"
#include "clitest.h"
#include "core/recordbytes.h"

namespace linkfold {
namespace {

using namespace test;

// The new ID is LastCatID + 1, here 7 + 1 = 8, while the return value is the place in CatTable,
// here 2. The two differ, and links refer to a category by its ID.
TEST_F(CliTest, AppendCategoryHandsOutTheNextIdUntilTheTableIsFull)
{
    AddCategory(7, "Seven");
    // A slot that held another record before: nothing of it may remain.
    CatTable[2].ID = 99;
    CatTable[2].NumEntries = 5;
    CatTable[2].FileSpare = 0x5A;
    // At 35 characters this is long enough that a copy of just the four of "news" would leave a
    // tail behind.
    SetCategoryName(CatTable[2], "a much longer name than the new one");

    EXPECT_EQ(AppendCategory("news"), 2);
    EXPECT_EQ(CatCount, 2);
    EXPECT_EQ(LastCatID, 8);
    const TCategory& added = CatTable[2];
    EXPECT_EQ(added.ID, 8);
    EXPECT_EQ(added.Name.View(), "news");
    EXPECT_EQ(added.UpName.View(), "NEWS");
    EXPECT_EQ(added.NumEntries, 0);
    EXPECT_EQ(added.FileSpare, 0);
    // Looks at the characters behind the name as well, which View() does not show. The expected
    // string needs its explicit length of 8 because the literal holds NULs.
    EXPECT_EQ(std::string(added.Name.Chars, 8), std::string("news\0\0\0\0", 8));

    EXPECT_EQ(AppendCategory(std::string(60, 'x')), 3);
    EXPECT_EQ(CatTable[3].Name.View(), std::string(50, 'x'));

    while (CatCount < MaxCats) ASSERT_GT(AppendCategory("more"), 0);
    // A refused append must not use up an ID, so the highest one is kept for comparison.
    const std::int32_t lastId = LastCatID;
    EXPECT_EQ(AppendCategory("one too many"), -1);
    EXPECT_EQ(CatCount, MaxCats);
    EXPECT_EQ(LastCatID, lastId);
    EXPECT_EQ(CheckInvariants(), "");
}

// With the highest 32-bit ID taken, LastCatID + 1 would overflow. That throws, unlike the full
// table, which returns -1, and the count stays at 1.
TEST_F(CliTest, AppendCategoryRefusesWhenNoIdIsLeft)
{
    AddCategory(std::numeric_limits<std::int32_t>::max(), "Highest");
    EXPECT_THROW(AppendCategory("next"), std::overflow_error);
    EXPECT_EQ(CatCount, 1);

    // The import names the folder that got no category and saves the rest.
    AddEntry(std::numeric_limits<std::int32_t>::max(), "H", "h.example");
    SaveCatalogue();
    ResetCatalogue();
    const CliResult result =
        ImportItems(Folder("Highest", Link("http://h2.example", "H2")) + Folder("Next", Link("http://n.example", "N")));
    // "Highest" matches the category already there, so H2 needs no new ID; "Next" would need one.
    // One link of two saved makes this status 1.
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "Left out the folder \"Next\" with 1 link: no category ID is left above 2147483647.\n"
                          "Added 1 link to 1 category (0 of them new).\n"
                          "1 link was left out (see the messages above).\n");
    EXPECT_EQ(RunCli({"list"}).Out, "Highest\n  H - http://h.example\n  H2 - http://h2.example\n");
}

// The first argument is the category's place in CatTable, not its ID: place 2 holds ID 4, and the
// ID is what the link stores.
TEST_F(CliTest, AppendEntryCountsTheLinkIntoItsCategory)
{
    AddCategory(3, "Three");
    AddCategory(4, "Four");
    AddEntry(4, "old", "old.example");
    EntTable[1].Deleted = true;  // deleted links keep their slots
    // NumEntries counts live links only, so marking a link deleted by hand needs this step too.
    // The count goes from 1 to 0 here and back to 1 with the append.
    --CatTable[2].NumEntries;

    EXPECT_EQ(AppendEntry(2, "new", "new.example"), 2);
    const TEntry& added = EntTable[2];
    EXPECT_EQ(added.CatID, 4);
    EXPECT_EQ(added.Slot, 2);
    EXPECT_FALSE(added.Deleted);
    EXPECT_EQ(added.UpName.View(), "NEW");
    EXPECT_EQ(added.URL.View(), "new.example");
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CatTable[1].NumEntries, 0);

    EXPECT_EQ(AppendEntry(1, std::string(70, 'n'), std::string(300, 'u')), 3);
    EXPECT_EQ(EntTable[3].Name.View(), std::string(50, 'n'));
    EXPECT_EQ(EntTable[3].URL.View(), std::string(255, 'u'));
    EXPECT_EQ(CheckInvariants(), "");

    EXPECT_THROW(AppendEntry(0, "x", "x"), std::out_of_range);
    EXPECT_THROW(AppendEntry(3, "x", "x"), std::out_of_range);
    while (EntCount < MaxEnts) ASSERT_GT(AppendEntry(1, "fill", "fill.example"), 0);
    EXPECT_EQ(AppendEntry(1, "one too many", "x.example"), -1);
    EXPECT_EQ(EntCount, MaxEnts);
    EXPECT_EQ(CheckInvariants(), "");
}

// A link stores just the ID, 6, which cannot tell the two categories apart. The count therefore
// goes to the second one, although the call names place 1.
TEST_F(CliTest, AppendEntryCountsLikeTheLoaderWhenTwoCategoriesShareAnId)
{
    WriteBytes(CategoryFile, CategoryBytes(6, "First") + CategoryBytes(6, "Second"));
    LoadCategories({});
    LoadEntries();
    AppendEntry(1, "x", "x.example");
    EXPECT_EQ(CatTable[1].NumEntries, 0);
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(CliTest, SortCategoriesOrdersByUpperCaseKeyAndKeepsEqualKeysInOrder)
{
    const char* names[] = {"_misc", "Web tools", "GAMMA",   "alpha",  "\xC9t\xE9", "Web",
                           "Beta",  "Alpha",     "9 lives", " blank", "\xE9t\xE9"};
    for (int i = 0; i < 11; ++i) AddCategory(i + 1, names[i]);
    SortCategories();
    std::vector<std::string> sorted;
    for (int i = 1; i <= CatCount; ++i) sorted.emplace_back(CatTable[i].Name.View());
    // The upper-case key puts "_" (0x5F) behind "Z" (0x5A). "alpha" and "Alpha" share the key
    // "ALPHA" and so stay in the order they were added, IDs 4 and 8.
    EXPECT_EQ(sorted, (std::vector<std::string>{" blank", "9 lives", "alpha", "Alpha", "Beta", "GAMMA", "Web",
                                                "Web tools", "_misc", "\xC9t\xE9", "\xE9t\xE9"}));
    EXPECT_EQ(CatTable[3].ID, 4);  // whole records move
    EXPECT_EQ(CatTable[4].ID, 8);
}

TEST_F(CliTest, FillEntryViewSortsTheLiveLinksOfOneCategory)
{
    AddCategory(1, "One");
    AddCategory(2, "Two");
    AddEntry(1, "beta", "b");
    AddEntry(2, "other", "o");
    AddEntry(1, "alpha", "a1");
    AddEntry(1, "gone", "g");
    AddEntry(1, "Alpha", "a2");
    EntTable[4].Deleted = true;
    --CatTable[1].NumEntries;

    FillEntryView(1);
    ASSERT_EQ(ViewCount, 3);
    EXPECT_EQ(EntView[1].Name.View(), "alpha");  // added before "Alpha"
    EXPECT_EQ(EntView[2].Name.View(), "Alpha");
    EXPECT_EQ(EntView[3].Name.View(), "beta");
    // Slot leads from a sorted view record back to its place in EntTable, where the links keep
    // their order of adding.
    EXPECT_EQ(EntView[1].Slot, 3);
    EXPECT_EQ(EntView[2].Slot, 5);
    EXPECT_EQ(EntView[3].Slot, 1);

    FillEntryView(42);
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(CheckInvariants(), "");
}

}  // namespace
}  // namespace linkfold
