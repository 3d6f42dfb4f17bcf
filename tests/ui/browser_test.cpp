// "Browser": the built page handed to the desktop's browser through the seam,
// or, before Build Menu, a message that says so; the button writes nothing.
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <set>

#include "ui/platform/browser.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// Clicks the window's Button3 over the files of the current folder and checks what reaches the
// browser seam and what the user is told. The seam member records the addresses passed to it, and
// SetResult makes it report a failed start. A click before the page is built must give a plain
// message and no address; after btnBuild it must give the address of menu.htm. Two of the tests
// compare the file names taken by FilesHere before and after the click, so a stray file would
// show.
class BrowserTest : public MainWindowTest {
protected:
    static std::set<std::string> FilesHere()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
        return names;
    }
    BrowserSeam browser;
};

TEST_F(BrowserTest, OpensTheBuiltPageByTheAddressOfItsFile)
{
    // A folder whose name a URL must escape.
    std::filesystem::create_directory("my links #1 100%");
    std::filesystem::current_path("my links #1 100%");
    WriteCategories({{1, "Art"}});
    WriteEntries({{1, "museum"}});
    Start();
    window->btnBuild->click();
    ASSERT_TRUE(std::filesystem::is_regular_file("menu.htm"));
    // Taken after the build, so menu.htm is in both sets and a difference can only come from the
    // Button3 click.
    const std::set<std::string> before = FilesHere();

    window->Button3->click();
    ASSERT_EQ(browser.Opened().size(), 1u);
    const QUrl opened = browser.Opened()[0];
    EXPECT_EQ(opened.scheme(), "file");
    // toLocalFile undoes the URL's escapes. With a bare # in the address, "#1 100%/menu.htm" would
    // have become the fragment and the path would end at "my links ".
    EXPECT_EQ(opened.toLocalFile().toStdString(), (std::filesystem::current_path() / "menu.htm").string());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(FilesHere(), before);
}

TEST_F(BrowserTest, BeforeBuildMenuItSaysSoAndOpensNothing)
{
    for (const bool folderInItsPlace : {false, true}) {
        SCOPED_TRACE(folderInItsPlace);
        // A folder named menu.htm exists but is no built page, so testing for mere existence would
        // not be enough. The pass without it has to come first, as the folder stays.
        if (folderInItsPlace) std::filesystem::create_directory("menu.htm");
        NewWindow();
        Start();
        messages.Forget();
        const std::set<std::string> before = FilesHere();
        EXPECT_TRUE(window->Button3->isEnabled());
        window->Button3->click();
        EXPECT_TRUE(browser.Opened().empty());
        ASSERT_EQ(Shown(MessageKind::Plain).size(), 1u);
        EXPECT_EQ(
            Shown(MessageKind::Plain)[0].Text,
            "The page menu.htm has not been built yet.\r\rPress \"Build Menu\" to build it, then \"Browser\" to open it.");
        EXPECT_EQ(FilesHere(), before);
    }
}

TEST_F(BrowserTest, ABrowserThatCannotBeStartedIsReported)
{
    Start();
    window->btnBuild->click();
    // The page is built by now, so the error can only come from the failed start, not from a
    // missing page.
    browser.SetResult(false);
    window->Button3->click();
    ASSERT_EQ(Shown(MessageKind::Error).size(), 1u);
    EXPECT_EQ(Shown(MessageKind::Error)[0].Text.toStdString(),
              "No web browser could be started to open " + (std::filesystem::current_path() / "menu.htm").string() +
                  ".");
}

}  // namespace
}  // namespace linkfold::test
