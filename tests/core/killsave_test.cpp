// Real kills: a child process saves catalogue after catalogue of hundreds of
// links and is killed with SIGKILL at a random moment; the next load must
// give one whole catalogue, both files from the same save. The moments are
// spread over about two saves' time, measured first and widened or narrowed
// while the outcomes come in, so kills meet saves both before and after
// their commit however long this disk takes to flush; once more on a disk
// slowed through the file layer. The seed is printed;
// LINKFOLD_KILL_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "catalogue/datafiles.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int Categories = 6;
constexpr int Links = 300;

struct KillRun {
    const char* Name;
    int Kills;
    int FlushMicroseconds;  // added to every flush; 0: the disk as it is
};

void PrintTo(const KillRun& run, std::ostream* out) { *out << run.Name; }

// Every flush of a file or a folder takes that much longer.
FileFaultHook SlowDisk(int flushMicroseconds)
{
    if (flushMicroseconds == 0) return {};
    return [flushMicroseconds](FileOp op, const std::string&) {
        if (op == FileOp::Flush || op == FileOp::SyncFolder)
            std::this_thread::sleep_for(microseconds(flushMicroseconds));
        return 0;
    };
}

// Saves generation after generation until it is killed; says when it starts.
[[noreturn]] void SaveForever(int firstGeneration, int started, int flushMicroseconds)
{
    SetFileFaultHook(SlowDisk(flushMicroseconds));
    (void)!::write(started, "s", 1);
    for (int generation = firstGeneration;; ++generation) {
        ResetCatalogue();
        FillGeneration(generation, Categories, Links);
        SaveCatalogue();
    }
}

// How long one save takes here: the middle one of five. Leaves generation 1
// in the files.
microseconds SaveDuration(int flushMicroseconds)
{
    SetFileFaultHook(SlowDisk(flushMicroseconds));
    std::vector<microseconds> times;
    for (int i = 0; i < 5; ++i) {
        ResetCatalogue();
        FillGeneration(1, Categories, Links);
        const Clock::time_point start = Clock::now();
        SaveCatalogue();
        times.push_back(std::chrono::duration_cast<microseconds>(Clock::now() - start));
    }
    SetFileFaultHook({});
    std::sort(times.begin(), times.end());
    return times[2];
}

class KilledSaves : public InTempDir, public ::testing::WithParamInterface<KillRun> {
protected:
    // The slowed disk is simulated in memory, so it is as slow as it is told.
    fs::path Base() const override
    {
        return GetParam().FlushMicroseconds > 0 ? MemoryFolder() : fs::temp_directory_path();
    }
};

TEST_P(KilledSaves, EveryKillLeavesOneWholeCatalogue)
{
    const KillRun& run = GetParam();
    const char* replay = std::getenv("LINKFOLD_KILL_SEED");
    const unsigned seed = replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    std::cout << "LINKFOLD_KILL_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);

    const microseconds save = SaveDuration(run.FlushMicroseconds);
    std::cout << "one save takes " << save.count() << " us here" << std::endl;
    long long window = std::max<long long>(2 * save.count(), 100);

    int lastGeneration = 1;
    int oldSeen = 0, newSeen = 0;
    int sameInARow = 0;
    bool lastChanged = false;
    // Every kill is checked; until both outcomes were met, a few more are made.
    for (int kill = 0; kill < run.Kills || ((oldSeen == 0 || newSeen == 0) && kill < 4 * run.Kills); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1) + ", seed " + std::to_string(seed));
        const int first = (kill + 2) * 1000;
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(first, started[1], run.FlushMicroseconds);
        ::close(started[1]);
        char byte;
        ASSERT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        std::this_thread::sleep_for(microseconds(std::uniform_int_distribution<long long>(0, window)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const int generation = LoadedGeneration(Categories, Links);
        ASSERT_NE(generation, -1) << "the files do not come from one save";
        // The old catalogue or one the child saved.
        EXPECT_TRUE(generation == lastGeneration || generation >= first) << generation;
        const bool changed = generation != lastGeneration;
        (changed ? newSeen : oldSeen) += 1;
        lastGeneration = generation;
        for (const auto& file : fs::directory_iterator(".")) {
            const std::string name = file.path().filename();
            EXPECT_TRUE(name == CategoryFile || name == EntryFile) << name;
        }

        // Moments that keep giving one outcome are spread wider or narrower,
        // so both keep coming however fast the disk is right now.
        sameInARow = changed == lastChanged ? sameInARow + 1 : 1;
        lastChanged = changed;
        if (sameInARow == 10) {
            window = changed ? std::max(window / 2, 100LL) : window * 2;
            sameInARow = 0;
        }
    }
    std::cout << oldSeen << " kills left the old catalogue, " << newSeen << " a new one" << std::endl;
    // The kills hit saves both before and after they were done.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(Disks, KilledSaves,
                         ::testing::Values(KillRun{"AsItIs", 200, 0}, KillRun{"FlushingIn8ms", 100, 8000}),
                         [](const ::testing::TestParamInfo<KillRun>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace linkfold
