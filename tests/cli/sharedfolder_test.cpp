// Commands on a catalogue in a folder others may write (a shared sticky
// folder, like /tmp): a link another user placed at the file a command
// writes, or their file of that name, makes the command refuse with status
// 2, naming the file and its owner, and the file the link leads to is left
// as it was; so does a data folder given through another user's link.
// Giving files to another user needs root.
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/ownership.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "menupage/menupage.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

TEST_F(CliTest, AFilePlacedByAnotherUserInASharedFolderIsNeverWritten)
{
    if (::geteuid() != 0) GTEST_SKIP() << "placing files and links of another user needs root";
    const std::string others = "another user (" + UserName(Nobody) + "), in a folder others may write";
    ASSERT_EQ(::chmod(".", 01777), 0);
    ASSERT_EQ(::mkdir("private", 0700), 0);
    // The user's own file, a valid link file so that the import reads it through the link.
    const std::string victim = fs::absolute("private/precious.dat").string();
    const std::string precious = EntryBytes(1, "kept", "kept.example");
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    struct Case {
        std::vector<std::string> args;
        const char* name;  // where another user placed a link or a file
        bool link;
        std::string said;
    } cases[] = {
        {{"build"}, MenuFile, true, "Cannot write menu.htm: it is a symbolic link that belongs to " + others},
        {{"build"}, MenuFile, false, "Cannot replace menu.htm: it belongs to " + others},
        {{"export-bookmarks", "out.html"},
         "out.html",
         true,
         "Cannot write out.html: it is a symbolic link that belongs to " + others},
        {{"import-bookmarks", "new.html"},
         EntryFile,
         true,
         "Cannot write entry.dat: it is a symbolic link that belongs to " + others},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.link ? ", a link at " : ", a file at ") + c.name);
        WriteBytes(CategoryFile, CategoryBytes(1, "Old"));
        WriteBytes(EntryFile, EntryBytes(1, "O1", "old.example"));
        WriteBytes(victim, precious);
        fs::remove(c.name);
        if (c.link)
            ASSERT_EQ(::symlink(victim.c_str(), c.name), 0);
        else
            WriteBytes(c.name, precious);
        ASSERT_EQ(::lchown(c.name, Nobody, Nobody), 0);

        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Err.find("linkfold-cli: " + c.said), std::string::npos) << result.Err;
        EXPECT_EQ(ReadBytes(victim), precious);
        EXPECT_EQ(ReadBytes(c.name), precious);
        EXPECT_EQ(fs::is_symlink(c.name), c.link);
    }
    ::chmod(".", 0700);
}

TEST_F(CliTest, NoCommandWorksInAFolderThroughAnotherUsersLink)
{
    if (::geteuid() != 0) GTEST_SKIP() << "placing links of another user needs root";
    const std::string others =
        "a symbolic link that belongs to another user (" + UserName(Nobody) + "), in a folder others may write";
    ASSERT_EQ(::chmod(".", 01777), 0);
    ASSERT_EQ(::mkdir("private", 0700), 0);
    const std::string cats = CategoryBytes(1, "Kept");
    const std::string ents = EntryBytes(1, "K1", "kept.example");
    WriteBytes("private/" + std::string(CategoryFile), cats);
    WriteBytes("private/" + std::string(EntryFile), ents);
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    ASSERT_EQ(::symlink("private", "data"), 0);
    // What the commands may change: the files in "private", and the export.
    const auto state = [] {
        std::map<std::string, std::string> files;
        for (const auto& file : fs::directory_iterator("private"))
            files[file.path().filename()] = ReadBytes(file.path());
        if (fs::exists("out.html")) files["../out.html"] = ReadBytes("out.html");
        return files;
    };
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--dir", "data", "build"},
             {"--dir", "data", "import-bookmarks", "new.html"},
             {"--dir", "data", "export-bookmarks", "out.html"},
         }) {
        SCOPED_TRACE(args[2]);
        for (const auto& file : fs::directory_iterator("private")) fs::remove(file.path());
        fs::remove("out.html");
        WriteBytes("private/" + std::string(CategoryFile), cats);
        WriteBytes("private/" + std::string(EntryFile), ents);
        const auto before = state();

        ASSERT_EQ(::lchown("data", Nobody, Nobody), 0);
        const CliResult refused = RunCli(args);
        EXPECT_EQ(refused.Status, 2);
        EXPECT_EQ(refused.Err, "linkfold-cli: Cannot use the folder data: it is " + others + "\n");
        EXPECT_EQ(state(), before);

        // The user's own link leads there, and the command comes back.
        ASSERT_EQ(::lchown("data", ::geteuid(), ::geteuid()), 0);
        const CliResult done = RunCli(args);
        EXPECT_EQ(done.Status, 0) << done.Err;
        EXPECT_NE(state(), before);
        EXPECT_EQ(fs::current_path(), folder_);
    }
    ::chmod(".", 0700);
}

}  // namespace
}  // namespace linkfold
