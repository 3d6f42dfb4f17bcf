// Real kills: a child process saves catalogue after catalogue of hundreds of
// links and is killed with SIGKILL at a random moment; the next load must
// give one whole catalogue, both files from the same save. The seed is
// printed; LINKFOLD_KILL_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr int Kills = 200;
constexpr int Categories = 6;
constexpr int Links = 300;

// Saves generation after generation until it is killed; says when it starts.
[[noreturn]] void SaveForever(int firstGeneration, int started)
{
    (void)!::write(started, "s", 1);
    for (int generation = firstGeneration;; ++generation) {
        ResetCatalogue();
        FillGeneration(generation, Categories, Links);
        SaveCatalogue();
    }
}

// The generation every name of the loaded catalogue carries; -1 when the
// names disagree or a count is off.
int LoadedGeneration()
{
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    if (CatCount != Categories || EntCount != Links) return -1;
    const int generation = (CatTable[1].ID - 1) / 100;
    ResetCatalogue();
    FillGeneration(generation, Categories, Links);
    const std::string expected = CatalogueText();
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    return CatalogueText() == expected ? generation : -1;
}

class KilledSaves : public InTempDir {};

TEST_F(KilledSaves, EveryKillLeavesOneWholeCatalogue)
{
    const char* replay = std::getenv("LINKFOLD_KILL_SEED");
    const unsigned seed = replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    std::cout << "LINKFOLD_KILL_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);

    ResetCatalogue();
    FillGeneration(1, Categories, Links);
    SaveCatalogue();

    int lastGeneration = 1;
    int changed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1) + ", seed " + std::to_string(seed));
        const int first = (kill + 2) * 1000;
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(first, started[1]);
        ::close(started[1]);
        char byte;
        ASSERT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const int generation = LoadedGeneration();
        ASSERT_NE(generation, -1) << "the files do not come from one save";
        // The old catalogue or one the child saved.
        EXPECT_TRUE(generation == lastGeneration || generation >= first) << generation;
        changed += generation != lastGeneration;
        lastGeneration = generation;
        for (const auto& file : fs::directory_iterator(".")) {
            const std::string name = file.path().filename();
            EXPECT_TRUE(name == CategoryFile || name == EntryFile || name == LockFile) << name;
        }
    }
    // The kills hit saves both before and after they were done.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, Kills);
}

} // namespace
} // namespace linkfold
