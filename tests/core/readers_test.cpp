// Readers in another process than the saver, without the lock, as
// linkfold-cli's reading commands are: every load gives the files of one save
// (never the categories of one with the links of another) while a window-like
// process saves thousands of times, pauses between its two renames, and now
// and then fails to finish a committed save. Once in the saver's own folder,
// once in the folder its links lead to, where a load must not take away what
// the running save still needs: every save reported done is what the next
// load gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr int Categories = 4;
constexpr int Links = 24;
constexpr int Saves = 2000;
constexpr int FailingEvery = 40;  // every so many saves, the renames stop half way

// Exit statuses of the saving process.
constexpr int AllTrue = 0;
constexpr int ALoadDisagreed = 1;
constexpr int ASaveFailed = 2;
constexpr int AFailureWasNotReported = 3;

bool renamesFail = false;

// In the saving process: a short pause before "entry.dat" is renamed, so
// readers often meet a save between its renames; while renamesFail is set,
// renaming "entry.dat" fails, in the save and in its own attempt to finish.
int SaverSteps(FileOp op, const std::string& name)
{
    if (op != FileOp::Rename || name != EntryFile) return 0;
    if (renamesFail) return EIO;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 0;
}

// Saves generations first..last in folder under the catalogue's lock, held
// all along as the window holds it, and loads the catalogue after each save:
// ends with ALoadDisagreed when the load is not what the save reported done.
[[noreturn]] void SaveGenerations(const fs::path& folder, int first, int last, int started)
{
    fs::current_path(folder);
    const DataFolderLock lock = DataFolderLock::Acquire();
    SetFileFaultHook(SaverSteps);
    (void)!::write(started, "s", 1);
    for (int generation = first; generation <= last; ++generation) {
        renamesFail = generation % FailingEvery == 0;
        ResetCatalogue();
        FillGeneration(generation, Categories, Links);
        try {
            SaveCatalogue();
            if (renamesFail) ::_exit(AFailureWasNotReported);
        } catch (const CatalogueError&) {
            if (!renamesFail) ::_exit(ASaveFailed);
            // Committed, with one file renamed: readers meet it so for a while
            // before the load below finishes it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            renamesFail = false;
        }
        if (LoadedGeneration(Categories, Links) != generation) ::_exit(ALoadDisagreed);
    }
    ::_exit(AllTrue);
}

struct ReaderRun {
    const char* Name;
    bool ThroughLinks;  // the saver reaches the files through links from another folder
};

void PrintTo(const ReaderRun& run, std::ostream* out) { *out << run.Name; }

class Readers : public InMemoryTempDir, public ::testing::WithParamInterface<ReaderRun> {};

TEST_P(Readers, EveryReadGivesTheFilesOfOneSave)
{
    fs::create_directory("files");
    fs::path saverFolder = "files";
    if (GetParam().ThroughLinks) {
        fs::create_directory("links");
        fs::create_symlink("../files/category.dat", "links/category.dat");
        fs::create_symlink("../files/entry.dat", "links/entry.dat");
        saverFolder = "links";
    }
    saverFolder = fs::absolute(saverFolder);
    fs::current_path("files");
    ResetCatalogue();
    FillGeneration(1, Categories, Links);
    SaveCatalogue();

    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) SaveGenerations(saverFolder, 2, Saves + 1, started[1]);
    ::close(started[1]);
    char byte;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{saver};

    int reads = 0;
    int previous = 1;
    std::set<int> seen;
    int status = 0;
    for (bool ended = false; !ended;) {
        ended = ::waitpid(saver, &status, WNOHANG) == saver;
        if (ended) reaper.pid = -1;
        const int generation = LoadedGeneration(Categories, Links);
        ++reads;
        ASSERT_NE(generation, -1) << "read " << reads << " mixed two saves, after generation " << previous;
        ASSERT_GE(generation, previous) << "read " << reads << " went back to an older save";
        previous = generation;
        seen.insert(generation);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), AllTrue) << "1: a load after a save reported done disagreed with it; "
                                               "2: a save failed; 3: a save that could not finish said it did";
    EXPECT_EQ(previous, Saves + 1);
    // The reads met the saves under way, not only their end.
    EXPECT_GT(seen.size(), 2u) << reads << " reads";
    std::cout << reads << " reads met " << seen.size() << " of " << Saves << " saves" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Folders, Readers,
                         ::testing::Values(ReaderRun{"InTheSaversFolder", false},
                                           ReaderRun{"InTheFolderTheLinksLeadTo", true}),
                         [](const ::testing::TestParamInfo<ReaderRun>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace linkfold
