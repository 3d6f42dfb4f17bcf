#include "writewhole.h"

#include <atomic>
#include <vector>

#include "catalogueerror.h"
#include "fileio.h"
#include "leftovers.h"
#include "newfile.h"
#include "processnames.h"

namespace linkfold {

void WriteFileWhole(const std::string& path, std::string_view bytes)
{
    // Unique to this process and this write; never taken for a save's leftover.
    static std::atomic<unsigned> counter{0};
    PlannedFile plan = PlanReplacement(path, bytes, "");
    ClearStaleTemporaries(plan.Target);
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
