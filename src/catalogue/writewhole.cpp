#include "writewhole.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catalogueerror.h"
#include "fileio.h"
#include "leftovers.h"
#include "newfile.h"
#include "processnames.h"

namespace linkfold {
namespace {

// Whether this process writes this file for the first time. Stale temporary
// files come only from writers that have ended: those that ended before it
// first writes the file are swept then, those that end later by the next
// process that writes it. A sweep lists the whole folder, which cost a page
// build a tenth of its time, and the window writes its recovery file at
// every edit. A folder is known by its identity and the time it was made, so
// a new folder that got an old one's inode is new here too; where the file
// system keeps no such time, every write sweeps.
bool FirstWriteOf(const PlannedFile& plan)
{
    if (!plan.Folder.Exists || !plan.Folder.Born) return true;
    using Key = std::tuple<dev_t, ino_t, long long, unsigned, std::string>;
    // Never destroyed: the window's last recovery write runs at the
    // program's exit, after the destructors of statics made later than its
    // exit handler.
    static auto* const guard = new std::mutex;
    static auto* const written = new std::set<Key>;
    const std::lock_guard<std::mutex> lock(*guard);
    return written
        ->emplace(plan.Folder.Device, plan.Folder.Inode, plan.Folder.Born->first, plan.Folder.Born->second,
                  BaseName(plan.Target))
        .second;
}

}  // namespace

void WriteFileWhole(const std::string& path, std::string_view bytes)
{
    // Unique to this process and this write; never taken for a save's leftover.
    static std::atomic<unsigned> counter{0};
    PlannedFile plan = PlanReplacement(path, bytes, "");
    if (FirstWriteOf(plan)) ClearStaleTemporaries(plan.Target);
    // A name left by an ended process that had this one's pid is passed over.
    do plan.New = TemporaryName(plan.Target, ++counter);
    while (NameExists(plan.New));
    std::vector<std::string> created;
    try {
        WriteNewFile(plan, created);
        RenameFile(plan.New, plan.Target, path);
    } catch (const CatalogueError&) {
        for (const std::string& file : created) DiscardFile(file);
        throw;
    }
    SyncFolder(FolderOf(plan.Target));
}

}  // namespace linkfold
