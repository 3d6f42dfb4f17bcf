// A whole catalogue kept through the window alone: made in an empty folder,
// built, saved on Exit, and found again by the next run.
#include <QCheckBox>
#include <filesystem>

#include "catalogue/tables.h"
#include "dialogdriver.h"

namespace linkfold::test {
namespace {

using Names = std::vector<std::string>;
using EndToEndTest = DialogTest;

// Every category with the links the window lists for it, in list order.
std::vector<std::pair<std::string, Names>> Catalogue(TfrmMain& window)
{
    std::vector<std::pair<std::string, Names>> shown;
    for (int row = 0; row < window.lstCategory->Count(); ++row) {
        window.lstCategory->SetItemIndex(row);
        window.lstCategoryClick();
        Names links;
        for (int p = 0; p < window.lstEntry->Count(); ++p) {
            const TEntry& entry = EntTable[EntView[p + 1].Slot];
            links.push_back(std::string(entry.Name.View()) + " -> " + std::string(entry.URL.View()));
        }
        shown.emplace_back(ToCatalogueText(window.lstCategory->ItemText(row)), links);
    }
    return shown;
}

TEST_F(EndToEndTest, ACatalogueMadeInTheWindowComesBackInTheNextRun)
{
    Start();
    for (const char* name : {"News", "Tools", "Caf\xc3\xa9s", "Scratch"}) NewCategory(QString::fromUtf8(name));
    // The list is now Cafés, News, Scratch, Tools.
    const struct {
        int row;
        const char* name;
        const char* url;
    } links[] = {
        {1, "Daily", "daily.example"},
        {1, "Weekly", "weekly.example/issue?n=1&x=2"},
        {1, "Gone", "gone.example"},
        {3, "Editor", "editor.example"},
        {0, "Caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9.example"},
        {2, "Scrap", "scrap.example"},
    };
    for (const auto& l : links) {
        ClickItem(window->lstCategory, l.row);
        NewLink(QString::fromUtf8(l.name), QString::fromUtf8(l.url));
    }
    // Delete the link "Gone", rename "Tools", delete "Scratch" with its link.
    ClickItem(window->lstCategory, 1);
    ClickItem(window->lstEntry, 1);
    window->btnDelEnt->click();
    ClickItem(window->lstCategory, 3);
    modal.Expect(TypeCategory("Tools & more"));
    window->btnEditCat->click();
    ClickItem(window->lstCategory, 2);
    window->btnDelCat->click();
    ASSERT_EQ(CheckInvariants(), "");
    EXPECT_EQ(modal.PendingCallbacks(), 0u);
    EXPECT_EQ(messages.Shown().size(), 2u);  // the two confirmations

    const auto before = Catalogue(*window);
    const std::vector<std::pair<std::string, Names>> expected = {
        {"Caf\xe9s", {"Caf\xe9 \x80 -> caf\xe9.example"}},
        {"News", {"Daily -> daily.example", "Weekly -> weekly.example/issue?n=1&x=2"}},
        {"Tools & more", {"Editor -> editor.example"}},
    };
    EXPECT_EQ(before, expected);

    window->btnBuild->click();
    const std::string page = ReadBytes("menu.htm");
    EXPECT_NE(page.find("http://weekly.example/issue?n=1&amp;x=2"), std::string::npos);
    EXPECT_EQ(page.find("gone.example"), std::string::npos);
    EXPECT_EQ(page.find("Scratch"), std::string::npos);
    ASSERT_TRUE(window->chkSave->isChecked());
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(std::filesystem::exists("Debug.txt"));

    // The next run, in the same folder.
    ResetCatalogue();
    std::filesystem::remove("menu.htm");
    NewWindow();
    Start();
    EXPECT_EQ(Catalogue(*window), expected);
    EXPECT_EQ(CheckInvariants(), "");
    window->btnBuild->click();
    EXPECT_EQ(ReadBytes("menu.htm"), page);
}

}  // namespace
}  // namespace linkfold::test
