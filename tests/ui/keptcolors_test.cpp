// The page colours chosen in the window stay with the catalogue: the next
// run starts with them, and linkfold-cli build in the same folder writes the
// same page.
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "catalogue/fileio.h"
#include "cli.h"
#include "dialogdriver.h"
#include "menupage/colorcodes.h"
#include "menupage/menupage.h"
#include "settings/pagesettings.h"
#include "ui/colorswatch.h"
#include "ui/platform/labelcolors.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

// Drives colour choices through the options dialog and follows them into the settings file, the
// window's labels, the built page and the command-line build. ChooseColors picks and confirms,
// Restart plays a second run in the same folder, and CliBuild runs the command line inside this
// process. Color1, Color2 and LinkColor are globals that outlive a window, so resetting them with
// SetColorDefaults is what shows that later colours came from the file.
class KeptColorsTest : public DialogTest {
protected:
    // Options: a pick for each of the three targets, then OK.
    void ChooseColors(LfColorSwatch* TfrmOptions::*color1, LfColorSwatch* TfrmOptions::*color2,
                      LfColorSwatch* TfrmOptions::*linkColor)
    {
        // Queued before the click on btnOptions, because the callback has to be waiting when the
        // dialog opens.
        modal.Expect([=](LfForm&) {
            const std::pair<QRadioButton*, LfColorSwatch*> picks[] = {
                {frmOptions->rdoColor1, frmOptions->*color1},
                {frmOptions->rdoColor2, frmOptions->*color2},
                {frmOptions->rdoLinkColor, frmOptions->*linkColor}};
            for (const auto& [radio, swatch] : picks) {
                // Aims at the round indicator at the left end; the middle of a wide radio button
                // may lie beyond its label, where a click need not count.
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
                // The selected radio button decides which colour the swatch sets, so its click has
                // to come first. The press alone makes the pick.
                QTest::mousePress(swatch, Qt::LeftButton);
            }
            QTest::mouseClick(frmOptions->Button1, Qt::LeftButton);
        });
        window->btnOptions->click();
    }
    // The window of the next run on the same folder.
    void Restart()
    {
        window->btnExit->click();
        ASSERT_FALSE(window->isVisible());
        // Without this the new window could show the old run's colours from memory, even if the
        // file were never read.
        SetColorDefaults();
        NewWindow();
        ResetCatalogue();
        Start();
    }
    // Puts "build" before the given options and returns the exit status. The error text goes to
    // err unless that is null; standard output is dropped.
    static int CliBuild(const std::vector<std::string>& options, std::string* err = nullptr)
    {
        std::ostringstream out, errors;
        std::vector<std::string> args{"build"};
        args.insert(args.end(), options.begin(), options.end());
        const int status = cli::RunCli(args, out, errors);
        if (err) *err = errors.str();
        return status;
    }
};

TEST_F(KeptColorsTest, ColoursChosenInTheWindowServeTheNextRunAndTheCommandLine)
{
    WriteCategories({{1, "News"}, {2, "Tools"}, {3, "Misc"}});
    WriteEntries({{1, "daily"}, {2, "hammer"}, {3, "odds"}});
    Start();
    ChooseColors(&TfrmOptions::shpNavy, &TfrmOptions::shpYellow, &TfrmOptions::shpWhite);
    // OK writes the file at once, without waiting for Exit.
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({clNavy, clYellow, clWhite}));

    Restart();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(Color1, clNavy);
    EXPECT_EQ(Color2, clYellow);
    EXPECT_EQ(LinkColor, clWhite);
    EXPECT_EQ(LabelBackground(window->lblColor1), clNavy);
    EXPECT_EQ(LabelBackground(window->lblColor2), clYellow);
    // The label's text takes the link colour, while its background takes the page colour.
    EXPECT_EQ(LabelTextColor(window->lblColor1), clWhite);

    window->btnBuild->click();
    const std::string page = ReadBytes(MenuFile);
    for (const TColor color : {clNavy, clYellow, clWhite})
        EXPECT_NE(page.find(ColorToHex(color)), std::string::npos) << ColorToHex(color);

    // The command line, beside the open window, in a run of its own.
    fs::remove(MenuFile);
    // With the window's colours still in the globals, the page could match without the file being
    // read.
    SetColorDefaults();
    EXPECT_EQ(CliBuild({}), 0);
    EXPECT_EQ(ReadBytes(MenuFile), page);

    // A colour given on the command line wins over the kept one, for that
    // colour and that build only.
    EXPECT_EQ(CliBuild({"--color1", "red"}), 0);
    const std::string redPage = ReadBytes(MenuFile);
    EXPECT_NE(redPage, page);
    EXPECT_NE(redPage.find("BGCOLOR=#" + ColorToHex(clRed)), std::string::npos);
    EXPECT_NE(redPage.find("BGCOLOR=#" + ColorToHex(clYellow)), std::string::npos);
    // Red has taken navy's place as the first background, while yellow, the second, still comes
    // from the file.
    EXPECT_EQ(redPage.find("BGCOLOR=#" + ColorToHex(clNavy)), std::string::npos);
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({clNavy, clYellow, clWhite}));
}

TEST_F(KeptColorsTest, ADamagedFileIsNamedAndWhatItHoldsReadablyIsUsed)
{
    WriteCategories({{1, "News"}});
    WriteEntries({{1, "daily"}});
    // The escape \x01 ends before the "t", which is no hex digit, so the value holds one control
    // byte; the notice shows it as "?".
    WriteBytes(SettingsFile, "[Linkfold]\nversion=1\ncolor1=teal\ncolor2=violet\nlink-color=wh\x01te\n");
    const std::string file = fs::current_path().string() + "/" + SettingsFile;
    const std::string notice = "The settings file " + file +
                               " holds \"violet\" for color2, which is not a palette colour, and holds \"wh?te\" for "
                               "link-color, which is not a palette colour, so color2 and link-color start from "
                               "their defaults, aqua and black.";
    Start();
    // Both unusable values are reported in a single message.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
    EXPECT_EQ(messages.Shown()[0].Text.toStdString(), notice);
    EXPECT_EQ(LabelBackground(window->lblColor1), clTeal);
    EXPECT_EQ(LabelBackground(window->lblColor2), clAqua);
    EXPECT_EQ(LabelTextColor(window->lblColor1), clBlack);
    EXPECT_EQ(ItemTexts(*window->lstEntry), std::vector<std::string>{"daily"});  // the start went on

    // linkfold-cli build says the same on standard error and builds with the same colours.
    window->btnBuild->click();
    const std::string page = ReadBytes(MenuFile);
    std::string err;
    EXPECT_EQ(CliBuild({}, &err), 0);
    EXPECT_EQ(err, "Warning: " + notice + "\nWrote " + (std::filesystem::current_path() / MenuFile).string() + ".\n");
    EXPECT_EQ(ReadBytes(MenuFile), page);

    // OK in the options dialog writes the file whole again.
    ChooseColors(&TfrmOptions::shpTeal, &TfrmOptions::shAqua, &TfrmOptions::shBlack);
    // The picks equal the colours already in effect, teal, aqua and black, and the file is still
    // rewritten.
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({clTeal, clAqua, clBlack}));
}

TEST_F(KeptColorsTest, AFileThatCannotBeWrittenIsReportedAndTheRunKeepsTheColours)
{
    Start();
    // Only creating the settings file fails, with ENOSPC; 0 lets each other operation go ahead.
    SetFileFaultHook(
        [](FileOp op, const std::string& name) { return op == FileOp::Create && name == SettingsFile ? ENOSPC : 0; });
    ChooseColors(&TfrmOptions::shpRed, &TfrmOptions::shGreen, &TfrmOptions::shpWhite);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::ErrorReport);
    EXPECT_EQ(messages.Shown()[0].Text.toStdString(),
              std::string("Cannot create ") + SettingsFile + ": No space left on device.");
    EXPECT_FALSE(frmOptions->isVisible());
    EXPECT_FALSE(fs::exists(SettingsFile));
    // The choice holds for this run although nothing was saved.
    EXPECT_EQ(Color1, clRed);
    EXPECT_EQ(LabelBackground(window->lblColor2), clGreen);
    EXPECT_EQ(LabelTextColor(window->lblColor2), clWhite);
}

}  // namespace
}  // namespace linkfold::test
