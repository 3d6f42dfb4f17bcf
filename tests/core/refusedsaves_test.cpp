// A save that could not rename its new files into place is refused before
// its commit record exists: it names the file and leaves both old files, and
// no later command is locked out by a save stopped half way. The saves run
// as an ordinary user (nobody), in a child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <iostream>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/ownership.h"
#include "processes.h"
#include "recordbytes.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr uid_t Saver = 65534;  // nobody
constexpr uid_t Other = 65533;

// Sets or clears the append-only mark of path; false where it cannot be set.
bool MarkAppendOnly(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// What a save says when run by the saver, as an ordinary user.
std::string SaveAsTheSaver()
{
    return InChildProcess([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Saver) != 0 || ::setuid(Saver) != 0)
            return std::string("cannot become the saver");
        try {
            SaveCatalogue();
            return std::string("saved");
        } catch (const CatalogueError& error) {
            return std::string(error.what());
        }
    });
}

class RefusedSaves : public InTempDir {};

TEST_F(RefusedSaves, WhatWouldStopARenameIsFoundBeforeTheCommit)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to two users needs root";
    const std::string cats = CategoryBytes(1, "Old"), ents = EntryBytes(1, "a", "a.example");
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t entryOwner;
        const char* appendOnly;  // a file or folder marked append-only, or nullptr
        std::string said;
    } cases[] = {
        {"another user's file in a sticky folder", 01777, Other, nullptr,
         "Cannot replace entry.dat: it belongs to another user (" + UserName(Other) +
             "), in a folder others may write"},
        {"the saver's own files in a sticky folder", 01777, Saver, nullptr, "saved"},
        {"a folder the saver may not write", 0755, Saver, nullptr, "Cannot create category.dat: Permission denied"},
        {"a file marked append-only", 0777, Saver, EntryFile,
         "Cannot replace entry.dat: it is marked append-only or immutable"},
        {"a folder marked append-only", 0777, Saver, ".",
         "Cannot replace category.dat: its folder is marked append-only or immutable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& file : fs::directory_iterator(".")) fs::remove(file.path());
        WriteBytes(CategoryFile, cats);
        WriteBytes(EntryFile, ents);
        ASSERT_EQ(::chmod(CategoryFile, 0666), 0);
        ASSERT_EQ(::chmod(EntryFile, 0666), 0);
        ASSERT_EQ(::chown(CategoryFile, Saver, Saver), 0);
        ASSERT_EQ(::chown(EntryFile, c.entryOwner, c.entryOwner), 0);
        ASSERT_EQ(::chmod(".", c.folderMode), 0);
        if (c.appendOnly && !MarkAppendOnly(c.appendOnly, true)) {
            std::cout << "skipped (no append-only marks here): " << c.what << std::endl;
            continue;
        }
        ResetCatalogue();
        AddCategory(2, "New");
        const std::string said = SaveAsTheSaver();
        if (c.appendOnly) MarkAppendOnly(c.appendOnly, false);
        ASSERT_EQ(::chmod(".", 0700), 0);

        EXPECT_EQ(said, c.said);
        if (said == "saved") continue;
        EXPECT_EQ(ReadBytes(CategoryFile), cats);
        EXPECT_EQ(ReadBytes(EntryFile), ents);
        std::set<std::string> names;
        for (const auto& file : fs::directory_iterator(".")) names.insert(file.path().filename());
        EXPECT_EQ(names, (std::set<std::string>{CategoryFile, EntryFile}));
    }
}

}  // namespace
}  // namespace linkfold
