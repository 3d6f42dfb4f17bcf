// The data folder opened one name at a time: links followed as the kernel
// would follow them, and the folder held by its descriptor afterwards.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/datafolderopen.h"
#include "catalogue/safewrite.h"
#include "core/testsupport.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

using DataFolderOpen = InTempDir;

// The folder a held descriptor stands for, entered and named.
fs::path WhereItLeads(const HeldFolder& folder)
{
    // Enter changes the working folder of the whole process. It has to be put back, since the
    // tests go on using relative paths.
    const fs::path start = fs::current_path();
    EXPECT_EQ(folder.Enter(), 0);
    // The system names the folder it is really in, with links resolved, so the result can be
    // compared with a plain path.
    const fs::path there = fs::current_path();
    fs::current_path(start);
    return there;
}

TEST_F(DataFolderOpen, LinksAndDotDotLeadWhereTheKernelWouldGo)
{
    const fs::path top = fs::current_path();
    fs::create_directories("deep/real");
    fs::create_directories("deep/sibling");
    // There is a "sibling" at the top and one in "deep", so a wrong turn at ".." reaches a real
    // folder and shows up as the wrong path instead of an error.
    fs::create_directories("sibling");
    WriteBytes("file", "x");
    fs::create_symlink("deep/real", "up");
    fs::create_symlink(top / "deep" / "real", "absolute");
    // "chain" leads through "up" to deep/real, so "chain/../sibling" is deep/sibling. Folding the
    // text "chain/.." away first would give the top one.
    fs::create_symlink("up", "chain");
    fs::create_symlink("loop", "loop");
    fs::create_symlink("nowhere", "dangling");
    const struct {
        const char* path;
        const char* reached;  // under the test's folder; empty when none
        int error;
        // Not the same as ENOENT: "file/below" fails with ENOTDIR and still counts as missing,
        // while "file" itself, with the same error, does not.
        bool missing;
        const char* why;
    } cases[] = {
        {"deep/real", "deep/real", 0, false, ""},
        {"./deep//real/", "deep/real", 0, false, ""},
        {"up", "deep/real", 0, false, ""},
        {"absolute", "deep/real", 0, false, ""},
        {"chain/../sibling", "deep/sibling", 0, false, ""},
        {"deep/real/../../sibling", "sibling", 0, false, ""},
        {"missing", "", ENOENT, true, "No such file or directory"},
        {"dangling", "", ENOENT, true, "No such file or directory"},
        {"file", "", ENOTDIR, false, "it is a file, not a folder"},
        {"file/below", "", ENOTDIR, true, "Not a directory"},
        {"loop", "", ELOOP, false, "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FolderOpening opening = OpenDataFolder(c.path);
        EXPECT_EQ(opening.Error, c.error);
        EXPECT_EQ(opening.Missing, c.missing);
        EXPECT_EQ(opening.Why, c.why);
        // A folder is expected exactly when the case names one to be reached.
        ASSERT_EQ(opening.Folder.has_value(), *c.reached != '\0');
        if (opening.Folder) {
            EXPECT_EQ(WhereItLeads(*opening.Folder), top / c.reached);
        }
    }
    // The root has no names to walk through, so the starting point itself must be returned.
    const FolderOpening root = OpenDataFolder("/");
    ASSERT_TRUE(root.Folder);
    EXPECT_EQ(WhereItLeads(*root.Folder), "/");
}

TEST_F(DataFolderOpen, MissingFoldersAreMadeWhereTheLinksLead)
{
    fs::create_directory("real");
    fs::create_symlink("real", "link");
    // Two levels are missing, and both are made below "real", where the link leads. The second
    // argument asks for this; without it, as further down, a missing folder stays missing.
    const FolderOpening opening = OpenDataFolder("link/new/and deeper", true);
    ASSERT_TRUE(opening.Folder) << opening.Why;
    EXPECT_EQ(WhereItLeads(*opening.Folder), folder_ / "real/new/and deeper");
    EXPECT_TRUE(fs::is_empty("real/new/and deeper"));
    EXPECT_FALSE(OpenDataFolder("link/other").Folder);
    EXPECT_FALSE(fs::exists("real/other"));
}

TEST_F(DataFolderOpen, TheFolderEnteredStaysTheOneWorkedInWhateverItsPathBecomes)
{
    fs::create_directory("first");
    fs::create_directory("second");
    fs::create_symlink("first", "data");
    const FolderOpening opening = OpenDataFolder("data");
    ASSERT_TRUE(opening.Folder);
    // The test's own folder is held the same way, so the way back does not depend on a path
    // either.
    const std::optional<HeldFolder> start = HoldWorkingFolder();
    ASSERT_TRUE(start);

    // The link now leads elsewhere, and the folder it led to has a new name.
    fs::remove("data");
    fs::create_symlink("second", "data");
    fs::rename("first", "renamed");
    // Entering goes by the descriptor, so it reaches the folder once called "first"; the path
    // "data" would now give "second".
    ASSERT_EQ(opening.Folder->Enter(), 0);
    WriteFileWhole(MenuFile, "page");
    // Back before the checks, because their relative paths start from the test's folder.
    ASSERT_EQ(start->Enter(), 0);

    EXPECT_EQ(fs::current_path(), folder_);
    EXPECT_EQ(ReadBytes("renamed/" + std::string(MenuFile)), "page");
    EXPECT_TRUE(fs::is_empty("second"));
}

}  // namespace
}  // namespace linkfold::test
