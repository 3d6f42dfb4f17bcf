// The commit record of a save: its text, read back only when complete, and
// acted on only when every file it names is a save of this catalogue's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/commitrecord.h"
#include "catalogue/datafolder.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

using namespace std::string_literals;

TEST(CommitRecord, TheTextNamesEachReplacementAndReadsBackWhole)
{
    const std::vector<Replacement> saved = {
        {"category.dat.linkfold-12.new", "category.dat"},
        {"/home/u/links/entry.dat.linkfold-12.new", "/home/u/links/entry.dat"},
    };
    const std::string text = CommitRecordText(saved);
    EXPECT_EQ(text, "LINKFOLD COMMIT 1\n"
                    "category.dat.linkfold-12.new\0category.dat\0"
                    "/home/u/links/entry.dat.linkfold-12.new\0/home/u/links/entry.dat\0"
                    "END\n"s);
    EXPECT_EQ(ParseCommitRecord(text), saved);
    EXPECT_EQ(ParseCommitRecord(CommitRecordText({})), std::vector<Replacement>{});

    // A record that a crash cut short, at any length, was never completed.
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_EQ(ParseCommitRecord(text.substr(0, length)), std::nullopt) << length;
}

TEST(CommitRecord, AnythingButACompleteRecordIsNone)
{
    const std::string records[] = {
        "LINKFOLD COMMIT 2\na\0b\0END\n"s,  // another format
        "linkfold commit 1\na\0b\0END\n"s,   "xLINKFOLD COMMIT 1\na\0b\0END\n"s,
        "LINKFOLD COMMIT 1\na\0b\0END"s,  // no line end
        "LINKFOLD COMMIT 1\na\0b\0END\n\n"s,
        "LINKFOLD COMMIT 1\na\0bEND\n"s,  // a name without its end
        "LINKFOLD COMMIT 1\na\0END\n"s,   // a new file without the file it replaces
    };
    for (const std::string& record : records) EXPECT_EQ(ParseCommitRecord(record), std::nullopt) << record;
}

class CommitRecordInFolder : public InTempDir {};

// Each file by its bare name in the record's own folder, by its full path in
// another; read back as the paths they were.
TEST_F(CommitRecordInFolder, FilesAreNamedSoThatEveryFolderReadsTheRecordAlike)
{
    fs::create_directory("files");
    fs::create_symlink("files/category.dat", CategoryFile);
    const std::string folder = CommitFolder();
    ASSERT_TRUE(fs::equivalent(folder, "files")) << folder;
    const std::string here = fs::canonical(".").string();
    const std::vector<Replacement> paths = {
        {folder + "/category.dat.linkfold-7.new", folder + "/category.dat"},
        {"entry.dat.linkfold-7.new", "entry.dat"},
    };
    const std::string text = CommitText(paths, folder);
    EXPECT_EQ(ParseCommitRecord(text),
              (std::vector<Replacement>{{"category.dat.linkfold-7.new", "category.dat"},
                                        {here + "/entry.dat.linkfold-7.new", here + "/entry.dat"}}));
    EXPECT_EQ(ParseCommit(text, folder),
              (std::vector<Replacement>{paths[0], {here + "/entry.dat.linkfold-7.new", here + "/entry.dat"}}));
}

TEST_F(CommitRecordInFolder, ARecordNamingAnythingButASaveOfTheCatalogueIsRefused)
{
    fs::create_directory("sub");
    const struct {
        const char* from;
        const char* to;
        bool taken;
    } cases[] = {
        {"category.dat.linkfold-7.new", "category.dat", true},
        {"entryx.dat.linkfold-123456.new", "entryx.dat", true},
        {"notes.txt.linkfold-7.new", "notes.txt", false},            // not a file a save replaces
        {"category.dat.linkfold-x.new", "category.dat", false},      // no saving process
        {"category.dat.linkfold-7-1.tmp", "category.dat", false},    // a whole-file write's
        {"entry.dat.linkfold-7.new", "category.dat", false},         // another file's new file
        {"sub/category.dat.linkfold-7.new", "category.dat", false},  // from another folder
        {"/etc/passwd", "category.dat", false},
        {"sub/category.dat.linkfold-7.new", "sub/category.dat", false},  // another catalogue's
    };
    for (const auto& c : cases) {
        const std::string text = CommitRecordText({{c.from, c.to}});
        if (c.taken) {
            EXPECT_EQ(ParseCommit(text, "."), (std::vector<Replacement>{{c.from, c.to}})) << c.from;
            continue;
        }
        try {
            ParseCommit(text, ".");
            ADD_FAILURE() << c.from << " was taken";
        } catch (const CatalogueError& refused) {
            EXPECT_STREQ(refused.what(), "linkfold.commit names files that are not this folder's catalogue; it was "
                                         "left as it is. Remove it to open the catalogue.");
        }
    }
    // A record never completed names nothing to check.
    EXPECT_EQ(ParseCommit("LINKFOLD COMMIT 1\n/etc/passwd\0category.dat\0"s, "."), std::nullopt);
}

}  // namespace
}  // namespace linkfold
