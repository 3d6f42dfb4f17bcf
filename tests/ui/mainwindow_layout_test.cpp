// The main window's controls as designed: names, captions, places, states
// and tab order.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ui/platform/labelcolors.h"
#include "ui/platform/listbox.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

using MainWindowLayoutTest = MainWindowTest;

// The window is only created here, not started, so the states are those of the design: the buttons
// that edit or delete a selected item are still off.
TEST_F(MainWindowLayoutTest, EveryControlIsWhereItWasDesigned)
{
    struct Control {
        const char* name;
        const char* caption;  // nullptr: a control without one
        // Left, top, width and height within the window.
        QRect place;
        bool enabled;
    };
    const Control controls[] = {
        {"Label1", "Categories", {88, 0, 81, 13}, true},    {"Entries", "Entries", {368, 0, 65, 13}, true},
        {"Shape1", nullptr, {8, 233, 515, 2}, true},        {"lblColor1", "Color 1", {364, 289, 36, 17}, true},
        {"lblColor2", "Color 2", {400, 289, 40, 17}, true}, {"Label2", "Title", {364, 272, 77, 17}, true},
        {"lstCategory", nullptr, {8, 16, 241, 177}, true},  {"btnNewCat", "New", {8, 200, 75, 25}, true},
        {"btnEditCat", "Edit", {91, 200, 75, 25}, false},   {"btnDelCat", "Delete", {174, 200, 75, 25}, false},
        {"lstEntry", nullptr, {280, 16, 241, 177}, true},   {"btnNewEnt", "New", {280, 200, 75, 25}, true},
        {"btnEditEnt", "Edit", {364, 200, 75, 25}, false},  {"btnDelEnt", "Delete", {448, 200, 75, 25}, false},
        {"btnExit", "Exit", {93, 240, 75, 25}, true},       {"btnBuild", "Build Menu", {10, 240, 75, 25}, true},
        {"chkSave", "Save File", {96, 272, 73, 17}, true},  {"btnInfo", "Info", {280, 240, 75, 25}, true},
        {"Button1", "Verify", {176, 240, 75, 25}, false},   {"btnOptions", "Options", {364, 240, 77, 25}, true},
        {"Button3", "Browser", {448, 240, 75, 25}, true},
    };
    for (const Control& c : controls) {
        // Controls are looked up by object name, so renaming one breaks this test even if its
        // member keeps its name.
        auto* widget = window->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.place) << c.name;
        EXPECT_EQ(widget->isEnabled(), c.enabled) << c.name;
        if (!c.caption) continue;
        // Labels and buttons have no common base with a text, hence the two casts. A control given
        // a caption in the table has to be one or the other.
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), c.caption) << c.name;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->text(), c.caption) << c.name;
    }
    EXPECT_EQ(window->findChild<QPushButton*>("btnDelEnt"), window->btnDelEnt);
    EXPECT_TRUE(window->chkSave->isChecked());
    EXPECT_EQ(window->lstCategory->Count(), 0);
    EXPECT_EQ(LabelBackground(window->Label2), clRed);
    EXPECT_EQ(LabelTextColor(window->Label2), clWhite);
}

TEST_F(MainWindowLayoutTest, TheWindowIsFixedWithoutCloseOrMaximiseBox)
{
    EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8(" \u2014 Linkfold")));  // after the folder
    EXPECT_EQ(window->size(), QSize(532, 309));
    // Equal smallest and largest sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->pos(), QPoint(85, 107));
    const Qt::WindowFlags flags = window->windowFlags();
    // This flag turns off the default title bar buttons, so that just those asked for by further
    // flags appear.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->isVisible());  // created hidden
}

// Walks the focus chain instead of pressing Tab, which would pass over disabled buttons. The
// expected order can therefore include "btnEditCat" and the others that are off before the start.
TEST_F(MainWindowLayoutTest, TheTabKeyVisitsTheControlsInDesignedOrder)
{
    const QStringList expected = {"lstCategory", "btnNewCat",  "btnEditCat", "btnDelCat",  "lstEntry",
                                  "btnNewEnt",   "btnEditEnt", "btnDelEnt",  "btnExit",    "btnBuild",
                                  "chkSave",     "btnInfo",    "Button1",    "btnOptions", "Button3"};
    QStringList chain;
    QWidget* w = window->lstCategory;
    // The chain is a ring, so the walk ends when it is back at its first control. The test comes
    // after the step, or the loop would stop before it began.
    do {
        // The chain also holds widgets that Tab does not stop at, such as the labels.
        if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window->lstCategory);
    EXPECT_EQ(chain, expected);
}

}  // namespace
}  // namespace linkfold::test
