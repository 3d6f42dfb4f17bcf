// What an ended process leaves is cleared by the next one that needs it
// gone, and nothing that a running process still needs: new files of a save
// by the next load or save of the catalogue, temporary files of a whole-file
// write by the next writer of that file. Each name carries its maker's pid.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/safewrite.h"
#include "processes.h"
#include "recordbytes.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

class Leftovers : public InTempDir {};

std::set<std::string> Names(const fs::path& folder = ".")
{
    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(folder)) names.insert(file.path().filename());
    return names;
}

std::string Pid(pid_t pid) { return std::to_string(pid); }

TEST_F(Leftovers, LoadsAndSavesRemoveOnlyWhatSavesOfEndedProcessesLeft)
{
    const std::string cats = CategoryBytes(1, "Kept");
    WriteBytes(CategoryFile, cats);
    WriteBytes(EntryFile, "");
    const Sleeper saving;
    const std::string ended = Pid(EndedProcessId());
    const std::set<std::string> running{
        "category.dat.linkfold-" + Pid(saving.Pid()) + ".new",
        "linkfold.commit.linkfold-" + Pid(saving.Pid()) + ".new",
    };
    for (const std::string& name : running) WriteBytes(name, "a save under way");
    for (const std::string& name :
         {"entry.dat.linkfold-" + ended + ".new", "linkfold.commit.linkfold-" + ended + ".new",
          "categoryx.dat.linkfold-" + ended + ".new"})
        WriteBytes(name, "left by a crash");
    const std::set<std::string> users{"category.dat.linkfold-12x.new", "entry.dat.linkfold-.new",
                                      "notes.linkfold-1.new"};
    for (const std::string& name : users) WriteBytes(name, "the user's own");

    std::set<std::string> expected{CategoryFile, EntryFile};
    expected.insert(running.begin(), running.end());
    expected.insert(users.begin(), users.end());
    EXPECT_FALSE(LoadCategories({}));
    EXPECT_FALSE(LoadEntries());
    EXPECT_EQ(CatCount, 1);
    EXPECT_EQ(Names(), expected);

    // A save clears the same, and leaves the running one's files too.
    WriteBytes("entry.dat.linkfold-" + ended + ".new", "left by a crash");
    AddCategory(2, "More");
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(CategoryFile), cats + CategoryBytes(2, "More"));
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : running) EXPECT_EQ(ReadBytes(name), "a save under way");
}

TEST_F(Leftovers, AWriterClearsTheTemporaryFilesOfEndedWritersOfItsFile)
{
    fs::create_directory("pages");
    fs::create_symlink("pages/start.htm", "menu.htm");
    const Sleeper writing;
    const std::string ended = Pid(EndedProcessId());
    const std::set<std::string> stale{"start.htm.linkfold-" + ended + "-3.tmp",
                                      "start.htm.linkfold-" + ended + "-12.tmp"};
    const std::set<std::string> kept{
        "start.htm.linkfold-" + Pid(writing.Pid()) + "-1.tmp",  // a write under way
        "Debug.txt.linkfold-" + ended + "-1.tmp",               // another file's, for its own writer
        "start.htm.linkfold-" + ended + ".new",                 // not a whole-file write's
        "start.htm.linkfold-" + ended + "-x.tmp",               // the user's own
    };
    for (const std::string& name : stale) WriteBytes("pages/" + name, "left by a crash");
    for (const std::string& name : kept) WriteBytes("pages/" + name, "not to be touched");

    WriteFileWhole("menu.htm", "the page");
    EXPECT_EQ(ReadBytes("pages/start.htm"), "the page");
    std::set<std::string> expected = kept;
    expected.insert("start.htm");
    EXPECT_EQ(Names("pages"), expected);
}

TEST_F(Leftovers, ATemporaryNameAlreadyTakenIsPassedOver)
{
    // The serial number of this write, seen while it writes: an ended process
    // that had this process's pid may have left the next ones.
    const std::string prefix = "menu.htm.linkfold-" + Pid(::getpid()) + "-";
    std::optional<unsigned long> serial;
    SetFileFaultHook([&](FileOp op, const std::string& name) {
        if (op == FileOp::Write && name == "menu.htm")
            for (const std::string& file : Names())
                if (file.rfind(prefix, 0) == 0) serial = std::stoul(file.substr(prefix.size()));
        return 0;
    });
    WriteFileWhole("menu.htm", "first");
    SetFileFaultHook({});
    ASSERT_TRUE(serial.has_value());

    for (unsigned long next = *serial + 1; next <= *serial + 3; ++next)
        WriteBytes(prefix + std::to_string(next) + ".tmp", "taken");
    WriteFileWhole("menu.htm", "second");
    EXPECT_EQ(ReadBytes("menu.htm"), "second");
    EXPECT_EQ(Names().size(), 4u);  // the page and the three names taken
}

}  // namespace
}  // namespace linkfold
