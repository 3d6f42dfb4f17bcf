// "Exit", "Build Menu" and "Info", clicked on the real buttons.
#include <QCheckBox>
#include <QPushButton>
#include <cerrno>
#include <filesystem>

#include "catalogue/fileio.h"
#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "settings/contact.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

class CommandsTest : public MainWindowTest {
protected:
    void StartOnSample()
    {
        WriteCategories({{2, "News"}, {1, "Art"}});
        WriteEntries({{1, "museum"}, {2, "paper"}, {1, "gallery"}});
        NewWindow();
        Start();
        categoryBefore = ReadBytes("category.dat");
        entryBefore = ReadBytes("entry.dat");
        EntTable[1].Deleted = true;  // a change the save would write
    }
    bool DataFilesUntouched() const
    {
        return ReadBytes("category.dat") == categoryBefore && ReadBytes("entry.dat") == entryBefore;
    }
    std::string categoryBefore, entryBefore;
};

TEST_F(CommandsTest, ExitWritesTheListingAndSavesOnlyWhenTicked)
{
    for (bool save : {false, true}) {
        StartOnSample();
        window->chkSave->setChecked(save);
        window->btnExit->click();
        EXPECT_FALSE(window->isVisible()) << save;
        EXPECT_EQ(ReadBytes("Debug.txt"), "Art - 1\r\nNews - 2\r\nmuseum - 1\r\npaper - 2\r\ngallery - 1\r\n");
        EXPECT_EQ(DataFilesUntouched(), !save);
        EXPECT_TRUE(messages.Shown().empty());
    }
    EXPECT_EQ(ReadBytes("category.dat"), CategoryBytes(1, "Art") + CategoryBytes(2, "News"));
    EXPECT_EQ(ReadBytes("entry.dat").size(), 2u * 312u);
}

TEST_F(CommandsTest, AFailedListingKeepsTheWindowOpenAndExitCanBeTriedAgain)
{
    StartOnSample();
    SetFileFaultHook([](FileOp op, const std::string& path) {
        return op == FileOp::Create && path == "Debug.txt" ? EACCES : 0;
    });
    window->btnExit->click();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::ErrorReport);
    EXPECT_EQ(messages.Shown()[0].Text, "Cannot create Debug.txt: Permission denied.");
    EXPECT_TRUE(DataFilesUntouched());
    EXPECT_FALSE(std::filesystem::exists("Debug.txt"));

    SetFileFaultHook({});
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(std::filesystem::exists("Debug.txt"));
    EXPECT_FALSE(DataFilesUntouched());
}

TEST_F(CommandsTest, ExitAfterACutOffLoadAsksBeforeSaving)
{
    const std::string brokenCategories = CategoryBytes(1, "Art") + std::string(20, '\0');
    WriteBytes("category.dat", brokenCategories);
    WriteEntries({{1, "museum"}});
    Start();
    messages.Forget();

    messages.Answer(2);
    window->btnExit->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Confirm);
    EXPECT_TRUE(messages.Shown()[0].Text.contains("category.dat could not be read to its end"));
    EXPECT_TRUE(messages.Shown()[0].Text.contains("entry.dat was not read"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadBytes("category.dat"), brokenCategories);
    EXPECT_EQ(ReadBytes("entry.dat").size(), 312u);

    messages.Answer(1);
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadBytes("category.dat"), CategoryBytes(1, "Art"));
    EXPECT_EQ(ReadBytes("entry.dat"), "");
}

TEST_F(CommandsTest, ExitWithoutSaveAsksNothingEvenAfterACutOffLoad)
{
    WriteBytes("category.dat", CategoryBytes(1, "Art") + std::string(20, '\0'));
    Start();
    messages.Forget();
    window->chkSave->setChecked(false);
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(CommandsTest, BuildMenuTellsOnlyWhenACategoryWithoutLinksWasLeftOut)
{
    for (bool withEmptyCategory : {false, true}) {
        messages.Forget();
        WriteCategories(withEmptyCategory ? std::vector<std::pair<int, std::string>>{{1, "Art"}, {2, "Empty"}}
                                          : std::vector<std::pair<int, std::string>>{{1, "Art"}});
        WriteEntries({{1, "museum"}});
        TfrmMain fresh;
        fresh.ShowMainWindow();
        std::filesystem::remove("menu.htm");
        fresh.btnBuild->click();
        EXPECT_TRUE(std::filesystem::exists("menu.htm"));
        if (!withEmptyCategory) {
            EXPECT_TRUE(messages.Shown().empty());
            continue;
        }
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
        EXPECT_EQ(messages.Shown()[0].Caption, "Linkfold");
        EXPECT_EQ(messages.Shown()[0].Text, "At least one category without any entries was ignored.");
    }
}

TEST_F(CommandsTest, InfoShowsTheTwoSentencesSeparatedByTwoCarriageReturns)
{
    const QString text = TfrmMain::InfoText();
    EXPECT_EQ(text.count('\r'), 2);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(text, "Linkfold, version 1.00, was written by Tamsworth.\r\r"
                    "Send bug reports or improvement suggestions to " +
                        QString::fromUtf8(ContactAddress) + ".");
    window->btnInfo->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
    EXPECT_EQ(messages.Shown()[0].Caption, "Linkfold");
    EXPECT_EQ(messages.Shown()[0].Text, text);
}

} // namespace
} // namespace linkfold::test
