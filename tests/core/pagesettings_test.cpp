// The page colours and style kept beside the catalogue: the file's text, a
// reading of whole, damaged and missing files, and the notice that names the
// file.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/folderlock.h"
#include "core/testsupport.h"
#include "settings/pagesettings.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

using PageSettingsTest = InTempDir;

// Gathers the three colour globals in the order of PageColors, so that one comparison checks what
// a load left in them.
PageColors CurrentColors() { return {Color1, Color2, LinkColor}; }

TEST(PageSettingsText, EveryPaletteColourComesBackAsWritten)
{
    for (std::size_t i = 0; i < std::size(Palette); ++i) {
        // The offsets 5 and 11, taken modulo 16, put three different palette slots into each
        // round: 0, 5 and 11 for i = 0, then 12, 1 and 7 for i = 12. A reader that mixed up two
        // keys would therefore not get the same colours back, as it could if all three were equal.
        const PageColors colors{Palette[i].Value, Palette[(i + 5) % 16].Value, Palette[(i + 11) % 16].Value};
        const TPageStyle style = i % 2 ? TPageStyle::Modern : TPageStyle::Classic;
        const std::string text = FormatPageSettings(colors, style);
        const PageSettingsRead read = ParsePageSettings(text);
        EXPECT_EQ(read.Colors, colors) << text;
        EXPECT_EQ(read.Style, style) << text;
        EXPECT_TRUE(read.Problems.empty()) << text;
        EXPECT_TRUE(read.Defaulted.empty()) << text;
    }
    // A round trip alone would also pass if the writer and the reader changed together, so the key
    // names, their order and the version line are pinned as text here.
    const std::string text = FormatPageSettings({clRed, clNavy, clWhite}, TPageStyle::Modern);
    EXPECT_NE(text.find("[Linkfold]\nversion=1\ncolor1=red\ncolor2=navy\nlink-color=white\npage-style=modern\n"),
              std::string::npos)
        << text;
    EXPECT_NE(FormatPageSettings({}).find("\npage-style=classic\n"), std::string::npos);
}

TEST(PageSettingsText, WhatCannotBeReadFallsBackToItsDefaultAndIsNamed)
{
    // The array holds NUL bytes, so its row builds the string from sizeof minus the closing NUL; a
    // plain C string would end at the first one. Its four newlines make the four unreadable lines
    // that the row expects.
    static const char Garbage[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n\x01\x02\n";
    const PageColors defaults;
    const struct Case {
        const char* how;
        std::string text;
        PageColors colors;
        // The expected sentences, in order. Colours with no line at all share one sentence, while
        // each bad value gets its own. A colour whose last line is bad is reported for that value
        // and not as missing: "color2=olive" followed by "color2=mauve" gives the default, not
        // olive.
        std::vector<std::string> problems;
        // The keys that fell back, which is not the same list as the problems: a line that cannot
        // be read is a problem of its own, and a missing page-style is neither a problem nor
        // listed here. A file of version 2 lists all three colours although each of its values is
        // a palette colour.
        std::vector<std::string> defaulted;
        // Last and with a default, so that the rows that expect the classic style can leave it
        // out.
        TPageStyle style = TPageStyle::Classic;
    } cases[] = {
        {"by hand, any case and spacing, CR LF lines, a key of a later version",
         "version = 1\r\n  COLOR1 =  Red \r\ncolor2=NAVY\r\nLink-Color=white\r\nfont=big\r\n",
         {clRed, clNavy, clWhite},
         {},
         {}},
        {"not a palette colour",
         "version=1\ncolor1=pink\ncolor2=teal\nlink-color=#ff0000\n",
         {defaults.Color1, clTeal, defaults.LinkColor},
         {"holds \"pink\" for color1, which is not a palette colour",
          "holds \"#ff0000\" for link-color, which is not a palette colour"},
         {"color1", "link-color"}},
        {"the last line for a colour counts",
         "color1=pink\ncolor1=olive\ncolor2=olive\ncolor2=mauve\n",
         {clOlive, defaults.Color2, defaults.LinkColor},
         {"holds \"mauve\" for color2, which is not a palette colour", "does not give link-color"},
         {"color2", "link-color"}},
        {"cut short",
         "# Linkfold settings\n[Linkfold]\nversion=1\ncolor1=gray\ncolo",
         {clGray, defaults.Color2, defaults.LinkColor},
         {"has 1 line that cannot be read (line 5)", "does not give color2 and link-color"},
         {"color2", "link-color"}},
        {"binary garbage",
         std::string(Garbage, sizeof Garbage - 1),
         defaults,
         {"has 4 lines that cannot be read (the first is line 1)", "does not give color1, color2 and link-color"},
         {"color1", "color2", "link-color"}},
        {"empty", "", defaults, {"does not give color1, color2 and link-color"}, {"color1", "color2", "link-color"}},
        {"a later format",
         "version=2\ncolor1=red\ncolor2=red\nlink-color=red\n",
         defaults,
         {"is in a format this Linkfold does not read (version 2)"},
         {"color1", "color2", "link-color"}},
        {"control characters are not shown raw",
         "color1=\x1b[31mred\ncolor2=red\nlink-color=red\n",
         {defaults.Color1, clRed, clRed},
         {"holds \"?[31mred\" for color1, which is not a palette colour"},
         {"color1"}},
        {"a style in any case; the last line counts",
         "color1=red\ncolor2=red\nlink-color=red\npage-style=fancy\nPage-Style = Modern\n",
         {clRed, clRed, clRed},
         {},
         {},
         TPageStyle::Modern},
        {"a file from before the choice of style is classic, quietly",
         "version=1\ncolor1=red\ncolor2=red\nlink-color=red\n",
         {clRed, clRed, clRed},
         {},
         {}},
        {"not a style",
         "color1=red\ncolor2=red\nlink-color=red\npage-style=modern2\n",
         {clRed, clRed, clRed},
         {"holds \"modern2\" for page-style, which is not a page style (classic or modern)"},
         {"page-style"}},
    };
    for (const Case& c : cases) {
        // Parsing works on text alone, so the rows need no folder, no file and no reset of the
        // globals between them.
        const PageSettingsRead read = ParsePageSettings(c.text);
        EXPECT_EQ(read.Colors, c.colors) << c.how;
        EXPECT_EQ(read.Style, c.style) << c.how;
        EXPECT_EQ(read.Problems, c.problems) << c.how;
        EXPECT_EQ(read.Defaulted, c.defaulted) << c.how;
    }
}

TEST_F(PageSettingsTest, TheColoursAreSavedWholeAndLoadedBack)
{
    Color1 = clPurple, Color2 = clYellow, LinkColor = clMaroon, PageStyle = TPageStyle::Modern;
    SavePageSettings();
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({clPurple, clYellow, clMaroon}, TPageStyle::Modern));
    // Nothing but the file is left in the folder.
    std::vector<std::string> names;
    // The listing would show a temporary file or a lock that a save left beside the settings.
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{SettingsFile}));

    // The globals go back to other values first; otherwise the checks below would pass even if the
    // load did nothing.
    SetColorDefaults();
    PageStyle = TPageStyle::Classic;
    EXPECT_EQ(LoadPageSettings(), "");
    EXPECT_EQ(Color1, clPurple);
    EXPECT_EQ(Color2, clYellow);
    EXPECT_EQ(LinkColor, clMaroon);
    EXPECT_EQ(PageStyle, TPageStyle::Modern);

    // A failed write keeps the file that was there.
    SetFileFaultHook([](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; });
    // Blue differs from the purple in the file, so a save that got as far as changing the file
    // would show in the comparison below.
    Color1 = clBlue;
    EXPECT_THROW(SavePageSettings(), CatalogueError);
    // The hook stays in force until it is replaced, so it is taken away as soon as the failing
    // save is over.
    SetFileFaultHook({});
    EXPECT_EQ(ReadBytes(SettingsFile), FormatPageSettings({clPurple, clYellow, clMaroon}, TPageStyle::Modern));
}

TEST_F(PageSettingsTest, TheNoticeNamesTheFileAndWhatStartsFromItsDefault)
{
    // The notice gives the whole path, while the reason in brackets from a failed open or read
    // gives the bare file name; the expected texts below use both forms.
    const std::string file = fs::current_path().string() + "/" + SettingsFile;
    Color1 = clRed, Color2 = clRed, LinkColor = clRed;  // as an earlier run left them
    EXPECT_EQ(LoadPageSettings(), "");                  // no file: the defaults, quietly
    EXPECT_EQ(CurrentColors(), PageColors{});

    const struct Case {
        const char* how;
        // The steps run in table order in one folder and build on each other: the folder made by
        // one row is removed by the next, and the read fault set there lasts until the "too large"
        // row clears it. Rows cannot be reordered or taken out without looking at their
        // neighbours.
        std::function<void()> prepare;
        std::string notice;
        PageColors colors;
        TPageStyle style = TPageStyle::Classic;
    } cases[] = {
        {"one colour",
         [] { WriteBytes(SettingsFile, "version=1\ncolor1=pink\ncolor2=red\nlink-color=red\n"); },
         "The settings file " + file +
             " holds \"pink\" for color1, which is not a palette colour, so color1 starts from its default, lime.",
         {clLime, clRed, clRed}},
        {"two colours",
         [] { WriteBytes(SettingsFile, "version=1\ncolor2=red\n"); },
         "The settings file " + file +
             " does not give color1 and link-color, so color1 and link-color start from their defaults, lime and "
             "black.",
         {clLime, clRed, clBlack}},
        {"a stray line",
         [] { WriteBytes(SettingsFile, "version=1\ncolor1=red\ncolor2=red\nlink-color=red\nx\n"); },
         "The settings file " + file + " has 1 line that cannot be read (line 5); the colours it gives are used.",
         {clRed, clRed, clRed}},
        {"a style",
         [] { WriteBytes(SettingsFile, "color1=red\ncolor2=red\nlink-color=red\npage-style=modern\n"); },
         "",
         {clRed, clRed, clRed},
         TPageStyle::Modern},
        {"not a style",
         [] { WriteBytes(SettingsFile, "color1=red\ncolor2=red\nlink-color=red\npage-style=\n"); },
         "The settings file " + file +
             " holds \"\" for page-style, which is not a page style (classic or modern), so page-style starts from "
             "its default, classic.",
         {clRed, clRed, clRed}},
        {"not a style, nor two colours",
         [] { WriteBytes(SettingsFile, "color1=red\npage-style=fancy\n"); },
         "The settings file " + file +
             " does not give color2 and link-color, and holds \"fancy\" for page-style, which is not a page style "
             "(classic or modern), so color2, link-color and page-style start from their defaults, aqua, black and "
             "classic.",
         {clRed, clAqua, clBlack}},
        {"a folder",
         [] { fs::remove(SettingsFile), fs::create_directory(SettingsFile); },
         "The settings file " + file + " could not be read (Cannot open " + SettingsFile +
             ": it is a folder, not a file), so the page colours start from their defaults (lime, aqua and black).",
         {}},
        {"a read error",
         [] {
             // The row before left a folder under this name, and a file cannot be written until it
             // is gone.
             fs::remove(SettingsFile);
             // The file is whole and gives red three times, so the defaults expected here can only
             // come from the failed read.
             WriteBytes(SettingsFile, FormatPageSettings({clRed, clRed, clRed}));
             // Set after the file is written and for reads alone; it has to outlast this step,
             // because the load that should meet it comes later in the loop.
             SetFileFaultHook([](FileOp op, const std::string&) { return op == FileOp::Read ? EIO : 0; });
         },
         "The settings file " + file + " could not be read (Cannot read " + SettingsFile +
             ": Input/output error), so the page colours start from their defaults (lime, aqua and black).",
         {}},
        {"too large",
         [] { SetFileFaultHook({}), WriteBytes(SettingsFile, std::string(70000, '#')); },
         "The settings file " + file +
             " could not be read (it holds more than the 65536 bytes a settings file can have), so the page "
             "colours start from their defaults (lime, aqua and black).",
         {}},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Teal is in no row's expected colours, so a colour that the load leaves untouched is
        // noticed. Modern does the same for the rows that expect classic, among them those whose
        // file cannot be read at all.
        Color1 = clTeal, Color2 = clTeal, LinkColor = clTeal, PageStyle = TPageStyle::Modern;
        EXPECT_EQ(LoadPageSettings(), c.notice) << c.how;
        EXPECT_EQ(CurrentColors(), c.colors) << c.how;
        EXPECT_EQ(PageStyle, c.style) << c.how;
    }
}

}  // namespace
}  // namespace linkfold::test
