// The commands' changes to the tables, without a window: new, rename and
// delete of categories, new, edit and delete of links, and a checked link's
// https address; and the one rule of which category counts a link.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "catalogue/edits.h"
#include "catalogue/invariants.h"
#include "catalogue/ordering.h"
#include "recordbytes.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;

// The tables in words: each category "ID Name #NumEntries" in slot order,
// then each link "Slot CatID Name URL", with "deleted" when it is.
std::string Tables()
{
    // Deleted links are listed too, and the slot is printed from the record itself, so a
    // comparison also catches a link that was dropped or given a wrong slot number.
    std::string text;
    for (std::int32_t i = 1; i <= CatCount; ++i) {
        const TCategory& c = CatTable[i];
        text += std::to_string(c.ID) + " " + std::string(c.Name.View()) + " #" + std::to_string(c.NumEntries) + "\n";
    }
    for (std::int32_t i = 1; i <= EntCount; ++i) {
        const TEntry& e = EntTable[i];
        text += std::to_string(e.Slot) + " " + std::to_string(e.CatID) + " " + std::string(e.Name.View()) + " " +
                std::string(e.URL.View()) + (e.Deleted ? " deleted" : "") + "\n";
    }
    return text;
}

class EditsTest : public InTempDir {
protected:
    // Loaded from data files that give "Zeta" and "Misc" one ID: the later,
    // "Misc", counts its link.
    static void FillSample()
    {
        // Slots 1 to 4 are Art, News, Zeta and Misc with the IDs 1, 2, 4 and 4. Slot and ID differ
        // only from slot 3 on, which is where mixing them up would show.
        WriteBytes(CategoryFile, CategoryBytes(1, "Art") + CategoryBytes(2, "News") + CategoryBytes(4, "Zeta") +
                                     CategoryBytes(4, "Misc"));
        WriteBytes(EntryFile, EntryBytes(1, "museum", "m.example") + EntryBytes(2, "paper", "p.example") +
                                  EntryBytes(4, "tool", "t.example") + EntryBytes(1, "gallery", "g.example"));
        ResetCatalogue();
        ForgetLoad();
        // The categories must be in the table first, as each entry is counted when it is loaded.
        // No callback is needed here.
        LoadCategories({});
        LoadEntries();
    }
};

TEST_F(EditsTest, TheLastCategoryWithAnIdCountsItsLinks)
{
    FillSample();
    // ID 4 is in slots 3 and 4 and gives the higher one. IDs that no category has, 3 and 0, give
    // slot 0, which stands for none.
    const struct {
        std::int32_t id, slot;
    } cases[] = {{1, 1}, {2, 2}, {4, 4}, {3, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(CountingCatSlot(c.id), c.slot) << c.id;

    // Sorting moves "Misc" before "Zeta": a fresh count moves its link there.
    SortCategories();
    ASSERT_EQ(CatTable[4].Name.View(), "Zeta");
    EXPECT_EQ(CountingCatSlot(4), 4);
    // The sorted order is Art, Misc, News, Zeta, and the counts travelled with their categories,
    // so Misc still has the 1. The recount clears it and gives it to Zeta, now the last with ID 4.
    CountLinksOf(4);
    EXPECT_EQ(CatTable[2].NumEntries, 0);  // Misc
    EXPECT_EQ(CatTable[4].NumEntries, 1);
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(EditsTest, EachCommandChangesTheTablesAsTheRulesSay)
{
    // The links as FillSample leaves them, for the cases that do not change them or only add one
    // at the end.
    const std::string links = "1 1 museum m.example\n2 2 paper p.example\n3 4 tool t.example\n4 1 gallery g.example\n";
    const struct {
        const char* what;
        std::function<std::int32_t()> command;
        // What the command returns: for a deleted category its ID, for a new link its slot.
        // Deleting slot 3 therefore gives 4, the ID of Zeta. Where there is nothing to return, the
        // case gives 0 or the number of links still shown.
        std::int32_t result;
        std::string tables;
    } cases[] = {
        {"rename: the ID and the links stay",
         [] {
             RenameCategory(2, "Daily");
             return 0;
         },
         0, "1 Art #2\n2 Daily #1\n4 Zeta #0\n4 Misc #1\n" + links},
        {"rename: cut to 50 bytes",
         [] {
             // 60 characters go in and 50 stay; a name that is too long is cut, not refused.
             RenameCategory(1, std::string(60, 'x'));
             return 0;
         },
         0, "1 " + std::string(50, 'x') + " #2\n2 News #1\n4 Zeta #0\n4 Misc #1\n" + links},
        {"delete: the later ones move down, the links are marked", [] { return DeleteCategory(1); }, 1,
         "2 News #1\n4 Zeta #0\n4 Misc #1\n1 1 museum m.example deleted\n2 2 paper p.example\n3 4 tool t.example\n"
         "4 1 gallery g.example deleted\n"},
        {"delete: the counting one of a shared ID", [] { return DeleteCategory(4); }, 4,
         "1 Art #2\n2 News #1\n4 Zeta #0\n1 1 museum m.example\n2 2 paper p.example\n3 4 tool t.example deleted\n"
         "4 1 gallery g.example\n"},
        {"delete: the other one of a shared ID, which lists the same links", [] { return DeleteCategory(3); }, 4,
         "1 Art #2\n2 News #1\n4 Misc #0\n1 1 museum m.example\n2 2 paper p.example\n3 4 tool t.example deleted\n"
         "4 1 gallery g.example\n"},
        {"new link: counted into its category", [] { return AppendEntry(2, "radio", "r.example"); }, 5,
         "1 Art #2\n2 News #2\n4 Zeta #0\n4 Misc #1\n" + links + "5 2 radio r.example\n"},
        {"new link: a shared ID counted afresh after a sort moved its counting category",
         [] {
             // Slot 2 is now Misc, so the new link gets ID 4. Both its links, "tool" and "saw",
             // are counted by Zeta in slot 4, and the old 1 at Misc has to go; adding one to a
             // single count would leave it there.
             SortCategories();  // Art, Misc, News, Zeta
             return AppendEntry(2, "saw", "s.example");
         },
         5, "1 Art #2\n4 Misc #0\n2 News #1\n4 Zeta #2\n" + links + "5 4 saw s.example\n"},
        {"edit link: name and address, cut to 50 and 255 bytes",
         [] {
             // The link keeps its slot and category; only the two texts change, each cut to what
             // its field holds.
             EditEntry(2, std::string(70, 'n'), std::string(300, 'u'));
             return 0;
         },
         0,
         "1 Art #2\n2 News #1\n4 Zeta #0\n4 Misc #1\n1 1 museum m.example\n2 2 " + std::string(50, 'n') + " " +
             std::string(255, 'u') + "\n3 4 tool t.example\n4 1 gallery g.example\n"},
        {"delete shown link: marked, its category counts one less",
         [] {
             // The argument of DeleteShownEntry is a place in the view, not a table slot: place 1
             // is "gallery", which is slot 4 in the table. One link is left in the view.
             FillEntryView(1);  // gallery, museum
             DeleteShownEntry(1);
             return ViewCount;
         },
         1,
         "1 Art #1\n2 News #1\n4 Zeta #0\n4 Misc #1\n1 1 museum m.example\n2 2 paper p.example\n3 4 tool t.example\n"
         "4 1 gallery g.example deleted\n"},
        {"delete shown link: a shared ID after a sort",
         [] {
             // After the sort Misc still carries the 1 for "tool", though Zeta is now the counting
             // category. Taking one off Zeta would give -1 and leave Misc at 1, so the ID has to
             // be counted afresh, and both end at 0.
             SortCategories();
             FillEntryView(4);
             DeleteShownEntry(1);
             return ViewCount;
         },
         0,
         "1 Art #2\n4 Misc #0\n2 News #1\n4 Zeta #0\n1 1 museum m.example\n2 2 paper p.example\n"
         "3 4 tool t.example deleted\n4 1 gallery g.example\n"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same freshly loaded sample, so their order does not matter.
        ResetCatalogue();
        FillSample();
        EXPECT_EQ(c.command(), c.result) << c.what;
        // All rows are compared, not just the changed one, so a side effect on another category or
        // link fails the case as well.
        EXPECT_EQ(Tables(), c.tables) << c.what;
        EXPECT_EQ(CheckInvariants(), "") << c.what;
    }
}

TEST_F(EditsTest, ACommandOnASlotThatHoldsNothingThrowsAndChangesNothing)
{
    // The sample has four categories and four links, so 5 is the first slot past the end, and
    // slots start at 1, so 0 is none either. The last case asks for a shown link although no view
    // was filled in this test.
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"rename slot 0", [] { RenameCategory(0, "x"); }},
        {"rename above CatCount", [] { RenameCategory(5, "x"); }},
        {"delete above CatCount", [] { DeleteCategory(5); }},
        {"new link in slot 0", [] { AppendEntry(0, "x", "x"); }},
        {"edit above EntCount", [] { EditEntry(5, "x", "x"); }},
        {"delete with nothing shown", [] { DeleteShownEntry(1); }},
    };
    for (const auto& c : cases) {
        ResetCatalogue();
        FillSample();
        // Taken before the command, to show that the slot is checked before anything is written.
        const std::string before = Tables();
        EXPECT_THROW(c.command(), std::out_of_range) << c.what;
        EXPECT_EQ(Tables(), before) << c.what;
    }
}

TEST_F(EditsTest, ACheckedUpgradeIsWrittenOnlyOverTheAddressThatWasChecked)
{
    const std::string longest = "https://site.test/" + std::string(URLCapacity - 18, 'x');
    const struct {
        const char* what;
        std::int32_t slot;
        // The stored text is that of slot 1 even when the case is about another slot, so it also
        // shows that the wrong link was not written.
        std::string checked, upgrade, problem, stored;  // stored: slot 1's address after
    } cases[] = {
        {"as checked", 1, "site.test/a", "https://site.test/a", "", "https://site.test/a"},
        {"checked in UTF-8, stored in the catalogue's bytes", 3, "caf\xc3\xa9.test", "https://caf\xc3\xa9.test", "",
         "site.test/a"},
        {"as long as an address can be", 1, "site.test/a", longest, "", longest},
        {"one byte too long", 1, "site.test/a", longest + "x", "it is longer than 255 bytes", "site.test/a"},
        {"edited since", 1, "site.test/old", "https://site.test/old", "it changed since the check", "site.test/a"},
        {"deleted since", 2, "site.test/b", "https://site.test/b", "it changed since the check", "site.test/a"},
        {"no such link", 4, "site.test/a", "https://site.test/a", "it changed since the check", "site.test/a"},
        {"slot 0", 0, "site.test/a", "https://site.test/a", "it changed since the check", "site.test/a"},
        {"not UTF-8", 1, "site.test/a", "https://site.test/\xff", "it is not valid UTF-8 (byte 0xFF)", "site.test/a"},
    };
    for (const auto& c : cases) {
        ResetCatalogue();
        AddCategory(1, "Web");
        AddEntry(1, "a", "site.test/a");
        AddEntry(1, "b", "site.test/b");
        AddEntry(1, "c", "caf\xe9.test");
        // Slot 2 keeps its address and is only marked, so comparing addresses alone would accept
        // it. The count is lowered by hand to match, or the invariant check at the end would fail.
        EntTable[2].Deleted = true;
        --CatTable[1].NumEntries;
        // Slot 0 and slot 4, past the three links, give a problem text here; they do not throw as
        // the editing commands do.
        EXPECT_EQ(UseCheckedUpgrade(c.slot, c.checked, c.upgrade), c.problem) << c.what;
        EXPECT_EQ(EntTable[1].URL.View(), c.stored) << c.what;
        if (c.slot == 3) {
            // The two UTF-8 bytes C3 A9 are stored as the single byte E9, so the comparison with
            // the checked address has to be made in one and the same encoding.
            EXPECT_EQ(EntTable[3].URL.View(), "https://caf\xe9.test");
        }
        EXPECT_EQ(CheckInvariants(), "") << c.what;
    }
}

// An archived copy is kept as the link dialog keeps an address: https
// whole, http without the scheme the page puts in front.
TEST_F(EditsTest, AnArchivedCopyIsKeptAsTheLinkDialogKeepsAnAddress)
{
    const std::string copy = "archive.test/web/20200102030405/http://site.test/a";
    const std::string unkept = "it is no address a link can keep";
    const struct {
        const char* what;
        std::string checked, archived, problem, stored;  // stored: slot 1's address after
    } cases[] = {
        {"https", "site.test/a", "https://" + copy, "", "https://" + copy},
        {"https in capitals", "site.test/a", "HTTPS://" + copy, "", "https://" + copy},
        {"http", "site.test/a", "http://" + copy, "", copy},
        {"http in capitals", "site.test/a", "HTTP://" + copy, "", copy},
        {"http naming https", "site.test/a", "http://https://" + copy, unkept, "site.test/a"},
        {"another scheme", "site.test/a", "ftp://" + copy, unkept, "site.test/a"},
        {"no scheme", "site.test/a", copy, unkept, "site.test/a"},
        {"edited since", "site.test/old", "https://" + copy, "it changed since the check", "site.test/a"},
        {"too long", "site.test/a", "https://" + copy + std::string(255, 'x'), "it is longer than 255 bytes",
         "site.test/a"},
    };
    for (const auto& c : cases) {
        ResetCatalogue();
        AddCategory(1, "Web");
        AddEntry(1, "a", "site.test/a");
        // The link must still have the address that was checked, as with an upgrade; otherwise the
        // user's later edit would be overwritten.
        EXPECT_EQ(UseArchivedCopy(1, c.checked, c.archived), c.problem) << c.what;
        EXPECT_EQ(EntTable[1].URL.View(), c.stored) << c.what;
        EXPECT_EQ(CheckInvariants(), "") << c.what;
    }
}

}  // namespace
}  // namespace linkfold
