// A reader whose files a save replaces while it reads them reads them again,
// pausing a little longer each time, and gives up after a bounded number of
// attempts; the pauses are counted here, never waited out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafolder.h"
#include "catalogue/onesaveread.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
using std::chrono::milliseconds;

class ReadAttemptsTest : public InTempDir {
protected:
    // A save's replacement of "category.dat": another file takes its name.
    static void ReplaceCategories(int generation)
    {
        WriteBytes("category.dat.next", std::to_string(generation));
        std::filesystem::rename("category.dat.next", CategoryFile);
    }
    // Reads both data files as one save left them while the first `replaced`
    // reads each meet a save; the pauses in between go to pauses_. Returns
    // how many reads it took.
    int ReadWhileReplaced(int replaced)
    {
        int reads = 0;
        return ReadAsOneSave(
            {CategoryFile, EntryFile},
            [&](FilesOfOneSave& files) {
                EXPECT_NE(files.Opened(0), nullptr);
                EXPECT_EQ(files.Opened(1), nullptr);  // there is none
                if (++reads <= replaced) ReplaceCategories(reads);
                return reads;
            },
            [&](milliseconds pause) { pauses_.push_back(pause); });
    }
    std::vector<milliseconds> pauses_;
};

TEST(ReadAttempts, ThePausesGrowToABoundAndGiveUpAfterSomeSeconds)
{
    const struct {
        int attempt;
        milliseconds pause;
    } cases[] = {{1, milliseconds(0)},   {2, milliseconds(2)},   {9, milliseconds(9)},
                 {10, milliseconds(10)}, {11, milliseconds(10)}, {ReadAttempts - 1, milliseconds(10)}};
    for (const auto& c : cases) EXPECT_EQ(PauseAfterAttempt(c.attempt), c.pause) << c.attempt;

    milliseconds all(0);
    for (int attempt = 1; attempt < ReadAttempts; ++attempt) all += PauseAfterAttempt(attempt);
    EXPECT_GE(all, milliseconds(1000));
    EXPECT_LE(all, milliseconds(5000));
}

TEST_F(ReadAttemptsTest, FilesThatStopChangingAreReadOnceTheyHave)
{
    for (const int replaced : {0, 1, 2, 12, ReadAttempts - 1}) {
        SCOPED_TRACE(replaced);
        ReplaceCategories(0);
        pauses_.clear();
        EXPECT_EQ(ReadWhileReplaced(replaced), replaced + 1);
        std::vector<milliseconds> expected;
        for (int attempt = 1; attempt <= replaced; ++attempt)
            if (PauseAfterAttempt(attempt).count() > 0) expected.push_back(PauseAfterAttempt(attempt));
        EXPECT_EQ(pauses_, expected);
    }
}

TEST_F(ReadAttemptsTest, FilesThatKeepChangingAreGivenUpAfterTheLastAttempt)
{
    ReplaceCategories(0);
    int reads = 0;
    try {
        ReadAsOneSave(
            {CategoryFile, EntryFile},
            [&](FilesOfOneSave&) {
                ReplaceCategories(++reads);
                return reads;
            },
            [&](milliseconds pause) { pauses_.push_back(pause); });
        ADD_FAILURE() << "read files that never stopped changing";
    } catch (const CatalogueError& failure) {
        EXPECT_STREQ(failure.what(),
                     "Cannot read category.dat and entry.dat: they were replaced again and again while being read");
    }
    EXPECT_EQ(reads, ReadAttempts);
    // No pause after the first attempt nor after the last.
    EXPECT_EQ(pauses_.size(), static_cast<std::size_t>(ReadAttempts - 2));
}

}  // namespace
}  // namespace linkfold
