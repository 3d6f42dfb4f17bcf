// Windows on screen whatever the screen: the placement rule on a table of
// screens, and the four windows placed by it on the screen they open on.
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "ui/platform/form.h"
#include "ui/platform/modalseam.h"
#include "ui/platform/screenplace.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

TEST(ScreenPlaceTest, AWindowStaysAtItsDesignedPlaceWhenItFitsAndMovesJustEnoughWhenNot)
{
    struct Case {
        const char* screen;
        QSize frame;
        QPoint designed;
        QRect available;
        QPoint placed;
    };
    const QSize mainWindow(532, 309), framedMain(540, 340);
    const Case cases[] = {
        {"1920 x 1080 with a bottom panel", framedMain, {85, 107}, {0, 0, 1920, 1040}, {85, 107}},
        {"800 x 600", mainWindow, {85, 107}, {0, 0, 800, 600}, {85, 107}},
        {"640 x 480, the frame fits exactly", {555, 373}, {85, 107}, {0, 0, 640, 480}, {85, 107}},
        {"640 x 480, one pixel too many each way", {556, 374}, {85, 107}, {0, 0, 640, 480}, {84, 106}},
        {"1024 x 768 at scale 2", mainWindow, {85, 107}, {0, 0, 512, 384}, {0, 75}},
        {"1024 x 768 at scale 2, framed", framedMain, {85, 107}, {0, 0, 512, 384}, {0, 44}},
        {"600 x 400 under a top panel", mainWindow, {85, 107}, {0, 32, 600, 368}, {68, 91}},
        {"a left dock wider than the margin", mainWindow, {85, 107}, {100, 0, 1180, 1024}, {100, 107}},
        {"a screen right of the primary one", mainWindow, {85, 107}, {1920, 0, 1280, 1024}, {1920, 107}},
        {"a screen above the primary one", mainWindow, {85, 107}, {0, -1024, 1280, 1024}, {85, -309}},
        {"the link dialog on 512 x 384", {497, 127}, {109, 195}, {0, 0, 512, 384}, {15, 195}},
        {"the options dialog on 512 x 384", {359, 236}, {175, 168}, {0, 0, 512, 384}, {153, 148}},
        {"larger than the screen: the caption stays on it", {700, 500}, {85, 107}, {0, 0, 512, 384}, {0, 0}},
        {"larger than a panelled screen", {700, 500}, {85, 107}, {40, 30, 512, 384}, {40, 30}},
        {"no screen known", mainWindow, {85, 107}, {}, {85, 107}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceOnScreen(c.frame, c.designed, c.available), c.placed) << c.screen;
}

using WindowPlaceTest = MainWindowTest;

// On the test platform's screen, a place that leaves a window partly off it
// is corrected, one that fits is kept.
TEST_F(WindowPlaceTest, AFormDesignedOffTheScreenOpensWhollyOnIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(available.topLeft(), QPoint(0, 0));
    ASSERT_GE(available.width(), 600);
    ASSERT_GE(available.height(), 400);
    const int right = available.width(), bottom = available.height();
    struct Case {
        QPoint designed;
        QPoint placed;
    };
    const Case cases[] = {
        {{109, 195}, {109, 195}}, {{right - 100, bottom - 50}, {right - 300, bottom - 120}}, {{-40, -10}, {0, 0}}};
    ModalSeam modal;
    for (const Case& c : cases) {
        LfForm form;
        form.SetDesignedGeometry(c.designed.x(), c.designed.y(), 300, 120);
        QRect shown;
        modal.Expect([&](LfForm& f) {
            shown = f.frameGeometry();
            f.SetModalResult(LfForm::mrCancel);
        });
        form.ShowModal();
        EXPECT_EQ(shown, QRect(c.placed, QSize(300, 120))) << c.designed.x() << "," << c.designed.y();
    }
}

// Run by the ctest entry ui_small_screen, on an offscreen screen of 1024 x 768
// at scale factor 2 (tests/ui/smallscreen.json); skipped on any other screen.
TEST_F(WindowPlaceTest, OnASmallScreenEveryWindowOpensWhollyOnIt)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->availableGeometry() != QRect(0, 0, 512, 384))
        GTEST_SKIP() << "needs the 512 x 384 screen of ctest -R ui_small_screen";
    ASSERT_DOUBLE_EQ(screen->devicePixelRatio(), 2.0);

    // The main window is wider than this screen: it keeps its left edge, and
    // with it the caption, on the screen, and its bottom edge comes up to the
    // screen's.
    Start();
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(0, 384 - frame.height())) << frame.width() << "x" << frame.height();
    EXPECT_GT(frame.height(), 309);  // the frame was known when it was placed

    struct Case {
        LfForm* form;
        QPoint placed;
    };
    const Case cases[] = {
        {categoryDialog.get(), {185, 187}},  // designed at (209, 187), 327 x 104
        {entryDialog.get(), {15, 195}},      // designed at (109, 195), 497 x 127
        {options.get(), {153, 76}},          // designed at (175, 168), 359 x 308
    };
    ModalSeam modal;
    for (const Case& c : cases) {
        QRect shown;
        modal.Expect([&](LfForm& f) {
            shown = f.frameGeometry();
            f.SetModalResult(LfForm::mrCancel);
        });
        c.form->ShowModal();
        EXPECT_EQ(shown.topLeft(), c.placed) << c.form->objectName().toStdString();
        EXPECT_TRUE(screen->availableGeometry().contains(shown)) << c.form->objectName().toStdString();
    }
}

}  // namespace
}  // namespace linkfold::test
