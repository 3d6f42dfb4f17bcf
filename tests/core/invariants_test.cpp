/*
 * Checks that CheckInvariants returns an empty string for a sound catalogue and names the broken
 * rule for a damaged one. The fixture writes small category and entry files, then loads them into
 * the global tables, categories before entries. One test sorts the loaded categories; the other
 * breaks one rule at a time and reloads from the files before each case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/ordering.h"
#include "recordbytes.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;

class Invariants : public InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        WriteBytes(CategoryFile, CategoryBytes(3, "News") + CategoryBytes(3, "Art") + CategoryBytes(1, "Tools"));
        // Two categories share ID 3 and none has ID 8, so the data holds twins and an orphan link
        // and must still pass.
        WriteBytes(EntryFile, EntryBytes(3, "a", "a") + EntryBytes(1, "b", "b") + EntryBytes(8, "c", "c"));
        Load();
    }
    static void Load()
    {
        ResetCatalogue();
        LoadCategories({});
        LoadEntries();
    }
};

TEST_F(Invariants, HoldAfterALoadWithSharedIdsAndOrphansAndAfterTheListSort)
{
    EXPECT_EQ(CheckInvariants(), "");
    SortCategories();  // moves the category that counts ID 3's link ahead of its twin
    EXPECT_EQ(CatTable[1].Name.View(), "Art");
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(Invariants, EachBrokenRuleIsNamed)
{
    struct Case {
        const char* rule;
        std::function<void()> breakIt;
    } cases[] = {
        {"CatCount out of range", [] { CatCount = MaxCats + 1; }},
        {"ViewCount out of range", [] { ViewCount = EntCount + 1; }},
        {"Slot does not name its own slot", [] { EntTable[2].Slot = 1; }},
        {"UpName does not match Name", [] { CatTable[1].Name.Assign("Other"); }},
        {"NumEntries is 0, live links 1", [] { CatTable[2].NumEntries = 0; }},
        {"NumEntries is 1, live links 0", [] { EntTable[1].Deleted = true; }},
        {"ID above LastCatID", [] { LastCatID = 2; }},
        {"counted in two categories",
         [] {
             AddEntry(3, "d", "d");
             // Links a and d are both live under ID 3, so one in each twin adds up to the right
             // total of two; only the split is wrong.
             CatTable[1].NumEntries = 1;
             CatTable[2].NumEntries = 1;
         }},
        {"NumEntries below 0", [] { CatTable[3].NumEntries = -1; }},
        {"an ID handed out twice",
         [] {
             AddCategory(9, "New");  // above the orphan link's 8: handed out in this run
             AddCategory(9, "Newer");
         }},
    };
    for (const Case& c : cases) {
        Load();
        ASSERT_EQ(CheckInvariants(), "");
        c.breakIt();
        EXPECT_NE(CheckInvariants().find(c.rule), std::string::npos) << c.rule << ": " << CheckInvariants();
    }
}

}  // namespace
}  // namespace linkfold
