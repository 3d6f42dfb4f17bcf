// The options dialog, opened through the main window's real "Options" button
// and worked through its real controls: presses on the swatches, radio
// clicks, "OK", "Cancel" and the close box.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "menupage/modernscheme.h"
#include "settings/pagesettings.h"
#include "ui/colorswatch.h"
#include "ui/platform/labelcolors.h"
#include "ui/platform/modalseam.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// The working colours the two samples show.
struct Samples {
    // Backgrounds of the two samples, then the text colour of each. The link colour is kept once
    // per sample, so a dialog that recoloured just one of them would fail a comparison.
    TColor background1, background2, text1, text2;
    bool operator==(const Samples&) const = default;
};
// GoogleTest prints both sides of a failed comparison through this. Hexadecimal keeps the three
// byte parts of a colour apart, which a decimal number would hide.
std::ostream& operator<<(std::ostream& out, const Samples& s)
{
    return out << std::hex << "{" << s.background1 << ", " << s.background2 << ", " << s.text1 << ", " << s.text2
               << "}";
}
Samples Showing(const QLabel* color1, const QLabel* color2)
{
    return {LabelBackground(color1), LabelBackground(color2), LabelTextColor(color1), LabelTextColor(color2)};
}
// LinkColor stands twice because one setting colours the text of both samples. That gives the
// settings the same shape as Showing(), so a test can compare either preview with them directly.
Samples Stored() { return {Color1, Color2, LinkColor, LinkColor}; }

class OptionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before Start() can run. Tests that set no colours count
        // on what the settings hold after this: lime, aqua and black links.
        MainWindowTest::SetUp();
        Start();
    }
    // Clicks "Options" while work runs inside the open dialog; true when the
    // dialog was ended by work itself.
    bool Options(const std::function<void(TfrmOptions&)>& work)
    {
        // The count is taken before the click because the click returns after the dialog has
        // ended. Exactly one further showing is accepted: with none, or with two, the function
        // gives false and looks at no showing.
        const std::size_t before = modal.Showings().size();
        // The work has to be registered before the click, since the click opens the dialog and the
        // work runs inside it. Capturing by reference is enough, as both happen before this
        // function returns.
        modal.Expect([&work](LfForm& form) { work(static_cast<TfrmOptions&>(form)); });
        window->btnOptions->click();
        if (modal.Showings().size() != before + 1) return false;
        const ModalShowing& showing = modal.Showings().back();
        EXPECT_EQ(showing.FormName, "frmOptions");
        // "OK", "Cancel" and the close box all give 2, so the result cannot tell them apart. Tests
        // judge how the dialog ended by the colours and the style that were stored.
        EXPECT_EQ(showing.Result, 2);  // whatever ended it
        return showing.EndedByCallback;
    }
    // A person's press and release of one mouse button on a swatch.
    static void Pick(LfColorSwatch* swatch, Qt::MouseButton button = Qt::LeftButton)
    {
        // The press alone does the picking, as a test below shows. The release follows so that the
        // swatch is not left with a button held down when the next pick begins.
        QTest::mousePress(swatch, button);
        QTest::mouseRelease(swatch, button);
    }
    // Without a point, QTest clicks the centre, which for a radio button 113 wide is 56 pixels in.
    // That can lie to the right of a short caption, where a QRadioButton does not react, so the
    // click goes to the indicator near the left edge.
    static void Choose(QRadioButton* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, 8)); }
    Samples MainPreview() const { return Showing(window->lblColor1, window->lblColor2); }

    // As a member of the fixture it exists before SetUp() starts the window and lasts until after
    // TearDown(), so it is there for each dialog a test opens.
    ModalSeam modal;
};

TEST_F(OptionsTest, TheDialogIsLaidOutAsDesigned)
{
    struct Control {
        const char* name;
        const char* caption;  // nullptr: a control without one
        QRect place;          // inside the group box: relative to it
        bool enabled;
    };
    // Places are what geometry() gives, relative to the parent widget. rdoColor1 at (8, 16) in
    // GroupBox1 at (16, 40) therefore lies at (24, 56) in the dialog. The empty caption of
    // lblContrast is compared, while a nullptr caption is skipped.
    const Control controls[] = {
        {"Button1", "OK", {16, 232, 75, 25}, true},
        {"Button2", "Cancel", {96, 232, 75, 25}, true},
        {"lblColor1", "Color 1", {32, 16, 65, 17}, true},
        {"lblColor2", "Color 2", {96, 16, 65, 17}, true},
        {"Label1", "Title", {32, 0, 129, 16}, true},
        {"GroupBox1", nullptr, {16, 40, 161, 105}, true},
        {"rdoColor1", "Color #1", {8, 16, 113, 17}, true},
        {"rdoColor2", "Color #2", {8, 32, 113, 17}, true},
        {"rdoLinkColor", "Link color", {8, 48, 113, 17}, true},
        {"RadioButton1", "Title color", {8, 64, 113, 17}, false},
        {"RadioButton2", "Title background", {8, 80, 113, 17}, false},
        {"btnConvert", "Convert", {256, 232, 75, 25}, true},
        {"GroupBox2", nullptr, {16, 152, 161, 44}, true},
        {"rdoClassic", "Classic", {8, 18, 70, 17}, true},
        {"rdoModern", "Modern", {80, 18, 73, 17}, true},
        {"lblContrast", "", {16, 200, 313, 28}, true},
    };
    // Starts as true, the value the test refuses, so that a lambda that never ran cannot pass for
    // a hidden button.
    bool convertVisible = true;
    QRect frame;
    const bool ended = Options([&](TfrmOptions& f) {
        // Frame and visibility must be read while the dialog is open. Once it is closed,
        // isVisible() is false for each child, and the check on btnConvert would prove nothing.
        frame = f.frameGeometry();
        convertVisible = f.btnConvert->isVisible();
        f.close();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(frame, QRect(175, 168, 359, 308));
    EXPECT_FALSE(convertVisible);

    // The dialog object outlives its closing, so the properties that do not depend on being shown
    // are checked here, outside the lambda.
    TfrmOptions& f = *frmOptions;
    EXPECT_EQ(f.windowTitle(), "Linkfold Options");
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
    for (const Control& c : controls) {
        // findChild() searches the whole tree below the dialog, so it also finds the controls
        // inside the group boxes. The ASSERT must stop the test on a missing one, because the
        // following lines use the pointer.
        auto* widget = f.findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.place) << c.name;
        EXPECT_EQ(widget->isEnabled(), c.enabled) << c.name;
        if (!c.caption) continue;
        // The captioned controls in the table are labels, push buttons and radio buttons. Whatever
        // is not a QLabel here is thus a QAbstractButton, and the second cast cannot give null.
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), c.caption) << c.name;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->text(), c.caption) << c.name;
    }
    EXPECT_EQ(f.GroupBox1->title(), "Color selection");
    EXPECT_EQ(f.GroupBox2->title(), "Page style");
    EXPECT_EQ(f.rdoModern->parentWidget(), f.GroupBox2);
    EXPECT_EQ(f.rdoColor2->parentWidget(), f.GroupBox1);
    EXPECT_EQ(LabelBackground(f.Label1), clRed);
    EXPECT_EQ(LabelTextColor(f.Label1), clWhite);
    // Qt turns autoDefault on for a push button inside a QDialog, and Enter pressed elsewhere in
    // the dialog would then click it. Both properties must be off for Enter on a radio button to
    // do nothing, as the keyboard test expects.
    for (QPushButton* button : f.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
}

TEST_F(OptionsTest, EverySwatchShowsAndPicksItsOwnColourWithAnyButton)
{
    const struct {
        const char* name;
        QPoint at;
        TColor color;
    } swatches[] = {
        {"shAqua", {200, 24}, clAqua},       {"shBlack", {200, 40}, clBlack},    {"shBlue", {200, 56}, clBlue},
        {"shFuchsia", {200, 72}, clFuchsia}, {"shGray", {200, 88}, clGray},      {"shGreen", {200, 104}, clGreen},
        {"shLime", {200, 120}, clLime},      {"shMaroon", {200, 136}, clMaroon}, {"shpNavy", {264, 24}, clNavy},
        {"shpOlive", {264, 40}, clOlive},    {"shpPurple", {264, 56}, clPurple}, {"shpRed", {264, 72}, clRed},
        {"shpSilver", {264, 88}, clSilver},  {"shpTeal", {264, 104}, clTeal},    {"shpWhite", {264, 120}, 0xFFFFFF},
        {"shpYellow", {264, 136}, clYellow},
    };
    // The loop hands these out in turn: shAqua gets the left button, shBlack the right, shBlue the
    // middle, shFuchsia the left again. The sixteenth swatch, shpYellow, has n = 15 and so the
    // left one.
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    int n = 0;
    Options([&](TfrmOptions& f) {
        for (const auto& s : swatches) {
            auto* swatch = f.findChild<LfColorSwatch*>(s.name);
            // Inside a lambda ASSERT leaves just the lambda, not the test, and needs it to return
            // void. The click on "OK" below is then not reached.
            ASSERT_NE(swatch, nullptr) << s.name;
            EXPECT_EQ(swatch->geometry(), QRect(s.at, QSize(65, 17))) << s.name;
            EXPECT_EQ(swatch->Fill(), s.color) << s.name;
            const Qt::MouseButton button = buttons[n++ % 3];
            Pick(swatch, button);
            // No radio button is chosen, so the target stays Color 1 and each pick replaces the
            // one before it on the same sample.
            EXPECT_EQ(LabelBackground(f.lblColor1), s.color) << s.name << " button " << int(button);
        }
        f.Button1->click();
    });
    EXPECT_EQ(Color1, clYellow);  // the last pick
    EXPECT_EQ(frmOptions->shpWhite, frmOptions->findChild<LfColorSwatch*>("shpWhite"));
}

TEST_F(OptionsTest, OkWithoutAPickStoresWhatWasStored)
{
    // The settings change after the window has started, so its samples are out of date. The dialog
    // must read them when it opens, and MainPreview() can match at the end only if the window's
    // samples are painted again.
    Color1 = clNavy;
    Color2 = clOlive;
    LinkColor = clWhite;
    Samples shown{};
    EXPECT_TRUE(Options([&](TfrmOptions& f) {
        shown = Showing(f.lblColor1, f.lblColor2);
        f.Button1->click();
    }));
    EXPECT_EQ(shown, (Samples{clNavy, clOlive, clWhite, clWhite}));
    EXPECT_EQ(Stored(), (Samples{clNavy, clOlive, clWhite, clWhite}));
    EXPECT_EQ(MainPreview(), Stored());
}

TEST_F(OptionsTest, PicksForOneTargetReplaceEachOtherAndTargetsCombine)
{
    EXPECT_TRUE(Options([&](TfrmOptions& f) {
        // Yellow and then purple go to Color 2, where purple must win. White goes to the links and
        // shows on both samples at once, and teal goes to Color 1, chosen last to show that the
        // order of the targets does not matter.
        Choose(f.rdoColor2);
        EXPECT_EQ(ColorTarget, 2);
        Pick(f.shpYellow);
        Pick(f.shpPurple);
        Choose(f.rdoLinkColor);
        EXPECT_EQ(ColorTarget, 3);
        Pick(f.shpWhite);
        EXPECT_EQ(LabelTextColor(f.lblColor1), clWhite);
        EXPECT_EQ(LabelTextColor(f.lblColor2), clWhite);
        Choose(f.rdoColor1);
        EXPECT_EQ(ColorTarget, 1);
        Pick(f.shpTeal);
        EXPECT_EQ(Showing(f.lblColor1, f.lblColor2), (Samples{clTeal, clPurple, clWhite, clWhite}));
        EXPECT_EQ(Stored(), (Samples{clLime, clAqua, clBlack, clBlack}));  // nothing stored yet
        f.Button1->click();
    }));
    EXPECT_EQ(Stored(), (Samples{clTeal, clPurple, clWhite, clWhite}));
    EXPECT_EQ(MainPreview(), Stored());
}

TEST_F(OptionsTest, EveryOpeningStartsAtColour1FromTheStoredSettings)
{
    // The first opening is cancelled with the link colour as target and red picked for it. Neither
    // may survive: in the second, blue must land on Color 1 without a radio click, and the text
    // must be black again.
    Options([&](TfrmOptions& f) {
        Choose(f.rdoLinkColor);
        Pick(f.shpRed);
        f.Button2->click();
    });
    Samples shown{};
    bool color1Checked = false, othersClear = false;
    Options([&](TfrmOptions& f) {
        color1Checked = f.rdoColor1->isChecked();
        othersClear = !f.rdoColor2->isChecked() && !f.rdoLinkColor->isChecked();
        Pick(f.shBlue);
        shown = Showing(f.lblColor1, f.lblColor2);
        f.Button2->click();
    });
    EXPECT_TRUE(color1Checked);
    EXPECT_TRUE(othersClear);
    EXPECT_EQ(shown, (Samples{clBlue, clAqua, clBlack, clBlack}));
}

TEST_F(OptionsTest, CancelAndTheCloseBoxStoreNothingAndThePreviewFollowsTheSettings)
{
    const struct {
        const char* how;
        std::function<void(TfrmOptions&)> end;
    } ways[] = {
        {"Cancel", [](TfrmOptions& f) { QTest::mouseClick(f.Button2, Qt::LeftButton); }},
        {"close box", [](TfrmOptions& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        // Settings the main window's preview does not show yet.
        Color1 = clGray;
        Color2 = clMaroon;
        LinkColor = clSilver;
        EXPECT_TRUE(Options([&](TfrmOptions& f) {
            // Black, black and yellow differ from the stored gray, maroon and silver in each
            // place, so a single colour that slipped through would show.
            Pick(f.shBlack);
            Choose(f.rdoColor2);
            Pick(f.shBlack);
            Choose(f.rdoLinkColor);
            Pick(f.shpYellow);
            way.end(f);
        })) << way.how;
        EXPECT_EQ(Stored(), (Samples{clGray, clMaroon, clSilver, clSilver})) << way.how;
        EXPECT_EQ(MainPreview(), Stored()) << way.how;
        Samples reopened{};
        // A second opening shows whether the dropped picks linger in the dialog's own working
        // colours, which the check of the settings above would not reveal.
        Options([&](TfrmOptions& f) {
            reopened = Showing(f.lblColor1, f.lblColor2);
            f.close();
        });
        EXPECT_EQ(reopened, Stored()) << way.how;
    }
}

TEST_F(OptionsTest, TheColourIsPickedOnThePressNotTheRelease)
{
    Options([&](TfrmOptions& f) {
        QTest::mousePress(f.shpNavy, Qt::LeftButton);
        EXPECT_EQ(LabelBackground(f.lblColor1), clNavy);
        QTest::mouseRelease(f.shpNavy, Qt::LeftButton);
        QTest::mouseRelease(f.shpRed, Qt::RightButton);  // a release alone
        EXPECT_EQ(LabelBackground(f.lblColor1), clNavy);
        f.Button2->click();
    });
}

TEST_F(OptionsTest, TheKeyboardReachesOnlyButtonsAndRadioButtons)
{
    QStringList reached;
    // These start at the values that fail the checks below, so the checks hold only if the lambda
    // reached its end.
    bool openAfterKeys = false;
    bool swatchTookFocus = true;
    int targetByArrow = 0;
    bool windowActive = false;
    Options([&](TfrmOptions& f) {
        f.activateWindow();
        windowActive = QTest::qWaitForWindowActive(&f);  // arrow keys move only in the active window
        f.Button1->setFocus();
        // Eight presses of Tab go twice round the four expected stops. A name is noted on its
        // first visit only, so the list gives the order of one round, and a fifth stop would be
        // added to it.
        for (int i = 0; i < 8; ++i) {
            QWidget* focused = f.focusWidget();
            if (focused && !reached.contains(focused->objectName())) reached << focused->objectName();
            QTest::keyClick(focused ? focused : &f, Qt::Key_Tab);
        }
        f.rdoColor1->setFocus();
        QTest::keyClick(f.rdoColor1, Qt::Key_Down);  // the arrow chooses, as a click does
        targetByArrow = ColorTarget;
        // Going back to Color 1 matters for the end of the test: the green picked below must land
        // there for Color1 to be green after "OK".
        QTest::keyClick(f.rdoColor2, Qt::Key_Up);
        QTest::keyClick(f.rdoColor1, Qt::Key_Return);  // no default button answers
        QTest::keyClick(f.rdoColor1, Qt::Key_Escape);
        Pick(f.shGreen);
        swatchTookFocus = f.focusWidget() != f.rdoColor1;
        openAfterKeys = f.isVisible();
        f.Button1->setFocus();
        QTest::keyClick(f.Button1, Qt::Key_Return);  // the focused "OK"
    });
    EXPECT_TRUE(openAfterKeys);
    EXPECT_FALSE(swatchTookFocus);
    EXPECT_EQ(Color1, clGreen);  // stored by Enter on "OK"
    // Activation depends on the platform the test runs on. If it failed, the test stops here,
    // before it judges where the arrow and Tab keys led.
    ASSERT_TRUE(windowActive);
    EXPECT_EQ(targetByArrow, 2);
    // Tab goes round the two buttons and the checked radio button of each
    // group, and nowhere else.
    EXPECT_EQ(reached.join(", ").toStdString(), "Button1, Button2, rdoColor1, rdoClassic");
}

// The style, classic until chosen, is chosen with the keyboard as with the
// mouse; OK keeps it with the colours, Cancel leaves it as it was.
TEST_F(OptionsTest, ThePageStyleIsChosenAndKept)
{
    bool classicFirst = false, windowActive = false;
    Options([&](TfrmOptions& f) {
        classicFirst = f.rdoClassic->isChecked() && !f.rdoModern->isChecked();
        f.activateWindow();
        windowActive = QTest::qWaitForWindowActive(&f);
        f.rdoColor1->setFocus();
        // Tab goes from the colour group to the checked button of the style group, rdoClassic, and
        // the right arrow then chooses its neighbour rdoModern. Sending the arrow to focusWidget()
        // makes the test depend on Tab having moved the focus.
        QTest::keyClick(f.rdoColor1, Qt::Key_Tab);
        QTest::keyClick(f.focusWidget(), Qt::Key_Right);
        f.Button1->setFocus();
        QTest::keyClick(f.Button1, Qt::Key_Return);
    });
    EXPECT_TRUE(classicFirst);
    ASSERT_TRUE(windowActive);
    EXPECT_EQ(PageStyle, TPageStyle::Modern);
    // "OK" writes the settings file at once, without waiting for "Exit", so the file can be
    // compared byte for byte here.
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({}, TPageStyle::Modern));

    bool modernShown = false;
    Options([&](TfrmOptions& f) {
        modernShown = f.rdoModern->isChecked();
        Choose(f.rdoClassic);
        f.Button2->click();
    });
    EXPECT_TRUE(modernShown);
    EXPECT_EQ(PageStyle, TPageStyle::Modern);
    window->btnBuild->click();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the page begins with this text.
    EXPECT_EQ(ReadBytes("menu.htm").rfind("<!DOCTYPE html>", 0), 0u);
}

// Beside the preview, while "Modern" is chosen, what the modern page does to
// links that would be hard to read on the colours picked.
TEST_F(OptionsTest, TheDialogSaysWhenTheModernPageMustChangeTheLinkColour)
{
    // One entry for each call of note(), in order. The second is empty although "Modern" is
    // chosen, because black can be read on lime and aqua. The last is empty although navy is still
    // picked, because "Classic" is chosen again.
    std::vector<std::string> notes;
    Options([&](TfrmOptions& f) {
        const auto note = [&] { notes.push_back(f.lblContrast->text().toStdString()); };
        note();  // classic, lime and aqua with black links
        Choose(f.rdoModern);
        note();
        Choose(f.rdoColor2);
        Pick(f.shpNavy);
        note();  // black links on navy
        Choose(f.rdoClassic);
        note();
        f.Button2->click();
    });
    EXPECT_EQ(notes,
              (std::vector<std::string>{"", "", "Modern page: the links are lighter on Color 2, to be readable.", ""}));
}

TEST_F(OptionsTest, SetTargetColorWithoutATargetChangesNothing)
{
    Options([&](TfrmOptions& f) {
        const Samples before = Showing(f.lblColor1, f.lblColor2);
        // The radio buttons give 1 to 3, so the values on either side and the highest of the type
        // are put into the global directly. The message prints the target as int because a
        // std::uint8_t would be streamed as a character.
        for (std::uint8_t target : {0, 4, 255}) {
            ColorTarget = target;
            SetTargetColor(clRed);
            EXPECT_EQ(Showing(f.lblColor1, f.lblColor2), before) << int(target);
        }
        f.Button2->click();
    });
}

TEST_F(OptionsTest, BuildMenuWritesTheColoursChosenInTheDialog)
{
    WriteCategories({{1, "Art"}, {2, "News"}});
    WriteEntries({{1, "museum"}, {2, "paper"}});
    // SetUp() has already started a window without these files, so a new one must be started to
    // load them.
    NewWindow();
    Start();
    Options([&](TfrmOptions& f) {
        Pick(f.shpPurple);
        Choose(f.rdoColor2);
        Pick(f.shpYellow, Qt::RightButton);
        Choose(f.rdoLinkColor);
        Pick(f.shpWhite, Qt::MiddleButton);
        f.Button1->click();
    });
    window->btnBuild->click();
    const std::string page = ReadBytes("menu.htm");
    EXPECT_NE(page.find("BGCOLOR=#800080"), std::string::npos);
    EXPECT_NE(page.find("BGCOLOR=#FFFF00"), std::string::npos);
    EXPECT_NE(page.find("COLOR=FFFFFF>"), std::string::npos);
    EXPECT_EQ(page.find("BGCOLOR=#00FF00"), std::string::npos);  // the default Color1
    EXPECT_EQ(page.find("COLOR=000000>"), std::string::npos);    // the default LinkColor
}

TEST_F(OptionsTest, TheHiddenConvertButtonRunsTheConversionBehindTheGuard)
{
    Options([&](TfrmOptions& f) {
        // click() works on a hidden button as long as it is enabled, so the conversion can be run
        // although nobody can see the button. Without data files the failure must arrive as a
        // report, with no output file left behind.
        f.btnConvert->click();
        f.Button2->click();
    });
    const auto reports = Shown(MessageKind::ErrorReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Text.contains("category.dat")) << reports[0].Text.toStdString();
    EXPECT_FALSE(std::filesystem::exists("categoryx.dat"));
    EXPECT_FALSE(std::filesystem::exists("entryx.dat"));

    // Drops the report of the first half, so that the check for no messages below speaks of the
    // second conversion alone.
    messages.Forget();
    WriteCategories({{1, "Art"}});
    WriteEntries({{1, "museum"}});
    Options([&](TfrmOptions& f) {
        f.btnConvert->click();
        f.Button2->click();
    });
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(ReadBytes("categoryx.dat"), ReadBytes("category.dat"));
    EXPECT_EQ(ReadBytes("entryx.dat"), ReadBytes("entry.dat"));
}

}  // namespace
}  // namespace linkfold::test
