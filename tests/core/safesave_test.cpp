// The crash-safe save of both data files: every step failing or stopping
// dead leaves, after the next start, the whole old catalogue or the whole new
// one and nothing else in the folder; the folder's lock keeps writers apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/safewrite.h"
#include "processes.h"
#include "recordbytes.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Thrown from the fault hook: the save stops dead at that step, with no
// clean-up of its own, as when the process is killed or the power fails.
struct SimulatedCrash {};

// What the folder holds besides the data files.
std::set<std::string> Leftovers()
{
    std::set<std::string> found;
    for (const auto& file : fs::directory_iterator(".")) {
        const std::string name = file.path().filename();
        if (name != CategoryFile && name != EntryFile) found.insert(name);
    }
    return found;
}

class SafeSave : public InTempDir {
protected:
    // The catalogue on disk before the save: three links; or no files at all.
    void PutOldFiles(bool exist)
    {
        for (const auto& file : fs::directory_iterator(".")) fs::remove_all(file.path());
        if (!exist) return;
        WriteBytes(CategoryFile, oldCats_);
        WriteBytes(EntryFile, oldEnts_);
    }
    // The catalogue in memory to save: 400 links, so the new entry file is
    // written in more than one block.
    static void SetUpNewCatalogue()
    {
        ResetCatalogue();
        ForgetLoad();
        FillGeneration(2, 4, MaxEnts);
    }
    // The catalogue the next start loads, after finishing what was interrupted.
    static std::string LoadedAfterRestart()
    {
        ResetCatalogue();
        LoadCategories({});
        LoadEntries();
        return CatalogueText();
    }
    std::string OldText(bool exist)
    {
        if (!exist) return "";
        PutOldFiles(true);
        return LoadedAfterRestart();
    }
    // The file steps of a whole save, counted through the hook.
    std::size_t CountSteps(bool originalsExist)
    {
        PutOldFiles(originalsExist);
        SetUpNewCatalogue();
        std::size_t steps = 0;
        SetFileFaultHook([&](FileOp, const std::string&) {
            ++steps;
            return 0;
        });
        SaveCatalogue();
        SetFileFaultHook({});
        newCats_ = ReadBytes(CategoryFile);
        newEnts_ = ReadBytes(EntryFile);
        newText_ = LoadedAfterRestart();
        return steps;
    }

    void StopDeadAtEveryStep(bool originalsExist);
    void FailAtEveryStep(bool originalsExist);

    std::string oldCats_ = CategoryBytes(1, "Old") + CategoryBytes(3, "Older");
    std::string oldEnts_ =
        EntryBytes(1, "a", "a.example") + EntryBytes(1, "b", "b.example") + EntryBytes(3, "c", "c.example");
    std::string newCats_, newEnts_, newText_;
};

void SafeSave::StopDeadAtEveryStep(bool originalsExist)
{
    const std::size_t steps = CountSteps(originalsExist);
    const std::string oldText = OldText(originalsExist);
    ASSERT_NE(oldText, newText_);
    int oldSeen = 0, newSeen = 0;
    for (std::size_t stop = 0; stop < steps; ++stop) {
        SCOPED_TRACE("stopped before step " + std::to_string(stop + 1) + " of " + std::to_string(steps));
        PutOldFiles(originalsExist);
        SetUpNewCatalogue();
        std::size_t step = 0;
        SetFileFaultHook([&](FileOp, const std::string&) -> int {
            if (step++ == stop) throw SimulatedCrash{};
            return 0;
        });
        EXPECT_THROW(SaveCatalogue(), SimulatedCrash);
        SetFileFaultHook({});

        const std::string loaded = LoadedAfterRestart();
        EXPECT_TRUE(loaded == oldText || loaded == newText_) << loaded;
        oldSeen += loaded == oldText;
        newSeen += loaded == newText_;
        EXPECT_EQ(Leftovers(), std::set<std::string>{});
    }
    // Both outcomes happen: before the commit and after it.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

TEST_F(SafeSave, StoppedDeadAtAnyStepTheNextStartSeesAllOldOrAllNew) { StopDeadAtEveryStep(true); }
TEST_F(SafeSave, StoppedDeadAtAnyStepOfAFirstSaveTheNextStartSeesNothingOrAllNew) { StopDeadAtEveryStep(false); }

void SafeSave::FailAtEveryStep(bool originalsExist)
{
    const std::size_t steps = CountSteps(originalsExist);
    for (std::size_t failing = 0; failing < steps; ++failing) {
        SCOPED_TRACE("step " + std::to_string(failing + 1) + " of " + std::to_string(steps) + " fails");
        PutOldFiles(originalsExist);
        SetUpNewCatalogue();
        std::size_t step = 0;
        SetFileFaultHook([&](FileOp, const std::string&) { return step++ == failing ? EIO : 0; });
        std::optional<std::string> error;
        try {
            SaveCatalogue();
        } catch (const CatalogueError& e) {
            error = e.what();
        }
        SetFileFaultHook({});

        if (!error) {
            // A failure after the commit is finished on the spot.
            EXPECT_EQ(ReadBytes(CategoryFile), newCats_);
            EXPECT_EQ(ReadBytes(EntryFile), newEnts_);
        } else {
            // Reported: the files are exactly the old ones, untouched.
            EXPECT_EQ(fs::exists(CategoryFile), originalsExist) << *error;
            EXPECT_EQ(fs::exists(EntryFile), originalsExist) << *error;
            if (originalsExist) {
                EXPECT_EQ(ReadBytes(CategoryFile), oldCats_) << *error;
                EXPECT_EQ(ReadBytes(EntryFile), oldEnts_) << *error;
            }
        }
        EXPECT_EQ(Leftovers(), std::set<std::string>{});
    }
}

TEST_F(SafeSave, AFailingStepLeavesTheOldFilesOrFinishesTheSave) { FailAtEveryStep(true); }
TEST_F(SafeSave, AFailingStepOfAFirstSaveCreatesNothingOrFinishesTheSave) { FailAtEveryStep(false); }

// Stops a save dead right after its commit record is in place, or, with
// categoryRenamed, once "category.dat" was renamed into place too.
void StopAfterTheCommit(bool categoryRenamed = false)
{
    bool committed = false;
    SetFileFaultHook([&](FileOp op, const std::string& name) -> int {
        if (committed && (!categoryRenamed || (op == FileOp::Rename && name == EntryFile))) throw SimulatedCrash{};
        committed = committed || (op == FileOp::Rename && name == CommitFile);
        return 0;
    });
    EXPECT_THROW(SaveCatalogue(), SimulatedCrash);
    SetFileFaultHook({});
    ASSERT_TRUE(fs::exists(CommitFile));
}

TEST_F(SafeSave, ACommitRecordCutShortIsNoCommit)
{
    PutOldFiles(true);
    const std::string oldText = OldText(true);
    SetUpNewCatalogue();
    StopAfterTheCommit();
    const std::string record = ReadBytes(CommitFile);
    for (const std::size_t kept : {std::size_t(0), std::size_t(5), record.size() / 2, record.size() - 1}) {
        SCOPED_TRACE(kept);
        PutOldFiles(true);
        SetUpNewCatalogue();
        StopAfterTheCommit();
        WriteBytes(CommitFile, record.substr(0, kept));
        EXPECT_EQ(LoadedAfterRestart(), oldText);
        EXPECT_EQ(Leftovers(), std::set<std::string>{});
    }
}

TEST_F(SafeSave, ACommitRecordNamingOtherFilesIsNotActedOn)
{
    PutOldFiles(true);
    SetUpNewCatalogue();
    StopAfterTheCommit();
    WriteBytes("victim.txt", "keep me");
    std::string record = ReadBytes(CommitFile);
    const std::string target = std::string(EntryFile) + '\0';
    const std::size_t at = record.rfind(target);
    ASSERT_NE(at, std::string::npos);
    record.replace(at, target.size(), std::string("victim.txt") + '\0');
    WriteBytes(CommitFile, record);

    const LoadReport report = LoadCategories({});
    EXPECT_NE(report.Unreadable.find("linkfold.commit names files that are not this folder's catalogue"),
              std::string::npos)
        << report.Unreadable;
    EXPECT_EQ(ReadBytes("victim.txt"), "keep me");
    EXPECT_EQ(ReadBytes(CategoryFile), oldCats_);
    EXPECT_EQ(ReadBytes(EntryFile), oldEnts_);
    // Nothing read, so nothing is replaced.
    AddCategory(9, "More");
    SaveCatalogue();
    EXPECT_EQ(ReadBytes(CategoryFile), oldCats_);
    EXPECT_EQ(ReadBytes(EntryFile), oldEnts_);
}

TEST_F(SafeSave, AReaderLeavesAnInterruptedSaveToTheLockHolderAndReadsWhatItCommitted)
{
    for (const bool categoryRenamed : {false, true}) {
        SCOPED_TRACE(categoryRenamed ? "stopped between the renames" : "stopped right after the commit");
        PutOldFiles(true);
        const std::string oldText = OldText(true);
        SetUpNewCatalogue();
        const std::string newText = CatalogueText();
        ASSERT_NE(newText, oldText);
        StopAfterTheCommit(categoryRenamed);
        const std::set<std::string> traces = Leftovers();
        EXPECT_EQ(traces.count(CommitFile), 1u);
        EXPECT_EQ(ReadBytes(CategoryFile) == oldCats_, !categoryRenamed);
        EXPECT_EQ(ReadBytes(EntryFile), oldEnts_);

        LockHolder holder;
        // The new files the commit record names, whichever are in place yet.
        EXPECT_EQ(LoadedAfterRestart(), newText);
        EXPECT_EQ(Leftovers(), traces);
        // A record missing when the reader opens it and there when it looks
        // again (one save ended, the next committed meanwhile) is a save
        // under way: the reader reads again, and fails nothing.
        int misses = 1;
        SetFileFaultHook([&](FileOp op, const std::string& name) {
            return op == FileOp::Open && name == CommitFile && misses-- > 0 ? ENOENT : 0;
        });
        EXPECT_EQ(LoadedAfterRestart(), newText);
        SetFileFaultHook({});
        EXPECT_LT(misses, 0) << "the record was not read after it was missed";
        holder.Kill();  // the kernel lets go of the lock of a dead process
        EXPECT_EQ(LoadedAfterRestart(), newText);
        EXPECT_EQ(Leftovers(), std::set<std::string>{});
    }
}

TEST_F(SafeSave, OneHolderOfTheLockAtATime)
{
    {
        const DataFolderLock lock = DataFolderLock::Acquire();
        EXPECT_TRUE(DataFolderLockedHere());
        try {
            DataFolderLock::Acquire();
            ADD_FAILURE() << "a second holder in the same process";
        } catch (const FolderBusy& busy) {
            EXPECT_EQ(busy.Folder(), fs::current_path().string());
            EXPECT_NE(std::string(busy.what()).find(busy.Folder()), std::string::npos);
        }
        // The holder's own saves go through under its lock.
        AddCategory(1, "Mine");
        SaveCatalogue();
        EXPECT_EQ(ReadBytes(CategoryFile), CategoryBytes(1, "Mine"));
    }
    EXPECT_FALSE(DataFolderLockedHere());
    EXPECT_TRUE(DataFolderLock::TryAcquire().has_value());

    // Another process: refused while it lives, free once it is killed.
    PutOldFiles(true);
    LockHolder holder;
    EXPECT_FALSE(DataFolderLock::TryAcquire().has_value());
    AddCategory(2, "Theirs");
    EXPECT_THROW(SaveCatalogue(), FolderBusy);
    EXPECT_EQ(ReadBytes(CategoryFile), oldCats_);
    EXPECT_EQ(Leftovers(), std::set<std::string>{});
    holder.Kill();
    EXPECT_TRUE(DataFolderLock::TryAcquire().has_value());
}

// The probe tells whether anyone writes the catalogue, and keeps nothing: a
// writer may take the lock right after it, and another asker (who holds the
// folder for a moment the way a probe does) is no writer.
TEST_F(SafeSave, TheProbeSeesEveryWriterAndKeepsNoOneOut)
{
    EXPECT_FALSE(DataFolderBeingWritten());
    EXPECT_TRUE(DataFolderLock::TryAcquire().has_value());
    {
        const DataFolderLock lock = DataFolderLock::Acquire();
        EXPECT_TRUE(DataFolderBeingWritten());
    }
    {
        LockHolder holder;
        ASSERT_TRUE(holder.Holding());
        EXPECT_TRUE(DataFolderBeingWritten());
    }
    const int asker = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(asker, 0);
    ASSERT_EQ(::flock(asker, LOCK_SH | LOCK_NB), 0);
    EXPECT_FALSE(DataFolderBeingWritten());
    ::close(asker);
    EXPECT_FALSE(DataFolderBeingWritten());
}

TEST_F(SafeSave, OneLockForTheFilesWhicheverFolderLeadsToThem)
{
    // "files" holds a catalogue that "one" and "two" link to; "apart" links
    // to its categories and to the links of "other".
    for (const char* folder : {"files", "one", "two", "apart", "other"}) fs::create_directory(folder);
    WriteBytes("files/category.dat", oldCats_);
    WriteBytes("files/entry.dat", oldEnts_);
    WriteBytes("other/entry.dat", oldEnts_);
    for (const char* folder : {"one", "two", "apart"})
        fs::create_symlink("../files/category.dat", fs::path(folder) / CategoryFile);
    for (const char* folder : {"one", "two"}) fs::create_symlink("../files/entry.dat", fs::path(folder) / EntryFile);
    fs::create_symlink("../other/entry.dat", "apart/entry.dat");
    const fs::path top = fs::current_path();
    const auto lockable = [&](const char* folder) {
        fs::current_path(top / folder);
        const bool free = DataFolderLock::TryAcquire().has_value();
        fs::current_path(top);
        return free;
    };

    {
        LockHolder window("one");
        for (const char* folder : {"one", "two", "files", "apart"}) EXPECT_FALSE(lockable(folder)) << folder;
        EXPECT_TRUE(lockable("other"));
        fs::current_path(top / "two");
        AddCategory(2, "Theirs");
        EXPECT_THROW(SaveCatalogue(), FolderBusy);
        fs::current_path(top);
        EXPECT_EQ(ReadBytes("files/category.dat"), oldCats_);
    }
    {
        // Files in two folders take both folders' locks.
        LockHolder command("other");
        EXPECT_FALSE(lockable("apart"));
        EXPECT_TRUE(lockable("files"));
    }
    for (const char* folder : {"one", "two", "files", "apart", "other"}) EXPECT_TRUE(lockable(folder)) << folder;

    // In this process too: a lock taken through one folder covers the others.
    fs::current_path(top / "one");
    const DataFolderLock lock = DataFolderLock::Acquire();
    fs::current_path(top / "two");
    EXPECT_TRUE(DataFolderLockedHere());
    EXPECT_THROW(DataFolderLock::Acquire(), FolderBusy);
    SaveCatalogue();
    fs::current_path(top);
    EXPECT_EQ(ReadBytes("files/category.dat"), CategoryBytes(2, "Theirs"));
}

TEST_F(SafeSave, AFileWrittenWholeIsReplacedWholeOrNotAtAll)
{
    fs::create_directory("pages");
    WriteBytes("pages/start.htm", "old page");
    ASSERT_EQ(::chmod("pages/start.htm", 0604), 0);
    fs::create_symlink("pages/start.htm", "menu.htm");

    for (const FileOp failing : {FileOp::Create, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename}) {
        SCOPED_TRACE(FileOpName(failing));
        SetFileFaultHook(
            [failing](FileOp op, const std::string& name) { return op == failing && name == "menu.htm" ? ENOSPC : 0; });
        try {
            WriteFileWhole("menu.htm", "new page");
            ADD_FAILURE() << "no error";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Cannot ") + FileOpName(failing) + " menu.htm: No space left on device");
        }
        SetFileFaultHook({});
        EXPECT_EQ(ReadBytes("pages/start.htm"), "old page");
        EXPECT_EQ(std::distance(fs::directory_iterator("pages"), fs::directory_iterator()), 1);
    }

    WriteFileWhole("menu.htm", "new page");
    EXPECT_TRUE(fs::is_symlink("menu.htm"));
    EXPECT_EQ(ReadBytes("pages/start.htm"), "new page");
    EXPECT_EQ(fs::status("pages/start.htm").permissions(), fs::perms(0604));

    ASSERT_EQ(::chmod("pages/start.htm", 0444), 0);
    EXPECT_THROW(WriteFileWhole("menu.htm", "newer page"), CatalogueError);
    EXPECT_EQ(ReadBytes("pages/start.htm"), "new page");
}

}  // namespace
}  // namespace linkfold
