/*
 * Replacing a file starts with a plan that checks the target and notes its mode and owner before
 * anything is written; the new file is then written from that plan, and the rename over the target
 * is left to the caller.
 */
#include "newfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "catalogueerror.h"
#include "fileio.h"

namespace linkfold {

PlannedFile PlanReplacement(const std::string& name, std::string_view bytes, const std::string& suffix)
{
    // The plan only views bytes, so the caller's buffer must outlive it.
    PlannedFile plan{name, CheckedWriteTarget(name, name), {}, {}, {}, bytes, {}};
    plan.New = plan.Target + suffix;
    const PathFacts target = FactsOf(plan.Target);
    if (target.Exists) {
        if (!S_ISREG(target.Mode)) throw CatalogueError("Cannot replace " + name + ": it is not a regular file");
        RequireWritable(plan.Target, name, target);
        plan.Mode = target.Mode & 07777;
        plan.Owner.emplace(target.Owner, target.Group);
    }
    plan.Folder = FactsOf(FolderOf(plan.Target));
    RequireRenamable(name, target, plan.Folder);
    return plan;
}

void WriteNewFile(const PlannedFile& plan, std::vector<std::string>& created)
{
    File file = File::CreateNew(plan.New, plan.Name, plan.Mode);
    // Noted before the write, so a failed write or flush still leaves the name in created.
    created.push_back(plan.New);
    // Root saving someone else's file leaves it theirs.
    if (plan.Owner && ::geteuid() == 0) (void)::fchown(file.Descriptor(), plan.Owner->first, plan.Owner->second);
    file.Write(plan.Bytes.data(), plan.Bytes.size());
    file.Flush();
    file.Close();
}

}  // namespace linkfold
