// The message boxes and the error guard, answered through the seam.
#include "catalogue/catalogueerror.h"
#include "ui/platform/errorguard.h"
#include "ui/platform/messageboxes.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

using MessagesTest = UiTest;

// Answers come off a queue: the 2 is used up by the first box, and the four boxes after it fall
// back to their default of 1. Scripted tells the two cases apart.
TEST_F(MessagesTest, EachBoxHasItsCaptionAndTheQueuedAnswer)
{
    messages.Answer(2);
    EXPECT_EQ(ShowConfirmBox("Delete?"), 2);
    EXPECT_EQ(ShowConfirmBox("Delete?"), 1);  // nothing queued: OK, the default
    EXPECT_EQ(ShowErrorBox("Bad"), 1);
    EXPECT_EQ(ShowPlainBox("Note"), 1);
    EXPECT_EQ(ShowErrorReport("Broken."), 1);
    const auto& shown = messages.Shown();
    // A fatal check, because the lines below index entries 0 to 4.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].Kind, MessageKind::Confirm);
    EXPECT_EQ(shown[0].Caption, "Confirm");
    EXPECT_TRUE(shown[0].Scripted);
    EXPECT_FALSE(shown[1].Scripted);
    EXPECT_EQ(shown[2].Caption, "Error");
    EXPECT_EQ(shown[3].Caption, "Linkfold");
    EXPECT_EQ(shown[4].Kind, MessageKind::ErrorReport);
    EXPECT_EQ(shown[4].Caption, "Linkfold");
    EXPECT_EQ(shown[4].Text, "Broken.");
}

TEST_F(MessagesTest, AnUnansweredBoxGivesItsDefaultButtonAndTheSeamRecordsIt)
{
    EXPECT_EQ(ShowConfirmBox("Delete?"), 1);
    EXPECT_EQ(ShowConfirmBox("Save anyway?", ConfirmDefault::Cancel), 2);
    // A queued answer wins over the default, so this box returns 1, yet its DefaultResult is still
    // recorded as 2. That is the third entry in the list compared below.
    messages.Answer(1);
    EXPECT_EQ(ShowConfirmBox("Save anyway?", ConfirmDefault::Cancel), 1);
    EXPECT_EQ(ShowErrorBox("Bad"), 1);
    std::vector<int> defaults;
    for (const ShownMessage& m : messages.Shown()) defaults.push_back(m.DefaultResult);
    EXPECT_EQ(defaults, (std::vector<int>{1, 2, 2, 1}));
}

// The table goes by the last character. A slash takes the stop as a letter does, and so does a
// two-byte UTF-8 letter; a hyphen, a closing bracket and an existing stop do not, and an empty
// message stays empty.
TEST_F(MessagesTest, AFullStopIsAddedAfterLettersAndDigitsOnly)
{
    struct Case {
        std::string message;
        const char* report;
    };
    const Case cases[] = {
        {"Disk full", "Disk full."}, {"Error 5", "Error 5."}, {"Done.", "Done."}, {"Odd (really)", "Odd (really)"},
        {"Dash -", "Dash -"},        {"Path a/", "Path a/."}, {"", ""},           {"Caf\xc3\xa9", "Caf\xc3\xa9."},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorReportText(c.message), QString::fromUtf8(c.report)) << c.message;
}

TEST_F(MessagesTest, TheGuardReportsEveryErrorAndLetsNothingEscape)
{
    struct Case {
        std::function<void()> handler;
        const char* report;
    };
    const Case cases[] = {
        {[] { throw CatalogueError("Cannot open category.dat: Permission denied"); },
         "Cannot open category.dat: Permission denied."},
        {[] { throw std::out_of_range("table slot 0 is outside 1..20"); }, "table slot 0 is outside 1..20."},
        {[] { throw 42; }, "Unknown error."},
    };
    for (const Case& c : cases) {
        // Forgetting the last case's box lets the size check below count one report per case.
        messages.Forget();
        // Starts as true so that the false expected below has to come from Guarded itself.
        bool completed = true;
        EXPECT_NO_THROW(completed = Guarded(c.handler));
        EXPECT_FALSE(completed);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::ErrorReport);
        EXPECT_EQ(messages.Shown()[0].Text, c.report);
    }
    messages.Forget();
    // A handler that returns normally gives true and shows no box.
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(MessagesTest, LoneCarriageReturnsBreakLinesOnScreen)
{
    // Each lone carriage return becomes its own line break, so two give a blank line, while a CR
    // LF pair counts as one break.
    EXPECT_EQ(TextForDisplay("a\r\rb"), "a\n\nb");
    EXPECT_EQ(TextForDisplay("a\r\nb"), "a\nb");
}

}  // namespace
}  // namespace linkfold::test
