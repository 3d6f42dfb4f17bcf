#include <filesystem>

#include "args.h"
#include "clitest.h"

namespace linkfold {
namespace {

using namespace test;

TEST(CliArguments, ParseCommandsOptionsAndFilesInAnyOrder)
{
    const cli::Invocation build = cli::ParseArguments(
        {"--color1=RED", "build", "--dir", "data", "--color2", "navy", "--link-color=White"});
    EXPECT_EQ(build.command, cli::Command::Build);
    EXPECT_EQ(build.dir, "data");
    EXPECT_EQ(build.color1, clRed);
    EXPECT_EQ(build.color2, clNavy);
    EXPECT_EQ(build.linkColor, clWhite);

    const cli::Invocation import = cli::ParseArguments({"import-bookmarks", "--", "--odd name.html"});
    EXPECT_EQ(import.command, cli::Command::ImportBookmarks);
    EXPECT_EQ(import.file, "--odd name.html");

    EXPECT_TRUE(cli::ParseArguments({"list", "--json"}).json);
    EXPECT_FALSE(cli::ParseArguments({"build"}).color1.has_value());
}

TEST(CliArguments, EveryPaletteNameIsAColour)
{
    for (const PaletteColor& color : Palette) EXPECT_EQ(cli::PaletteColorNamed(color.Name), color.Value);
    EXPECT_FALSE(cli::PaletteColorNamed("pink").has_value());
}

TEST_F(CliTest, WrongCommandLinesExitWithStatusTwoAndWriteNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "No command given"},
        {{"rebuild"}, "Unknown command \"rebuild\""},
        {{"build", "--colour1", "red"}, "Unknown option --colour1"},
        {{"build", "--color1", "pink"}, "Unknown colour \"pink\" for --color1; the palette is: black, maroon,"},
        {{"build", "--color2"}, "--color2 needs a value"},
        {{"build", "--dir="}, "--dir needs a value that is not empty"},
        {{"list", "--color1", "red"}, "--color1 belongs to the command build only"},
        {{"build", "--json"}, "--json belongs to the command list only"},
        {{"list", "--json=yes"}, "--json takes no value"},
        {{"import-bookmarks"}, "import-bookmarks needs the name of a bookmarks file"},
        {{"export-bookmarks", "a.html", "b.html"}, "export-bookmarks takes one file, not 2"},
        {{"build", "menu.htm"}, "build takes no file, but \"menu.htm\" was given"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, 2) << c.message;
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(CliTest, HelpDescribesEveryCommandWhereverItIsAsked)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"import-bookmarks", "--help"}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        for (const char* word : {"build", "--color1", "--color2", "--link-color", "list", "--json",
                                 "import-bookmarks FILE", "export-bookmarks FILE", "--dir FOLDER"})
            EXPECT_NE(result.Out.find(word), std::string::npos) << word;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

} // namespace
} // namespace linkfold
