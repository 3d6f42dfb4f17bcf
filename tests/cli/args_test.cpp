/*
 * Checks the command line on two levels. The CliArguments tests call the parser directly and look
 * at the fields of the Invocation it returns, or at the colour a name gives. The CliTest tests go
 * through RunCli, which hands back the exit status and what went to the output and error streams.
 * Wrong input is judged on that second level, as status 2 with a message. The fixture's folder_
 * must still be empty there, since neither a refused command line nor a call for help may create a
 * file.
 */
#include <filesystem>

#include "args.h"
#include "clitest.h"
#include "commandoptions.h"

namespace linkfold {
namespace {

using namespace test;

TEST(CliArguments, ParseCommandsOptionsAndFilesInAnyOrder)
{
    // Options may stand before the command, a value follows after "=" or as the next argument, and
    // colour names match in any case: RED, navy and White are all read.
    const cli::Invocation build =
        cli::ParseArguments({"--color1=RED", "build", "--dir", "data", "--color2", "navy", "--link-color=White"});
    EXPECT_EQ(build.command, cli::Command::Build);
    EXPECT_EQ(build.dir, "data");
    EXPECT_EQ(build.color1, clRed);
    EXPECT_EQ(build.color2, clNavy);
    EXPECT_EQ(build.linkColor, clWhite);

    // After "--" a word that starts with dashes is a file name, so this one is not refused as an
    // unknown option.
    const cli::Invocation import = cli::ParseArguments({"import-bookmarks", "--", "--odd name.html"});
    EXPECT_EQ(import.command, cli::Command::ImportBookmarks);
    EXPECT_EQ(import.file, "--odd name.html");

    EXPECT_TRUE(cli::ParseArguments({"list", "--json"}).json);
    EXPECT_TRUE(cli::ParseArguments({"--json", "list"}).json);
    EXPECT_FALSE(cli::ParseArguments({"build"}).color1.has_value());
    // The last of an option given twice counts.
    EXPECT_EQ(cli::ParseArguments({"--dir", "a", "list", "--dir=b"}).dir, "b");

    const cli::Invocation toOutput = cli::ParseArguments({"export-bookmarks", "-"});
    EXPECT_EQ(toOutput.command, cli::Command::ExportBookmarks);
    EXPECT_EQ(toOutput.file, "-");
    // A file that bears a command's name is a file.
    EXPECT_EQ(cli::ParseArguments({"import-bookmarks", "build"}).file, "build");
}

TEST(CliArguments, HelpAndVersionWinWhereverTheyStand)
{
    struct Case {
        std::vector<std::string> args;
        cli::Command command;
    };
    // Help also wins over a value that would be refused: "pink" is not in the palette, yet the
    // line with "-h" gives Help.
    const Case cases[] = {
        {{"--help"}, cli::Command::Help},
        {{"build", "-h", "--color1", "pink"}, cli::Command::Help},
        {{"help", "build"}, cli::Command::Help},
        {{"--version"}, cli::Command::Version},
        {{"list", "--version"}, cli::Command::Version},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ParseArguments(c.args).command, c.command) << c.args.front();
}

TEST(CliArguments, AWordThatLooksLikeAnOptionIsAValueWhereOneIsAwaited)
{
    struct Case {
        std::vector<std::string> args;
        std::string dir, file;
    };
    // An option that awaits a value takes the next word whatever it looks like. In "--dir --json
    // list" the folder is "--json" and json stays false; in "list --dir --" the "--" is the folder
    // and does not end the options.
    const Case cases[] = {
        {{"--dir", "--category=", "build"}, "--category=", ""},
        {{"--dir", "--json", "list"}, "--json", ""},
        {{"list", "--dir", "--"}, "--", ""},
        {{"import-bookmarks", "--", "--dir="}, "", "--dir="},
        {{"--dir", "--dir=", "export-bookmarks", "--", "--json="}, "--dir=", "--json="},
    };
    for (const Case& c : cases) {
        const cli::Invocation parsed = cli::ParseArguments(c.args);
        EXPECT_EQ(parsed.dir, c.dir) << c.args.back();
        EXPECT_EQ(parsed.file, c.file) << c.args.back();
        EXPECT_FALSE(parsed.json);
    }
}

TEST(CliArguments, EveryPaletteNameIsAColour)
{
    // Walks the Palette table itself, so a colour added there is covered without a change here.
    for (const PaletteColor& color : Palette) EXPECT_EQ(cli::PaletteColorNamed(color.Name), color.Value);
    EXPECT_FALSE(cli::PaletteColorNamed("pink").has_value());
}

TEST_F(CliTest, WrongCommandLinesExitWithStatusTwoAndWriteNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is searched for within the error output, so a case may give only part of it;
    // the palette one stops after two names. An empty value is refused in both spellings, "--dir="
    // and "--link-color" followed by an empty argument.
    const Case cases[] = {
        {{}, "No command given"},
        {{"rebuild"}, "Unknown command \"rebuild\""},
        {{"build", "--colour1", "red"}, "Unknown option --colour1"},
        {{"--colour1=red", "build"}, "Unknown option --colour1. Try linkfold-cli --help."},
        {{"-x", "list"}, "Unknown option -x"},
        {{"build", "--color1", "pink"}, "Unknown colour \"pink\" for --color1; the palette is: black, maroon,"},
        {{"build", "--color2"}, "--color2 needs a value."},
        {{"--dir", "data", "check", "--timeout"}, "--timeout needs a value."},
        {{"build", "--dir="}, "--dir needs a value that is not empty"},
        {{"--dir=", "build"}, "--dir needs a value that is not empty"},
        {{"build", "--link-color", ""}, "--link-color needs a value that is not empty"},
        {{"list", "--color1", "red"}, "--color1 belongs to the command build only"},
        {{"build", "--json"}, "--json belongs to the commands list and check only"},
        {{"list", "--json=yes"}, "--json takes no value"},
        {{"list", "--json="}, "--json takes no value"},
        {{"check", "--include"}, "--include needs a value."},
        // Where the parser goes on reading options after "--".
        {{"--", "build", "--color2"}, "--color2 needs a value."},
        {{"--", "list", "--json=yes"}, "--json takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"check", "--upgrade=no"}, "--upgrade takes no value"},
        {{"import-bookmarks"}, "import-bookmarks needs the name of a bookmarks file"},
        {{"export-bookmarks", "a.html", "b.html"}, "export-bookmarks takes one file, not 2"},
        {{"build", "menu.htm"}, "build takes no file, but \"menu.htm\" was given"},
        {{"list", "build"}, "list takes no file, but \"build\" was given"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, 2) << c.message;
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
    }
    // One check after the loop is enough, because a file written by any of the cases would still
    // be lying here.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(CliTest, HelpDescribesEveryCommandWhereverItIsAsked)
{
    // In the last of these the file that import-bookmarks needs is missing, yet help is printed on
    // the output stream with status 0 and no complaint.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"import-bookmarks", "--help"}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        for (const char* word :
             {"build", "--color1", "--color2", "--link-color", "list", "--json", "import-bookmarks FILE",
              "export-bookmarks FILE", "With FILE \"-\"", "standard output", "--dir FOLDER", "--version"})
            EXPECT_NE(result.Out.find(word), std::string::npos) << word;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace linkfold
