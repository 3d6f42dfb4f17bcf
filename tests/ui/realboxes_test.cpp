// The real message boxes, without the seam: a timer works them as a person
// would, through the keyboard and the close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "dialogdriver.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/messageseam.h"

namespace linkfold::test {
namespace {

// What a box showed, copied while it was open, so that the tests can check it after the call that
// showed the box has returned.
struct Seen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Runs show while a timer answers the box it opens with answer.
int Answered(const std::function<int()>& show, const std::function<void(QMessageBox&)>& answer, Seen& seen)
{
    // The call to show() blocks in the box's own event loop, so the answer must be scheduled
    // first. A timer of 0 ms fires once that loop runs. The references it captures are still valid
    // then, because show() has not returned.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMessageBox*>(w)) box = static_cast<QMessageBox*>(w);
        if (!box) {
            ADD_FAILURE() << "no message box is showing";
            return;
        }
        // Copied before answering, since the answer closes the box.
        seen = {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())};
        answer(*box);
    });
    return show();
}

TEST(RealBoxesTest, TheConfirmationBoxDefaultsToOkAndClosingItCancels)
{
    // With a seam installed the call would be answered by it, and no real box would open for the
    // timer to find.
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    // The key goes to the box and not to a button, so it is the box's default button that answers
    // Enter and its escape button that answers Esc. The results are 1 for "OK" and 2 for "Cancel",
    // and closing the box counts as "Cancel".
    const std::function<void(QMessageBox&)> enter = [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); };
    const std::function<void(QMessageBox&)> escape = [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); };
    const std::function<void(QMessageBox&)> closeBox = [](QMessageBox& b) { b.close(); };
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        int result;
    } cases[] = {{"Enter", enter, 1}, {"Esc", escape, 2}, {"close box", closeBox, 2}};
    for (const auto& c : cases) {
        Seen seen;
        EXPECT_EQ(Answered([] { return ShowConfirmBox("Delete it?"); }, c.answer, seen), c.result) << c.how;
        EXPECT_EQ(seen.caption, "Confirm");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, 2);
    }
}

TEST(RealBoxesTest, AQuestionThatCouldLoseDataDefaultsToCancel)
{
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    // The same keys as for the plain confirmation box, but Enter now gives 2 instead of 1. "OK"
    // has to be pressed on purpose to get 1.
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        int result;
    } cases[] = {
        {"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, 2},
        {"close box", [](QMessageBox& b) { b.close(); }, 2},
        {"OK", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton); }, 1},
    };
    for (const auto& c : cases) {
        Seen seen;
        bool cancelIsDefault = false;
        const auto answer = [&](QMessageBox& b) {
            // Must be read while the box is open. defaultButton() gives a QPushButton and button()
            // a QAbstractButton, so the first is cast up to compare the two as one type.
            cancelIsDefault = static_cast<QAbstractButton*>(b.defaultButton()) == b.button(QMessageBox::Cancel);
            c.answer(b);
        };
        EXPECT_EQ(Answered([] { return ShowConfirmBox("Save anyway?", ConfirmDefault::Cancel); }, answer, seen),
                  c.result)
            << c.how;
        EXPECT_TRUE(cancelIsDefault) << c.how;
        EXPECT_EQ(seen.caption, "Confirm");
        EXPECT_EQ(seen.buttons, 2);
    }
}

// A choice's first answer loses nothing: Enter, Esc and the close box give it.
TEST(RealBoxesTest, AChoiceDefaultsToItsFirstAnswerAndOnlyTheSecondButtonGivesTheSecond)
{
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    // Makes an answer that presses the button with this caption. The caption must match exactly:
    // if none does, nothing is pressed and the box stays open, with the call that showed it still
    // waiting.
    const auto pressNamed = [](const char* text) {
        return [text](QMessageBox& b) {
            for (QAbstractButton* button : b.buttons())
                if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
        };
    };
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        int result;
    } cases[] = {
        {"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, 1},
        {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, 1},
        {"close box", [](QMessageBox& b) { b.close(); }, 1},
        {"Restore", pressNamed("Restore"), 1},
        {"Discard", pressNamed("Discard"), 2},
    };
    for (const auto& c : cases) {
        Seen seen;
        QStringList buttons;
        const auto answer = [&](QMessageBox& b) {
            // Captions are collected before the answer closes the box.
            for (QAbstractButton* button : b.buttons()) buttons << button->text();
            c.answer(b);
        };
        EXPECT_EQ(Answered([] { return ShowChoiceBox("Restore them?", "Restore", "Discard"); }, answer, seen), c.result)
            << c.how;
        EXPECT_EQ(seen.caption, "Linkfold");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        // The order of the buttons in a box depends on the platform's style, so the captions are
        // sorted before they are compared.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Discard", "Restore"})) << c.how;
    }
}

TEST(RealBoxesTest, ThePlainBoxShowsCarriageReturnsAsLineBreaks)
{
    Seen seen;
    // With a single button Esc has nothing else to stand for, so it gives that button's result, 1.
    const int result = Answered([] { return ShowPlainBox("One.\r\rTwo."); },
                                [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, seen);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen.caption, "Linkfold");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.text, "One.\n\nTwo.");
}

}  // namespace
}  // namespace linkfold::test

namespace linkfold::test {
namespace {

// What the box's text label shows, and how it reads its text.
struct ShownText {
    // The defaults describe a label that was not found: found stays false, and the format is Qt's
    // guessing mode, which the test does not accept.
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool found = false;
};

TEST(RealBoxesTest, NamesInABoxShowAsTypedNeverAsMarkup)
{
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    const struct {
        const char* box;
        std::function<int(const QString&)> show;
    } boxes[] = {
        {"confirm", [](const QString& t) { return ShowConfirmBox(t); }},
        {"error", [](const QString& t) { return ShowErrorBox(t); }},
        {"plain", [](const QString& t) { return ShowPlainBox(t); }},
        {"report", [](const QString& t) { return ShowErrorReport(t); }},
    };
    // The first name holds a tag and the second an entity. Read as markup, one would turn bold and
    // lose its brackets, and the other would show as "a < b".
    const QString names[] = {"<b>News</b>", "a &lt; b"};
    for (const auto& b : boxes) {
        for (const QString& name : names) {
            const QString question = "Delete category \"" + name + "\"?";
            ShownText shown;
            Seen seen;
            Answered([&] { return b.show(question); },
                     [&](QMessageBox& box) {
                         // "qt_msgbox_label" is the object name Qt gives the label that holds a
                         // message box's text. The label is asked, and not the box, because its
                         // own format decides how the text is drawn.
                         if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"))
                             shown = {label->text(), label->textFormat(), true};
                         // Each of the four kinds of box has an "OK" button, so one answer ends
                         // them all.
                         box.button(QMessageBox::Ok)->click();
                     },
                     seen);
            ASSERT_TRUE(shown.found) << b.box;
            EXPECT_EQ(shown.format, Qt::PlainText) << b.box << ' ' << name.toStdString();
            EXPECT_EQ(shown.text, question) << b.box;
        }
    }
    // Left to guess, Qt would read the first name as markup.
    EXPECT_TRUE(Qt::mightBeRichText(names[0]));
}

}  // namespace
}  // namespace linkfold::test

namespace linkfold::test {
namespace {

// The confirmation box of each deletion, answered by its buttons and its
// close box: only OK goes on.
class RealBoxDeletionTest : public InTempDir {};

TEST_F(RealBoxDeletionTest, OnlyOkGoesOnWithTheDeletion)
{
    using Names = std::vector<std::string>;
    ASSERT_EQ(MessageSeam::Installed(), nullptr);
    // Each case has its own window, so button and list are pointers to members, bound to a window
    // later. The lists are sorted but the slots follow the file: gallery is shown first and is
    // deleted in the second case, yet it was written second and is in slot 2.
    const struct {
        const char* what;
        std::string categories, entries;
        QPushButton* TfrmMain::*button;
        LfListBox* TfrmMain::*list;
        QString question;
        Names kept, left;     // the list after Cancel, after OK
        std::int32_t marked;  // the EntTable slot that OK marks deleted
    } deletions[] = {
        {"category",
         CategoryBytes(1, "Art") + CategoryBytes(2, "News"),
         EntryBytes(1, "museum", "m.org"),
         &TfrmMain::btnDelCat,
         &TfrmMain::lstCategory,
         "Are you sure you want to delete all entries for Art?",
         {"Art", "News"},
         {"News"},
         1},
        {"link",
         CategoryBytes(1, "Art"),
         EntryBytes(1, "museum", "m.org") + EntryBytes(1, "gallery", "g.org"),
         &TfrmMain::btnDelEnt,
         &TfrmMain::lstEntry,
         "Are you sure you want to delete gallery?",
         {"gallery", "museum"},
         {"museum"},
         2},
    };
    for (const auto& d : deletions) {
        for (const BoxAnswer& a : ConfirmationAnswers()) {
            SCOPED_TRACE(std::string(d.what) + ", " + a.how);
            // Each answer gets fresh files, so a deletion confirmed in one pass cannot change what
            // the next pass starts from.
            WriteBytes("category.dat", d.categories);
            WriteBytes("entry.dat", d.entries);
            std::filesystem::remove(RecoveryFile);  // the window before was never left
            TfrmMain window;
            frmMain = &window;
            window.ShowMainWindow();
            QString asked;
            // Must come before the click on the delete button, which does not return until the box
            // has been answered.
            AnswerNextBox(a.answer, &asked);
            (window.*d.button)->click();
            EXPECT_EQ(asked, d.question);
            EXPECT_EQ(ItemTexts(*(window.*d.list)), a.goesOn ? d.left : d.kept);
            // A deletion marks the slot and leaves it in the table, so the slot can still be
            // looked at after "OK".
            EXPECT_EQ(EntTable[d.marked].Deleted, a.goesOn);
            EXPECT_EQ(CheckInvariants(), "");
            // The window is a local variable that ends with this pass. Clearing the global keeps
            // it from pointing at a destroyed window.
            frmMain = nullptr;
        }
    }
}

}  // namespace
}  // namespace linkfold::test
