// The start-up sequence on missing, empty, normal, broken and oversized data
// files.
#include <QLabel>
#include <QPushButton>

#include "catalogue/tables.h"
#include "ui/platform/labelcolors.h"
#include "ui/platform/listbox.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

using StartupTest = MainWindowTest;

TEST_F(StartupTest, MissingOrEmptyFilesOpenAnEmptyWindowQuietly)
{
    struct Case {
        const char* how;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [] { WriteBytes("category.dat", ""), WriteBytes("entry.dat", ""); }},
        {"shorter than a record",
         [] { WriteBytes("category.dat", std::string(55, 'x')), WriteBytes("entry.dat", std::string(311, 'x')); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        TfrmMain fresh;
        fresh.ShowMainWindow();
        EXPECT_TRUE(fresh.isVisible()) << c.how;
        EXPECT_EQ(fresh.lstCategory->Count(), 0) << c.how;
        EXPECT_EQ(fresh.lstEntry->Count(), 0) << c.how;
        EXPECT_EQ(fresh.Label1->text(), "Categories (0)") << c.how;
        EXPECT_EQ(fresh.Entries->text(), "Entries") << c.how;
        EXPECT_FALSE(fresh.btnEditCat->isEnabled()) << c.how;
        EXPECT_FALSE(fresh.btnDelCat->isEnabled()) << c.how;
        EXPECT_TRUE(messages.Shown().empty()) << c.how;
    }
}

TEST_F(StartupTest, TheFirstCategoryInSortOrderOpensWithItsLinks)
{
    WriteCategories({{7, "Zoo"}, {3, "news"}, {5, "Art"}});
    WriteEntries({{3, "paper"}, {5, "museum"}, {5, "Gallery"}, {9, "orphan"}});
    Start();
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"Art", "news", "Zoo"}));
    EXPECT_EQ(window->lstCategory->ItemIndex(), 0);
    EXPECT_EQ(ItemTexts(*window->lstEntry), (std::vector<std::string>{"Gallery", "museum"}));
    EXPECT_EQ(window->lstEntry->ItemIndex(), 0);
    EXPECT_EQ(window->Label1->text(), "Categories (3)");
    EXPECT_EQ(window->Entries->text(), "Entries (2)");
    for (QPushButton* b : {window->btnEditCat, window->btnDelCat, window->btnEditEnt, window->btnDelEnt})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(StartupTest, EveryRunStartsWithTheDefaultColours)
{
    Color1 = clRed, Color2 = clNavy, LinkColor = clWhite;  // as an earlier Options left them
    Start();
    EXPECT_EQ(Color1, clLime);
    EXPECT_EQ(Color2, clAqua);
    EXPECT_EQ(LinkColor, clBlack);
    EXPECT_EQ(LabelBackground(window->lblColor1), clLime);
    EXPECT_EQ(LabelBackground(window->lblColor2), clAqua);
    EXPECT_EQ(LabelTextColor(window->lblColor1), clBlack);
    EXPECT_EQ(LabelTextColor(window->lblColor2), ToTColor(window->palette().color(QPalette::WindowText)));
}

TEST_F(StartupTest, ABrokenCategoryFileIsReportedOnceAndEndsTheSequence)
{
    WriteBytes("category.dat", CategoryBytes(4, "Kept") + std::string(44, '\0'));
    WriteEntries({{4, "link"}});
    Start();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::ErrorReport);
    EXPECT_EQ(messages.Shown()[0].Text, "Cannot read category.dat: Read beyond end of file.");
    EXPECT_EQ(CatCount, 1);
    EXPECT_TRUE(window->btnEditCat->isEnabled());  // the notify had run
    EXPECT_EQ(window->lstCategory->Count(), 0);    // the list was not filled
    EXPECT_EQ(window->Label1->text(), "Categories");
    EXPECT_EQ(EntCount, 0);                         // "entry.dat" was not read
}

TEST_F(StartupTest, ABrokenEntryFileLeavesTheCategoriesListed)
{
    WriteCategories({{1, "One"}, {2, "Two"}});
    WriteBytes("entry.dat", EntryBytes(1, "a", "x") + std::string(10, '\0'));
    Start();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text, "Cannot read entry.dat: Read beyond end of file.");
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(window->lstEntry->Count(), 0);
    EXPECT_EQ(window->Entries->text(), "Entries");
}

TEST_F(StartupTest, RecordsBeyondCapacityAreReportedAndTheRestLoads)
{
    std::vector<std::pair<int, std::string>> categories;
    for (int id = 1; id <= MaxCats + 2; ++id) categories.push_back({id, "Cat " + std::to_string(100 + id)});
    WriteCategories(categories);
    WriteEntries(std::vector<std::pair<int, std::string>>(MaxEnts + 1, {1, "link"}));
    Start();
    const auto errors = Shown(MessageKind::Error);
    ASSERT_EQ(messages.Shown().size(), 2u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Text,
              "\"category.dat\" holds more categories than the 20 the catalogue can keep: 2 records were left out.");
    EXPECT_EQ(errors[1].Text,
              "\"entry.dat\" holds more links than the 400 the catalogue can keep: 1 record was left out.");
    EXPECT_EQ(window->lstCategory->Count(), MaxCats);
    EXPECT_EQ(window->Entries->text(), "Entries (400)");
}

} // namespace
} // namespace linkfold::test
