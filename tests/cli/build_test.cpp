/*
 * Checks the build command, and how the commands that read the catalogue behave when its files are
 * missing, cut short or unreadable. Most tests write data files into the working folder, run a
 * command through RunCli and compare the status, the output streams and the files left behind. The
 * page expected of build is not stored here: WindowPage makes it from the same data files by
 * calling the load, sort and build steps directly. Those steps use global tables, colours and
 * PageStyle, which have to be reset before the command runs, or it could pass on what was left in
 * memory.
 */
#include <filesystem>
#include <sys/stat.h>

#include "catalogue/datafiles.h"
#include "catalogue/ordering.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "menupage/menupage.h"
#include "settings/pagesettings.h"

namespace linkfold {
namespace {

using namespace test;

// Data files in an order the window never saves: categories unsorted, links
// of different categories interleaved, one category without links, one name
// with a byte above 127 and markup characters.
void WriteUnsortedCatalogue()
{
    // File order, id order and list order all differ here, so a page that follows the wrong one
    // cannot match by chance.
    WriteBytes(CategoryFile, CategoryBytes(7, "Zeta") + CategoryBytes(3, "beta") + CategoryBytes(9, "Empty") +
                                 CategoryBytes(5, "Alpha \xE9t\xE9"));
    std::string entries;
    // Category 3 gets seven links and category 5 the four with odd n, mixed in the file. Seven are
    // enough for the page to carry both labels the test looks for, "beta" and "beta. . .".
    for (int n = 1; n <= 7; ++n) {
        entries += EntryBytes(3, Numbered("b", n), Numbered("b.example/", n));
        if (n % 2) entries += EntryBytes(5, Numbered("a & <", n) + ">", "a.example/?x=1&y=\"2\"");
    }
    entries += EntryBytes(7, "z1", "z.example");
    WriteBytes(EntryFile, entries);
}

// What the window's "Build Menu" writes after its start-up load.
std::string WindowPage(TColor color1, TColor color2, TColor linkColor, bool* notice,
                       TPageStyle style = TPageStyle::Classic)
{
    // Starts from empty tables, so that nothing of an earlier case gets into the expected page.
    ResetCatalogue();
    LoadCategories({});
    SortCategories();
    LoadEntries();
    Color1 = color1;
    Color2 = color2;
    LinkColor = linkColor;
    PageStyle = style;
    *notice = BuildMenuPage();
    // The page is taken into memory and its file removed, and the globals go back to their
    // defaults. A menu page found after the next RunCli can then only be the command's own.
    std::string page = ReadBytes(MenuFile);
    std::filesystem::remove(MenuFile);
    ResetCatalogue();
    SetColorDefaults();
    PageStyle = TPageStyle::Classic;
    return page;
}

TEST_F(CliTest, BuildWritesTheWindowsPageByteForByte)
{
    WriteUnsortedCatalogue();
    struct Case {
        std::vector<std::string> options;
        TColor color1, color2, linkColor;
        TPageStyle style = TPageStyle::Classic;
    };
    // Without colour options the page has lime, aqua and black, in either style. The values
    // "WHITE" and "Modern" show that case does not matter, and teal twice that both cell colours
    // may be equal.
    const Case cases[] = {
        {{"--style", "modern"}, clLime, clAqua, clBlack, TPageStyle::Modern},
        {{"--color1", "red", "--color2=navy", "--link-color", "WHITE", "--style=Modern"},
         clRed,
         clNavy,
         clWhite,
         TPageStyle::Modern},
        {{}, clLime, clAqua, clBlack},
        {{"--color1", "red", "--color2=navy", "--link-color", "WHITE"}, clRed, clNavy, clWhite},
        {{"--color1", "teal", "--color2", "teal", "--style", "classic"}, clTeal, clTeal, clBlack},
    };
    for (const Case& c : cases) {
        bool windowNotice = false;
        // The expected page has to be made before the command runs: WindowPage writes and then
        // removes the same file, and would take the command's page away with it.
        const std::string expected = WindowPage(c.color1, c.color2, c.linkColor, &windowNotice, c.style);
        std::vector<std::string> args{"build"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult result = RunCli(args);
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(ReadBytes(MenuFile), expected);
        // The category "Empty" has no links, so the window's build reports its notice, and the
        // command must print the same text ahead of the "Wrote" line.
        EXPECT_TRUE(windowNotice);
        EXPECT_EQ(result.Err, std::string(EmptyCategoryNotice) + "\nWrote " + (folder_ / MenuFile).string() + ".\n");
        EXPECT_EQ(result.Out, "");
    }
    // The page lists the categories in list order, whatever the file's order.
    const std::string page = ReadBytes(MenuFile);
    // This is the page of the last case, a classic one. Sorting by byte value would put "beta"
    // after "Zeta", since lower-case letters follow the capitals, so the second check also shows
    // that case is ignored.
    EXPECT_LT(page.find(">Alpha \xE9t\xE9<"), page.find(">beta. . .<"));
    EXPECT_LT(page.find(">beta<"), page.find(">Zeta<"));
}

// The style chosen in the window's options serves build; --style chooses for
// one build and leaves the choice as it was; a style the file does not name
// readably is reported and built as the classic page.
TEST_F(CliTest, BuildFollowsThePageStyleKeptWithTheCatalogue)
{
    AddCategory(1, "News");
    AddEntry(1, "N1", "news.example");
    SaveCatalogue();
    // The tables are emptied once they are on disk, so the command has to load the catalogue from
    // the files.
    ResetCatalogue();
    // The first line tells the styles apart. With position 0, rfind compares only the start of the
    // page, and the line endings count too: LF for the modern page, CRLF for the classic one.
    const auto isModern = [] { return ReadBytes(MenuFile).rfind("<!DOCTYPE html>\n", 0) == 0; };
    const auto isClassic = [] { return ReadBytes(MenuFile).rfind("<HTML>\r\n", 0) == 0; };
    const std::string wrote = "Wrote " + (folder_ / MenuFile).string() + ".\n";

    const std::string modern = FormatPageSettings({}, TPageStyle::Modern);
    WriteBytes(SettingsFile, modern);
    CliResult result = RunCli({"build"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, wrote);
    EXPECT_TRUE(isModern());

    result = RunCli({"build", "--style", "classic"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(isClassic());
    // The style given for one build must leave the settings file byte for byte as it was, and the
    // global PageStyle stands at classic again although the file asks for modern.
    EXPECT_EQ(ReadBytes(SettingsFile), modern);
    EXPECT_EQ(PageStyle, TPageStyle::Classic);

    // The version and the colours are readable, so page-style alone draws a warning, and the build
    // still ends with status 0.
    WriteBytes(SettingsFile, "[Linkfold]\nversion=1\ncolor1=lime\ncolor2=aqua\nlink-color=black\npage-style=fancy\n");
    result = RunCli({"build"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(isClassic());
    EXPECT_EQ(result.Err, "Warning: The settings file " + folder_.string() + "/" + SettingsFile +
                              " holds \"fancy\" for page-style, which is not a page style (classic or modern), so "
                              "page-style starts from its default, classic.\n" +
                              wrote);

    // The same word on the command line is an error and not a warning: a bad value in the file
    // falls back to the default, a bad value typed for this build is refused.
    result = RunCli({"build", "--style", "fancy"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("--style needs classic or modern, not \"fancy\"."), std::string::npos) << result.Err;
}

TEST_F(CliTest, BuildWithoutEmptyCategoriesSaysOnlyThatItWroteThePage)
{
    AddCategory(1, "News");
    AddEntry(1, "N1", "news.example");
    SaveCatalogue();
    ResetCatalogue();
    const CliResult result = RunCli({"build"});
    EXPECT_EQ(result.Status, 0);
    // Comparing the whole error stream shows that the notice about empty categories is absent.
    EXPECT_EQ(result.Err, "Wrote " + (folder_ / MenuFile).string() + ".\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(ReadBytes(MenuFile).find("<A HREF=\"http://news.example\">N1</A>"), std::string::npos);
}

TEST_F(CliTest, BuildWorksInTheFolderGivenAndComesBack)
{
    std::filesystem::create_directory("data");
    WriteBytes("data/" + std::string(CategoryFile), CategoryBytes(1, "Far"));
    WriteBytes("data/" + std::string(EntryFile), EntryBytes(1, "F1", "far.example"));
    const CliResult result = RunCli({"--dir", "data", "build"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The relative names further down, such as "data/menu.htm", rely on the command having
    // restored the working folder.
    EXPECT_EQ(std::filesystem::current_path(), folder_);
    EXPECT_FALSE(std::filesystem::exists(MenuFile));
    EXPECT_NE(ReadBytes("data/menu.htm").find(">Far<"), std::string::npos);

    const CliResult missing = RunCli({"--dir", "nowhere", "build"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("Cannot use the folder nowhere: No such file or directory"), std::string::npos);

    // A page that cannot be written names the data folder, not the folder
    // the command was given in.
    std::filesystem::remove("data/menu.htm");
    // A folder that bears the page's name makes the write fail whatever rights the user running
    // the tests has.
    std::filesystem::create_directory("data/menu.htm");
    const CliResult refused = RunCli({"--dir", "data", "build"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err,
              "linkfold-cli: Cannot replace menu.htm: it is not a regular file" + DataFolderNote("data") + "\n");
    EXPECT_EQ(refused.Out, "");
}

// A folder without either data file is no catalogue: build writes nothing
// there and names the folder, wherever it was told to work. A catalogue of
// one data file is built as usual.
TEST_F(CliTest, BuildRefusesAFolderWithoutACatalogue)
{
    std::filesystem::create_directory("empty");
    WriteBytes("empty/notes.txt", "mine");
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path folder;
    };
    // The folder is given once as a relative and once as an absolute path; the message must name
    // the absolute one both times.
    const Case cases[] = {
        {{"--dir", "empty", "build"}, folder_ / "empty"},
        {{"--dir", (folder_ / "empty").string(), "build", "--color1", "red"}, folder_ / "empty"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, "linkfold-cli: " + c.folder.string() +
                                  " holds no catalogue (neither category.dat nor entry.dat). Nothing was written.\n");
        EXPECT_EQ(result.Out, "");
        // Lists everything in the folder, so a temporary file left by a build that was broken off
        // would show as well as a page.
        std::vector<std::filesystem::path> left;
        for (const auto& item : std::filesystem::directory_iterator(c.folder)) left.push_back(item.path().filename());
        EXPECT_EQ(left, std::vector<std::filesystem::path>{"notes.txt"});
    }

    // From here category.dat exists and entry.dat does not, which is enough for a catalogue. Its
    // one category has no links, hence the notice.
    WriteBytes("empty/" + std::string(CategoryFile), CategoryBytes(1, "Only"));
    const CliResult built = RunCli({"--dir", "empty", "build"});
    EXPECT_EQ(built.Status, 0) << built.Err;
    EXPECT_EQ(built.Err,
              std::string(EmptyCategoryNotice) + "\nWrote " + (folder_ / "empty" / MenuFile).string() + ".\n");
    EXPECT_TRUE(std::filesystem::exists("empty/" + std::string(MenuFile)));
}

TEST_F(CliTest, ReadingCommandsWarnAboutACatalogueNotReadWholeAndGoOn)
{
    struct Case {
        std::string categories;  // the bytes of category.dat
        const char* shortfall;   // what the warning says was not read
        int listed;              // categories that list prints
    };
    std::string tooMany;
    // One record more than the table holds, each of them well formed. Numbering from 101 gives the
    // names a common start, "C1", by which the listed categories are counted below.
    for (int id = 1; id <= MaxCats + 1; ++id) tooMany += CategoryBytes(id, Numbered("C", 100 + id));
    // In the second case 20 stray bytes follow a whole record: the tail is reported as incomplete,
    // and the record before it is still listed.
    const Case cases[] = {
        {tooMany, "category.dat holds 1 record that did not fit", MaxCats},
        {CategoryBytes(1, "C101") + std::string(20, 'x'), "category.dat ends in an incomplete record", 1},
    };
    for (const Case& c : cases) {
        WriteBytes(CategoryFile, c.categories);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"build"}, {"list"}, {"export-bookmarks", "out.html"}}) {
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.Status, 0) << args.front();
            EXPECT_NE(result.Err.find("Warning: the catalogue in " + std::filesystem::current_path().string() +
                                      " was not read whole (" + c.shortfall + "); working with what was read."),
                      std::string::npos)
                << result.Err;
        }
        EXPECT_EQ(LinesWith(RunCli({"list"}).Out, "C1"), c.listed);
        // The file must keep even what was not read. A reading command that saved the catalogue
        // would drop the record that did not fit.
        EXPECT_EQ(ReadBytes(CategoryFile), c.categories);
    }
}

TEST_F(CliTest, ADataFileThatCannotBeReadAtAllFailsEveryCommand)
{
    struct Case {
        const char* file;  // made into something no file can be read from
        bool fifo;         // a FIFO (category.dat), or else a symbolic link to nowhere (entry.dat)
        const char* error;
    };
    const Case cases[] = {
        {CategoryFile, true, "linkfold-cli: Cannot open category.dat: it is not a regular file"},
        {EntryFile, false,
         "linkfold-cli: Cannot open entry.dat: it is a symbolic link to a file that does "
         "not exist"},
    };
    // The bookmarks file is a good one, so import-bookmarks can fail only because of the
    // catalogue.
    WriteBytes("b.html", BookmarksAround(Link("http://a.example", "A")));
    for (const Case& c : cases) {
        // Both data files are made afresh, because the case before left something other than a
        // regular file in the place of one. Opening a FIFO for writing would wait for a reader.
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        WriteBytes(CategoryFile, CategoryBytes(1, "Whole"));
        WriteBytes(EntryFile, EntryBytes(1, "W", "w.example"));
        std::filesystem::remove(c.file);
        // An ordinary open of a FIFO for reading waits until someone writes to it, so the command
        // must recognise what it is without waiting, or the test would hang.
        if (c.fifo)
            ASSERT_EQ(::mkfifo(c.file, 0644), 0);
        else
            std::filesystem::create_symlink("gone.dat", c.file);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"build"},
                                                     {"list"},
                                                     {"export-bookmarks", "out.html"},
                                                     {"import-bookmarks", "b.html"}}) {
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.Status, 2) << args.front();
            EXPECT_EQ(result.Err, c.error + DataFolderNote() + "\n") << args.front();
            EXPECT_EQ(result.Out, "") << args.front();
        }
        EXPECT_FALSE(std::filesystem::exists(MenuFile));
        EXPECT_FALSE(std::filesystem::exists("out.html"));
        // Writing through the dangling link would create its target, so this shows that no
        // command, the import included, wrote to entry.dat.
        EXPECT_FALSE(std::filesystem::exists("gone.dat"));
        // The other file is left as it was.
        if (c.fifo)
            EXPECT_EQ(ReadBytes(EntryFile), EntryBytes(1, "W", "w.example"));
        else
            EXPECT_EQ(ReadBytes(CategoryFile), CategoryBytes(1, "Whole"));
    }
}

}  // namespace
}  // namespace linkfold
