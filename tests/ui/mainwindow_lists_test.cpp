// The two lists: order, captions, and the link list following the selected
// category.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "catalogue/tables.h"
#include "ui/platform/listbox.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

using ListsTest = MainWindowTest;
using Names = std::vector<std::string>;

TEST_F(ListsTest, CategoriesSortByTheirUpperCaseKey)
{
    struct Case {
        const char* why;
        Names table;
        Names listed;
    };
    // Keys compare byte by byte with only a to z raised. The underscore is 95, after Z at 90 but
    // before a at 97, so it would come first if keys were lowered instead. The accented bytes are
    // left alone: 0xC9 (201) sorts before 0xE9 (233).
    const Case cases[] = {
        {"case of a..z folds", {"GAMMA", "alpha", "Beta"}, {"alpha", "Beta", "GAMMA"}},
        {"equal keys keep their order", {"alpha", "Zed", "Alpha"}, {"alpha", "Alpha", "Zed"}},
        {"equal keys keep their order", {"Alpha", "Zed", "alpha"}, {"Alpha", "alpha", "Zed"}},
        {"a text before its longer forms", {"Web tools", "Web", "Webs"}, {"Web", "Web tools", "Webs"}},
        {"underscore after letters", {"_misc", "zeta", "Alpha"}, {"Alpha", "zeta", "_misc"}},
        {"bytes from 128 after ASCII", {"\xe9t\xe9", "~tilde", "Zed"}, {"Zed", "~tilde", "\xe9t\xe9"}},
        {"accents keep their case", {"\xe9", "\xc9"}, {"\xc9", "\xe9"}},
        {"space, digits, letters", {"b", "1", " a", "A1"}, {" a", "1", "A1", "b"}},
    };
    for (const Case& c : cases) {
        ResetCatalogue();
        for (std::size_t i = 0; i < c.table.size(); ++i) AddCategory(int(i) + 1, c.table[i]);
        window->FillCategoryList();
        EXPECT_EQ(ItemTexts(*window->lstCategory), c.listed) << c.why;
        // Filling the list sorts the table itself, and row p of the list is slot p + 1 of the
        // table. Code that goes from a row to its record relies on this.
        for (int p = 0; p < CatCount; ++p) EXPECT_EQ(CatTable[p + 1].Name.View(), c.listed[std::size_t(p)]) << c.why;
    }
}

TEST_F(ListsTest, TheCategoryCaptionAndSelectionFollowTheTable)
{
    struct Case {
        int categories;
        int selIndex;
        int selected;
        const char* caption;
    };
    // The selection is a row counted from 0. With three categories, 2 is the last row and 3 is
    // past the end, which leaves nothing selected, as does 0 in an empty list.
    const Case cases[] = {{0, 0, -1, "Categories (0)"},
                          {3, 2, 2, "Categories (3)"},
                          {3, 3, -1, "Categories (3)"},
                          {20, 0, 0, "Categories (20)"}};
    for (const Case& c : cases) {
        ResetCatalogue();
        // Adding 10 keeps the numbers at two digits, "C11" to "C30", so text order is also number
        // order.
        for (int i = 1; i <= c.categories; ++i) AddCategory(i, std::to_string(10 + i).insert(0, 1, 'C'));
        CatSelIndex = c.selIndex;
        window->FillCategoryList();
        EXPECT_EQ(window->lstCategory->Count(), c.categories);
        EXPECT_EQ(window->lstCategory->ItemIndex(), c.selected) << c.categories;
        EXPECT_EQ(window->Label1->text(), c.caption);
    }
}

TEST_F(ListsTest, TheLinkCaptionShowsTheWholeCount)
{
    // The counts go across each change in the number of digits and up to 400, the most links the
    // catalogue keeps.
    for (int links : {0, 9, 99, 100, 123, 400}) {
        ResetCatalogue();
        AddCategory(1, "Only");
        for (int i = 0; i < links; ++i) AddEntry(1, "link " + std::to_string(i), "example.org");
        window->FillEntryList(1);
        EXPECT_EQ(window->Entries->text(), QString("Entries (%1)").arg(links));
        EXPECT_EQ(window->lstEntry->Count(), links);
        EXPECT_EQ(window->lstEntry->ItemIndex(), links > 0 ? 0 : -1);
        EXPECT_EQ(window->btnEditEnt->isEnabled(), links > 0) << links;
        EXPECT_EQ(window->btnDelEnt->isEnabled(), links > 0) << links;
    }
}

TEST_F(ListsTest, LinksAreSortedStablyAndDeletedOnesLeftOut)
{
    AddCategory(1, "One");
    AddCategory(2, "Two");
    AddEntry(1, "beta", "b");
    AddEntry(1, "Alpha", "a");
    AddEntry(2, "elsewhere", "e");
    AddEntry(1, "gone", "g");
    AddEntry(1, "alpha", "a");
    // Slot 4 is "gone", the fourth link added.
    EntTable[4].Deleted = true;
    window->FillEntryList(1);
    EXPECT_EQ(ItemTexts(*window->lstEntry), (Names{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(ViewCount, 3);
    // The view counts from 1 and holds Alpha from slot 2, alpha from slot 5 and beta from slot 1,
    // so its second place has to name slot 5.
    EXPECT_EQ(EntView[2].Slot, 5);  // the copy leads back to its record
}

class SelectingTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base has to go first, as it makes the window that is started below.
        MainWindowTest::SetUp();
        // Sorted, the rows are Alpha, Beta, Delta, Gamma, so row 2 is Delta although it stands
        // last here.
        WriteCategories({{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}});
        WriteEntries({{1, "a1"}, {2, "b1"}, {2, "b2"}, {3, "g1"}, {4, "d1"}});
        Start();
    }
    void ClickCategory(int row)
    {
        // A Qt item view takes its mouse events on the viewport, and the item's rectangle is given
        // in the viewport's coordinates.
        QTest::mouseClick(window->lstCategory->viewport(), Qt::LeftButton, {},
                          window->lstCategory->visualItemRect(window->lstCategory->item(row)).center());
    }
};

TEST_F(SelectingTest, TheLinkListFollowsTheMouse)
{
    ClickCategory(1);  // Beta
    EXPECT_EQ(window->lstCategory->ItemIndex(), 1);
    EXPECT_EQ(ItemTexts(*window->lstEntry), (Names{"b1", "b2"}));
    EXPECT_EQ(window->Entries->text(), "Entries (2)");
    ClickCategory(2);  // Delta
    EXPECT_EQ(ItemTexts(*window->lstEntry), (Names{"d1"}));
}

TEST_F(SelectingTest, TheLinkListFollowsTheArrowKeys)
{
    // The start selects Alpha in row 0. Down twice gives rows 1 and 2, End row 3, Up row 2 again
    // and Home row 0.
    const std::pair<Qt::Key, Names> steps[] = {
        {Qt::Key_Down, {"b1", "b2"}}, {Qt::Key_Down, {"d1"}}, {Qt::Key_End, {"g1"}},
        {Qt::Key_Up, {"d1"}},         {Qt::Key_Home, {"a1"}},
    };
    window->lstCategory->setFocus();
    for (const auto& [key, links] : steps) {
        QTest::keyClick(window->lstCategory, key);
        EXPECT_EQ(ItemTexts(*window->lstEntry), links) << key;
    }
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ListsTest, TwoCategoriesOfOneNameEachListTheirOwnLinks)
{
    WriteCategories({{1, "Same"}, {2, "Same"}});
    WriteEntries({{1, "first's"}, {2, "second's"}});
    Start();
    EXPECT_EQ(ItemTexts(*window->lstEntry), (Names{"first's"}));
    // Row 0 is already selected after the start, so row 1 comes first and each step is a real
    // change.
    for (int row : {1, 0}) {
        window->lstCategory->SetItemIndex(row);
        // The selection was set from code, so the click handler is called directly to bring the
        // links up to date.
        window->lstCategoryClick();
        // The names are equal, so the ID can only be found by the row. A lookup by name would give
        // the same category for both.
        EXPECT_EQ(window->SelectedCatID(), row + 1);
        EXPECT_EQ(ItemTexts(*window->lstEntry), (Names{row == 0 ? "first's" : "second's"}));
    }
}

TEST_F(ListsTest, WithNoCategorySelectedThereIsNoSelectedID)
{
    AddCategory(1, "One");
    // Row 5 does not exist in a list of one, so the fill selects nothing, and asking for the ID
    // throws rather than returning a made-up one.
    CatSelIndex = 5;
    window->FillCategoryList();
    EXPECT_THROW(window->SelectedCatID(), std::logic_error);
}

}  // namespace
}  // namespace linkfold::test
