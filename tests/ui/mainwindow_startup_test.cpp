// The start-up sequence on missing, empty, normal, cut-off, unreadable and
// oversized data files.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
    // "missing" has to come first, because the other case leaves files behind.
    const Case cases[] = {
        {"missing", [] {}},
        {"empty", [] { WriteBytes("category.dat", ""), WriteBytes("entry.dat", ""); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        TfrmMain fresh;
        fresh.ShowMainWindow();
        EXPECT_TRUE(fresh.isVisible()) << c.how;
        EXPECT_EQ(fresh.lstCategory->Count(), 0) << c.how;
        EXPECT_EQ(fresh.lstEntry->Count(), 0) << c.how;
        EXPECT_EQ(fresh.Label1->text(), "Categories (0)") << c.how;
        // With no category selected the link list is never filled, so its caption keeps the
        // designed text without a count, while the categories show (0).
        EXPECT_EQ(fresh.Entries->text(), "Entries") << c.how;
        EXPECT_FALSE(fresh.btnEditCat->isEnabled()) << c.how;
        EXPECT_FALSE(fresh.btnDelCat->isEnabled()) << c.how;
        EXPECT_TRUE(messages.Shown().empty()) << c.how;
    }
}

TEST_F(StartupTest, TheFirstCategoryInSortOrderOpensWithItsLinks)
{
    WriteCategories({{7, "Zoo"}, {3, "news"}, {5, "Art"}});
    // "orphan" belongs to category 9, which does not exist. It appears in no list here, and the
    // start says nothing about it.
    WriteEntries({{3, "paper"}, {5, "museum"}, {5, "Gallery"}, {9, "orphan"}});
    Start();
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"Art", "news", "Zoo"}));
    EXPECT_EQ(window->lstCategory->ItemIndex(), 0);
    // "museum" comes first in the file, but the links are sorted by the same kind of key as the
    // categories, and G is before M.
    EXPECT_EQ(ItemTexts(*window->lstEntry), (std::vector<std::string>{"Gallery", "museum"}));
    EXPECT_EQ(window->lstEntry->ItemIndex(), 0);
    EXPECT_EQ(window->Label1->text(), "Categories (3)");
    EXPECT_EQ(window->Entries->text(), "Entries (2)");
    for (QPushButton* b : {window->btnEditCat, window->btnDelCat, window->btnEditEnt, window->btnDelEnt})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(StartupTest, WithoutASettingsFileEveryRunStartsWithTheDefaultColours)
{
    // The colours are globals that outlive a window, so the start has to set them again. Values
    // other than the defaults make it visible that it does.
    Color1 = clRed, Color2 = clNavy, LinkColor = clWhite;  // as an earlier Options left them
    Start();
    EXPECT_EQ(Color1, clLime);
    EXPECT_EQ(Color2, clAqua);
    EXPECT_EQ(LinkColor, clBlack);
    EXPECT_EQ(LabelBackground(window->lblColor1), clLime);
    EXPECT_EQ(LabelBackground(window->lblColor2), clAqua);
    EXPECT_EQ(LabelTextColor(window->lblColor1), clBlack);
    // The second label keeps the palette's text colour, so it is compared with the palette and not
    // with a fixed black.
    EXPECT_EQ(LabelTextColor(window->lblColor2), ToTColor(window->palette().color(QPalette::WindowText)));
}

TEST_F(StartupTest, AFileEndingInAPartialRecordIsReportedAndTheStartGoesOn)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* how;
        std::string categoryBytes, entryBytes;
        // In the order shown: category.dat is read, and reported, before entry.dat.
        std::vector<QString> reports;
        Names categories, links;
    };
    // A cut-off file still gives its whole records. In the second case "One" is first in the sort
    // order, so its link "a" is the one listed. In the last, neither file holds even one whole
    // record: both lists stay empty, and a single byte is reported as "1 byte".
    const Case cases[] = {
        {"category.dat cut off",
         CategoryBytes(4, "Kept") + std::string(44, '\0'),
         EntryBytes(4, "link", "l.org") + EntryBytes(4, "more", "m.org"),
         {"\"category.dat\" ends in an incomplete record (44 bytes), which was left out."},
         {"Kept"},
         {"link", "more"}},
        {"entry.dat cut off",
         CategoryBytes(1, "One") + CategoryBytes(2, "Two"),
         EntryBytes(1, "a", "x") + std::string(10, '\0'),
         {"\"entry.dat\" ends in an incomplete record (10 bytes), which was left out."},
         {"One", "Two"},
         {"a"}},
        {"both shorter than a record",
         std::string(55, 'x'),
         std::string(1, 'x'),
         {"\"category.dat\" ends in an incomplete record (55 bytes), which was left out.",
          "\"entry.dat\" ends in an incomplete record (1 byte), which was left out."},
         {},
         {}},
    };
    for (const Case& c : cases) {
        WriteBytes("category.dat", c.categoryBytes);
        WriteBytes("entry.dat", c.entryBytes);
        // Forgets the reports of the pass before, which would otherwise be compared along with
        // those of this start.
        messages.Forget();
        NewWindow();
        Start();
        EXPECT_TRUE(window->isVisible()) << c.how;
        std::vector<QString> reports;
        for (const ShownMessage& m : messages.Shown()) {
            EXPECT_EQ(m.Kind, MessageKind::Error) << c.how;
            reports.push_back(m.Text);
        }
        EXPECT_EQ(reports, c.reports) << c.how;
        EXPECT_EQ(ItemTexts(*window->lstCategory), c.categories) << c.how;
        EXPECT_EQ(ItemTexts(*window->lstEntry), c.links) << c.how;
        EXPECT_EQ(window->btnEditCat->isEnabled(), !c.categories.empty()) << c.how;
    }
}

// A "category.dat" that leads to no readable file is named, the links are
// loaded, and leaving with "Save File" saves "entry.dat" beside it.
TEST_F(StartupTest, AnUnreadableCategoryFileIsNamedAndLeftAsItIsOnExit)
{
    // Filled by the checks below through a reference, so it has to outlive the table of cases.
    struct stat info;
    struct Case {
        const char* how;
        std::function<void()> make;
        std::function<bool()> stillThere;
        const char* report;
    };
    const Case cases[] = {
        {"FIFO", [] { ASSERT_EQ(::mkfifo("category.dat", 0600), 0); },
         [&] { return ::lstat("category.dat", &info) == 0 && S_ISFIFO(info.st_mode); },
         "Cannot open category.dat: it is not a regular file. It was not loaded, and saving leaves it as it is."},
        {"dangling link", [] { ASSERT_EQ(::symlink("gone.dat", "category.dat"), 0); },
         [&] {
             // The target must still be missing too: a save that wrote through the link would have
             // created gone.dat and left the link looking unchanged.
             return ::lstat("category.dat", &info) == 0 && S_ISLNK(info.st_mode) &&
                    std::filesystem::read_symlink("category.dat") == "gone.dat" && !std::filesystem::exists("gone.dat");
         },
         "Cannot open category.dat: it is a symbolic link to a file that does not exist. It was not "
         "loaded, and saving leaves it as it is."},
    };
    for (const Case& c : cases) {
        // Neither mkfifo nor symlink replaces an existing name, so what the last pass left has to
        // go first. Removing a link takes away the link and not its target.
        std::filesystem::remove("category.dat");
        c.make();
        WriteEntries({{1, "museum"}, {2, "paper"}});
        messages.Forget();
        NewWindow();
        Start();
        EXPECT_TRUE(window->isVisible()) << c.how;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.how;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error) << c.how;
        EXPECT_EQ(messages.Shown()[0].Text, c.report) << c.how;
        EXPECT_EQ(window->lstCategory->Count(), 0) << c.how;
        // Both links are in the table although no category was loaded for them to be listed under.
        EXPECT_EQ(EntCount, 2) << c.how;

        EntTable[1].Deleted = true;  // a change the save writes
        messages.Forget();
        // Given before the click, because the exit asks as soon as it finds that the load was
        // incomplete. 1 is OK.
        messages.Answer(1);  // "Save anyway?"
        ASSERT_TRUE(window->chkSave->isChecked());
        window->btnExit->click();
        EXPECT_FALSE(window->isVisible()) << c.how;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.how;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Confirm) << c.how;
        EXPECT_TRUE(messages.Shown()[0].Text.contains("category.dat could not be read and stays as it is")) << c.how;
        EXPECT_TRUE(c.stillThere()) << c.how;
        // Slot 1, "museum", was marked deleted, so "paper" is the one record left. This shows that
        // the save did run, and that it passed over category.dat alone.
        EXPECT_EQ(ReadBytes("entry.dat"), EntryBytes(2, "paper", "example.org/paper")) << c.how;
    }
}

TEST_F(StartupTest, RecordsBeyondCapacityAreReportedAndTheRestLoads)
{
    std::vector<std::pair<int, std::string>> categories;
    // That makes 22 categories for 20 places. Adding 100 gives every name three digits, "Cat 101"
    // to "Cat 122", so they sort by number.
    for (int id = 1; id <= MaxCats + 2; ++id) categories.push_back({id, "Cat " + std::to_string(100 + id)});
    WriteCategories(categories);
    // All 401 links go to category 1, one more than fits.
    WriteEntries(std::vector<std::pair<int, std::string>>(MaxEnts + 1, {1, "link"}));
    Start();
    const auto errors = Shown(MessageKind::Error);
    // Counting all messages as well as the errors shows that nothing of another kind came up.
    ASSERT_EQ(messages.Shown().size(), 2u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Text,
              "\"category.dat\" holds more categories than the 20 the catalogue can keep: 2 records were left out.");
    // One record left out takes "record was", two above take "records were".
    EXPECT_EQ(errors[1].Text,
              "\"entry.dat\" holds more links than the 400 the catalogue can keep: 1 record was left out.");
    EXPECT_EQ(window->lstCategory->Count(), MaxCats);
    // "Cat 101" sorts first and is opened by the start, so its caption counts all the links that
    // were kept.
    EXPECT_EQ(window->Entries->text(), "Entries (400)");
}

}  // namespace
}  // namespace linkfold::test
