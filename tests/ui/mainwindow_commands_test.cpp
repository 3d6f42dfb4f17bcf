// "Exit" and every other way of closing the window, "Build Menu" and "Info",
// through the real buttons and the window's own close.
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "catalogue/fileio.h"
#include "catalogue/tables.h"
#include "dialogdriver.h"
#include "menupage/menupage.h"
#include "settings/contact.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// Drives the main window's exit, menu-building and info commands and checks the files, messages
// and visibility they leave. The sample start writes both data files, opens a new window on them,
// keeps their bytes and then changes one link in memory, so comparing bytes later shows whether a
// save ran. Messages are recorded and can be answered in advance, while a file fault hook counts
// or fails single file operations and has to be cleared after each use. The last test has no
// recorder and answers a real message box instead.
class CommandsTest : public MainWindowTest {
protected:
    void StartOnSample()
    {
        // News is given first although the listing and the saved file are expected with Art first,
        // so a save changes category.dat as well as entry.dat.
        WriteCategories({{2, "News"}, {1, "Art"}});
        WriteEntries({{1, "museum"}, {2, "paper"}, {1, "gallery"}});
        NewWindow();
        Start();
        // The bytes are kept after the start and before the change below, so they stand for the
        // files as the window loaded them.
        categoryBefore = ReadBytes("category.dat");
        entryBefore = ReadBytes("entry.dat");
        // Slot 1 is "museum", as the tables count from 1. The exit listing still names a deleted
        // link, while the save drops it.
        EntTable[1].Deleted = true;  // a change the save would write
    }
    bool DataFilesUntouched() const
    {
        // Both files have to match, so a save that reached just one of them counts as a change.
        return ReadBytes("category.dat") == categoryBefore && ReadBytes("entry.dat") == entryBefore;
    }
    std::string categoryBefore, entryBefore;
};

TEST_F(CommandsTest, ExitWritesTheListingAndSavesOnlyWhenTicked)
{
    // The ticked pass has to come last, because the checks after the loop read the files it saved.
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
    // Three links less the deleted one leave two records of 312 bytes, 624 in all.
    EXPECT_EQ(ReadBytes("entry.dat").size(), 2u * 312u);
}

// The ways a person closes the window; each runs the exit sequence.
struct CloseWay {
    const char* how;
    // Takes the window as an argument rather than holding a pointer, since the tests make a new
    // window for each pass.
    std::function<void(TfrmMain&)> close;
};

std::vector<CloseWay> CloseWays()
{
    return {{"Exit", [](TfrmMain& w) { w.btnExit->click(); }},
            {"close()", [](TfrmMain& w) { w.close(); }},
            // The close box, Alt+F4 and the window manager all arrive as the
            // platform window's close.
            {"window manager", [](TfrmMain& w) { w.windowHandle()->close(); }}};
}

TEST_F(CommandsTest, EveryWayOfClosingRunsTheExitSequenceOnce)
{
    for (const CloseWay& way : CloseWays()) {
        StartOnSample();
        int listings = 0, saves = 0;
        // Returning 0 lets the operation go ahead, so this hook only counts. A save is recognised
        // by category.dat being created.
        SetFileFaultHook([&](FileOp op, const std::string& name) {
            if (op == FileOp::Create && name == "Debug.txt") ++listings;
            if (op == FileOp::Create && name == "category.dat") ++saves;
            return 0;
        });
        way.close(*window);
        // The hook refers to the counters of this pass and must be gone before they go out of
        // scope.
        SetFileFaultHook({});
        EXPECT_FALSE(window->isVisible()) << way.how;
        // Exactly one catches a way of closing that skips the sequence as well as one that runs it
        // twice, once for the button and again for the close that follows.
        EXPECT_EQ(listings, 1) << way.how;
        EXPECT_EQ(saves, 1) << way.how;
        EXPECT_EQ(ReadBytes("Debug.txt"), "Art - 1\r\nNews - 2\r\nmuseum - 1\r\npaper - 2\r\ngallery - 1\r\n")
            << way.how;
        EXPECT_EQ(ReadBytes("entry.dat").size(), 2u * 312u) << way.how;
        EXPECT_TRUE(messages.Shown().empty()) << way.how;
    }
}

TEST_F(CommandsTest, AClosedWindowClosedAgainDoesNotRunTheSequenceAgain)
{
    StartOnSample();
    window->btnExit->click();
    ASSERT_FALSE(window->isVisible());
    // Exit has just written this listing. With it removed, finding it again would prove a second
    // run.
    std::filesystem::remove("Debug.txt");
    // A Qt event starts out accepted, so the check below shows that the window did not refuse this
    // one.
    QCloseEvent again;
    QCoreApplication::sendEvent(window.get(), &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_FALSE(std::filesystem::exists("Debug.txt"));
}

TEST_F(CommandsTest, AFailedOrRefusedSequenceKeepsTheWindowOpen)
{
    struct Case {
        const char* how;
        std::function<void()> start;
        std::vector<MessageKind> shown;
    };
    const Case cases[] = {
        {"save fails",
         [this] {
             StartOnSample();
             // Only the write of entry.dat fails, yet both files must keep their old bytes
             // afterwards: a save that breaks halfway may not leave a new category.dat beside an
             // old entry.dat.
             SetFileFaultHook([](FileOp op, const std::string& name) {
                 return op == FileOp::Write && name == "entry.dat" ? ENOSPC : 0;
             });
         },
         {MessageKind::ErrorReport}},
        {"question cancelled",
         [this] {
             // The 20 extra bytes are too few for a record, so the load is incomplete and the exit
             // has to ask before saving.
             WriteBytes("category.dat", CategoryBytes(1, "Art") + std::string(20, '\0'));
             WriteEntries({{1, "museum"}});
             NewWindow();
             Start();
             // This case does not go through the sample start, so it has to keep the bytes itself
             // for the comparison at the end.
             categoryBefore = ReadBytes("category.dat");
             entryBefore = ReadBytes("entry.dat");
             messages.Answer(2);
         },
         {MessageKind::Confirm}},
    };
    for (const Case& c : cases) {
        for (const CloseWay& way : CloseWays()) {
            c.start();
            // Starting on the cut-off file reports an error of its own, which would otherwise be
            // counted among the messages of the exit.
            messages.Forget();
            way.close(*window);
            SetFileFaultHook({});
            EXPECT_TRUE(window->isVisible()) << c.how << ", " << way.how;
            std::vector<MessageKind> shown;
            for (const ShownMessage& m : messages.Shown()) shown.push_back(m.Kind);
            EXPECT_EQ(shown, c.shown) << c.how << ", " << way.how;
            EXPECT_TRUE(DataFilesUntouched()) << c.how << ", " << way.how;
        }
    }
}

// Unlike a failed save, a failed listing does not hold the window open: one report is shown, then
// the save runs and the window closes.
TEST_F(CommandsTest, AListingThatCannotBeWrittenIsReportedAndTheSaveGoesOn)
{
    StartOnSample();
    SetFileFaultHook(
        [](FileOp op, const std::string& path) { return op == FileOp::Create && path == "Debug.txt" ? EACCES : 0; });
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::ErrorReport);
    // The end of the message is the system's own text for EACCES.
    EXPECT_EQ(messages.Shown()[0].Text, "Cannot create Debug.txt: Permission denied.");
    EXPECT_FALSE(std::filesystem::exists("Debug.txt"));
    EXPECT_EQ(ReadBytes("category.dat"), CategoryBytes(1, "Art") + CategoryBytes(2, "News"));
    EXPECT_EQ(ReadBytes("entry.dat").size(), 2u * 312u);
}

TEST_F(CommandsTest, ExitAfterACutOffLoadAsksBeforeSavingAndKeepsTheFilesByDefault)
{
    const std::string brokenCategories = CategoryBytes(1, "Art") + std::string(20, '\0');
    WriteBytes("category.dat", brokenCategories);
    WriteEntries({{1, "museum"}});
    const std::string entries = ReadBytes("entry.dat");
    Start();
    messages.Forget();

    // Cancel, and the default (nothing answered: Enter or the close box).
    for (bool answered : {true, false}) {
        messages.Forget();
        if (answered) messages.Answer(2);
        window->btnExit->click();
        ASSERT_EQ(messages.Shown().size(), 1u) << answered;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Confirm);
        EXPECT_EQ(messages.Shown()[0].DefaultResult, 2);
        EXPECT_EQ(messages.Shown()[0].Text,
                  "Not all of the catalogue was loaded (category.dat ends in an incomplete record), so saving "
                  "now would lose what was left out.\r\rSave anyway?");
        EXPECT_TRUE(window->isVisible()) << answered;
        EXPECT_EQ(ReadBytes("category.dat"), brokenCategories) << answered;
        EXPECT_EQ(ReadBytes("entry.dat"), entries) << answered;
    }

    messages.Answer(1);
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    // Saving writes whole records only, so the 20 loose bytes are gone. The links were complete
    // and come out byte for byte the same.
    EXPECT_EQ(ReadBytes("category.dat"), CategoryBytes(1, "Art"));
    EXPECT_EQ(ReadBytes("entry.dat"), entries);
}

TEST_F(CommandsTest, ExitWithoutSaveAsksNothingEvenAfterACutOffLoad)
{
    WriteBytes("category.dat", CategoryBytes(1, "Art") + std::string(20, '\0'));
    Start();
    messages.Forget();
    // Without a save nothing can be lost, so the incomplete load gives no reason to ask.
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
        // A window holds its folder until it is destroyed. This one ends with each pass, also
        // through the continue, so the next can start.
        TfrmMain fresh;
        fresh.ShowMainWindow();
        // A menu left by the pass before would satisfy the check below without anything being
        // built.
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

// The question before a save that would drop what was not loaded, as a real
// box worked by the keyboard and the mouse: only OK saves.
class RealBoxExitTest : public InTempDir {};

TEST_F(RealBoxExitTest, EnterEscAndTheCloseBoxKeepBothFilesAsTheyAre)
{
    // With a seam installed the question would go there, and no real box would open for the keys
    // and clicks.
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    const std::string categories = CategoryBytes(1, "Art") + std::string(20, '\0');
    const std::string entries = EntryBytes(1, "museum", "m.org");
    // Builds an answer that presses one key. The key is captured by value because the answer is
    // used long after this call has returned.
    const auto key = [](Qt::Key k) { return [k](QMessageBox& box) { QTest::keyClick(&box, k); }; };
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        bool saves;
    } cases[] = {
        {"Enter", key(Qt::Key_Return), false},
        {"Esc", key(Qt::Key_Escape), false},
        {"close box", [](QMessageBox& box) { box.close(); }, false},
        {"OK", [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }, true},
    };
    for (const auto& c : cases) {
        WriteBytes("category.dat", categories);
        WriteBytes("entry.dat", entries);
        TfrmMain window;
        frmMain = &window;
        QString report, question;
        // The answer has to be arranged before the call that opens the box, since that call goes
        // on only once the box is closed.
        AnswerNextBox(key(Qt::Key_Return), &report);  // the start's report of the cut-off file
        ASSERT_TRUE(window.ShowMainWindow());
        EXPECT_TRUE(report.contains("\"category.dat\" ends in an incomplete record")) << c.how;
        AnswerNextBox(c.answer, &question);
        window.btnExit->click();
        EXPECT_TRUE(question.endsWith("Save anyway?")) << c.how;
        EXPECT_EQ(window.isVisible(), !c.saves) << c.how;
        // OK keeps the one whole record and drops the 20 loose bytes; the other answers leave the
        // file with them.
        EXPECT_EQ(ReadBytes("category.dat"), c.saves ? CategoryBytes(1, "Art") : categories) << c.how;
        EXPECT_EQ(ReadBytes("entry.dat"), entries) << c.how;
        // The window is destroyed at the end of the pass, so the global pointer must not outlast
        // it.
        frmMain = nullptr;
    }
}

}  // namespace
}  // namespace linkfold::test
