// What goes to standard output and what to standard error: --version, the
// bookmarks file written to standard output, and the reports beside it.
#include <filesystem>
#include <regex>

#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/recordbytes.h"

namespace linkfold {
namespace {

using namespace test;

TEST_F(CliTest, VersionPrintsTheProgramsNameAndVersionOnly)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--dir", "nowhere", "--version"}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0);
        EXPECT_TRUE(std::regex_match(result.Out, std::regex("linkfold-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.Out;
        EXPECT_EQ(result.Err, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

class ExportToStandardOutput : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        std::filesystem::create_directory("data");
        // The incomplete record at the end gives a warning to report.
        WriteBytes("data/" + std::string(CategoryFile), CategoryBytes(1, "Tools") + CategoryBytes(2, "Odd\x81"));
        WriteBytes("data/" + std::string(EntryFile), EntryBytes(1, "T", "t.example") + EntryBytes(2, "O", "o.example") +
                                                         EntryBytes(1, "Bad\x9D", "b.example") + std::string(20, 'x'));
    }
};

TEST_F(ExportToStandardOutput, StandardOutputHoldsTheFileAloneAndTheReportsGoToStandardError)
{
    const CliResult toFile = RunCli({"--dir", "data", "export-bookmarks", "out.html"});
    ASSERT_EQ(toFile.Status, 0) << toFile.Err;
    const std::vector<std::string> files = FolderNames(".");

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--dir", "data", "export-bookmarks", "-"},
                                                 {"export-bookmarks", "--dir=data", "--", "-"}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, ReadBytes("out.html"));
        // What the export to a file says, the same words, on standard error.
        EXPECT_EQ(result.Err,
                  toFile.Err.substr(0, toFile.Err.rfind("Wrote")) + "Wrote 3 links in 2 folders to standard output.\n");
        EXPECT_EQ(FolderNames("."), files);  // no file "-", here or in the data folder
        EXPECT_FALSE(std::filesystem::exists("data/-"));
    }
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(
        LinesWith(toFile.Err, "Wrote 3 links in 2 folders to " + std::filesystem::absolute("out.html").string() + "."),
        1);
    EXPECT_EQ(LinesWith(toFile.Err, "Warning: the catalogue in "), 1) << toFile.Err;

    // A file of that name is reached as ./-.
    ASSERT_EQ(RunCli({"--dir", "data", "export-bookmarks", "./-"}).Status, 0);
    EXPECT_EQ(ReadBytes("-"), ReadBytes("out.html"));
}

TEST_F(ExportToStandardOutput, AStandardOutputThatFailsIsAnError)
{
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(cli::RunCli({"--dir", "data", "export-bookmarks", "-"}, out, err), 2);
    EXPECT_NE(err.str().find("linkfold-cli: Cannot write the bookmarks to standard output."), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("Wrote"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace linkfold
