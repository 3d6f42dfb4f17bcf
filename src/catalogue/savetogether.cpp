#include "savetogether.h"

#include <optional>
#include <set>

#include "catalogueerror.h"
#include "commitrecord.h"
#include "datafolder.h"
#include "fileio.h"
#include "folderlock.h"
#include "leftovers.h"
#include "newfile.h"
#include "processnames.h"

namespace linkfold {
namespace {

void SyncFoldersOf(const std::vector<Replacement>& replacements, const std::string& commitFolder)
{
    std::set<std::string> folders{commitFolder};
    for (const Replacement& r : replacements) folders.insert(FolderOf(r.To));
    for (const std::string& folder : folders) SyncFolder(folder);
}

// Under the lock: completes what a commit record names, then clears away
// every leftover of a save that has ended.
void FinishUnderLock()
{
    const std::string folder = CommitFolder();
    const std::string record = InFolder(folder, CommitFile);
    if (NameExists(record)) {
        RequireOwnRecord(record);
        File file = File::OpenForReading(record, CommitFile);
        const auto replacements = ParseCommit(ReadWhole(file), folder);
        if (replacements) {
            // A new file that is gone was renamed before the interruption.
            for (const Replacement& r : *replacements)
                if (NameExists(r.From)) RenameFile(r.From, r.To, BaseName(r.To));
            SyncFoldersOf(*replacements, folder);
        }
        RemoveFile(record, CommitFile);
    }
    for (const Leftover& leftover : FindLeftovers()) RemoveFile(leftover.Path, leftover.Label);
    SyncFolder(folder);
}

}  // namespace

void FinishInterruptedSave()
{
    if (!NameExists(InFolder(CommitFolder(), CommitFile)) && FindLeftovers().empty()) return;
    if (DataFolderLockedHere()) {
        FinishUnderLock();
        return;
    }
    // The holder of the lock is alive and finishes its own save.
    if (std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire()) FinishUnderLock();
}

void ReplaceFilesTogether(const std::vector<NewFileContents>& files)
{
    const std::optional<DataFolderLock> lock = LockForSave();
    FinishInterruptedSave();

    const std::string folder = CommitFolder();
    const std::string record = InFolder(folder, CommitFile);
    std::vector<PlannedFile> plans;
    plans.reserve(files.size());
    for (const NewFileContents& file : files) plans.push_back(PlanReplacement(file.Name, file.Bytes, SaveSuffix()));
    // The record's name is replaced by a rename, never followed; what another
    // user placed at it is no more replaced than their data file would be.
    (void)CheckedWriteTarget(record, CommitFile);
    std::vector<Replacement> replacements;
    replacements.reserve(plans.size());
    for (const PlannedFile& plan : plans) replacements.push_back({plan.New, plan.Target});

    // Until the commit record is in place, every failure leaves the old files.
    std::vector<std::string> created;
    try {
        for (const PlannedFile& plan : plans) WriteNewFile(plan, created);
        SyncFoldersOf(replacements, folder);

        const std::string text = CommitText(replacements, folder);
        const PlannedFile commit{CommitFile, record, record + SaveSuffix(), {}, {}, text, {}};
        WriteNewFile(commit, created);
        RenameFile(commit.New, record, CommitFile);
        created.back() = record;
        SyncFolder(folder);
    } catch (const CatalogueError&) {
        // The commit record goes first: without it the new files are leftovers.
        for (auto path = created.rbegin(); path != created.rend(); ++path) DiscardFile(*path);
        throw;
    }

    // Committed: the new files replace the old ones, now or at the next start.
    try {
        for (const PlannedFile& plan : plans) RenameFile(plan.New, plan.Target, plan.Name);
        SyncFoldersOf(replacements, folder);
        RemoveFile(record, CommitFile);
        SyncFolder(folder);
    } catch (const CatalogueError& failure) {
        try {
            FinishUnderLock();
        } catch (const CatalogueError&) {
            throw CatalogueError(std::string(failure.what()) +
                                 ". The save is recorded and will be completed the next time the "
                                 "catalogue is opened.");
        }
    }
}

}  // namespace linkfold
