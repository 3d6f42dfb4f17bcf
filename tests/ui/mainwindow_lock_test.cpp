// The window holds its data folder for its whole run: a second window, and
// a command that would change the catalogue, are refused while it is open.
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <sstream>

#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/tables.h"
#include "cli/cli.h"
#include "ui/platform/listbox.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

class FolderLockTest : public MainWindowTest {
protected:
    void StartOnSample()
    {
        WriteCategories({{1, "Art"}, {2, "News"}});
        WriteEntries({{1, "museum"}, {2, "paper"}});
        categoryBefore = ReadBytes("category.dat");
        entryBefore = ReadBytes("entry.dat");
        ASSERT_TRUE(window->ShowMainWindow());
        messages.Forget();
    }
    bool DataFilesUntouched() const
    {
        return ReadBytes("category.dat") == categoryBefore && ReadBytes("entry.dat") == entryBefore;
    }
    std::string categoryBefore, entryBefore;
};

TEST_F(FolderLockTest, TheWindowHoldsTheFolderFromItsStartUntilItIsDestroyed)
{
    EXPECT_FALSE(DataFolderLockedHere());  // created, not started
    StartOnSample();
    EXPECT_TRUE(DataFolderLockedHere());
    window->btnExit->click();
    ASSERT_FALSE(window->isVisible());
    EXPECT_TRUE(DataFolderLockedHere());
    window.reset();
    frmMain = nullptr;
    EXPECT_FALSE(DataFolderLockedHere());
}

TEST_F(FolderLockTest, ASecondWindowOnTheFolderSaysSoAndReadsNothing)
{
    StartOnSample();
    std::vector<std::string> touched;
    SetFileFaultHook([&](FileOp, const std::string& name) {
        touched.push_back(name);
        return 0;
    });
    {
        TfrmMain second;
        EXPECT_FALSE(second.ShowMainWindow());
        EXPECT_FALSE(second.isVisible());
        EXPECT_EQ(second.lstCategory->Count(), 0);
        EXPECT_EQ(second.Label1->text(), "Categories");  // the start-up sequence did not run
        second.close();                                  // nothing to leave: no listing, no save
    }
    SetFileFaultHook({});
    EXPECT_TRUE(touched.empty());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
    EXPECT_EQ(messages.Shown()[0].Text,
              "The catalogue in " + QString::fromStdString(WorkingFolderName()) +
                  " is already open in another Linkfold window, or another command is changing it.\r\r"
                  "Close that window, or wait for the command to end, and start Linkfold again.");
    EXPECT_FALSE(std::filesystem::exists("Debug.txt"));
    EXPECT_TRUE(DataFilesUntouched());
    // The first window goes on with its lists, and still holds the folder.
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"Art", "News"}));
    EXPECT_TRUE(DataFolderLockedHere());

    // Once the first window is gone, a new one starts.
    window.reset();
    frmMain = nullptr;
    NewWindow();
    messages.Forget();
    EXPECT_TRUE(window->ShowMainWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FolderLockTest, TheCommandLineCannotChangeTheCatalogueWhileTheWindowIsOpen)
{
    WriteBytes("bookmarks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                 "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
                                 "<DT><H3>Imported</H3>\n<DL><p>\n"
                                 "<DT><A HREF=\"https://example.org/\">Example</A>\n"
                                 "</DL><p>\n</DL><p>\n");
    StartOnSample();
    std::ostringstream out, err;
    const int status = cli::RunCli({"import-bookmarks", "bookmarks.html"}, out, err);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.str().find("is open in another Linkfold window"), std::string::npos) << err.str();
    EXPECT_TRUE(DataFilesUntouched());
    EXPECT_EQ(ItemTexts(*window->lstCategory), (std::vector<std::string>{"Art", "News"}));

    // The window's own save still works when it is left.
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
}  // namespace linkfold::test
