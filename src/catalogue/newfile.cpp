#include "newfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "catalogueerror.h"
#include "fileio.h"

namespace linkfold {

PlannedFile PlanReplacement(const std::string& name, std::string_view bytes, const std::string& suffix)
{
    PlannedFile plan{name, CheckedWriteTarget(name, name), {}, {}, {}, bytes};
    plan.New = plan.Target + suffix;
    struct stat info;
    if (::stat(plan.Target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) throw CatalogueError("Cannot replace " + name + ": it is not a regular file");
        RequireWritable(plan.Target, name);
        plan.Mode = info.st_mode & 07777;
        plan.Owner.emplace(info.st_uid, info.st_gid);
    }
    RequireRenamable(plan.Target, name);
    return plan;
}

void WriteNewFile(const PlannedFile& plan, std::vector<std::string>& created)
{
    File file = File::CreateNew(plan.New, plan.Name, plan.Mode);
    created.push_back(plan.New);
    // Root saving someone else's file leaves it theirs.
    if (plan.Owner && ::geteuid() == 0) (void)::fchown(file.Descriptor(), plan.Owner->first, plan.Owner->second);
    file.Write(plan.Bytes.data(), plan.Bytes.size());
    file.Flush();
    file.Close();
}

}  // namespace linkfold
