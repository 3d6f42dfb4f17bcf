/*
 * Deals with the new files that interrupted saves leave beside their targets. Both functions list
 * a folder through ForEachName, read a process number out of each matching name and ask whether
 * that process has ended, passing over files another user placed. FindLeftovers only reports paths
 * with their labels, while ClearStaleTemporaries deletes.
 */
#include "leftovers.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <optional>
#include <set>
#include <string_view>
#include <unistd.h>

#include "commitrecord.h"
#include "datafolder.h"
#include "fileio.h"
#include "ownership.h"
#include "processnames.h"

namespace linkfold {
namespace {

// True when the process with that pid has ended (or never could be one).
bool ProcessEnded(long long pid)
{
    // The range test must precede the call: kill takes 0 and negative numbers as process groups,
    // and the cast could turn a larger number into some other process's.
    if (pid <= 0 || pid > INT_MAX) return true;
    // Signal 0 delivers nothing and only tests for existence. A failure with EPERM means the
    // process is there but belongs to someone else, so only ESRCH counts as ended.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Calls found with every name in folder.
template <class Found>
void ForEachName(const std::string& folder, Found found)
{
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as holding no names, so neither caller reports an
    // error for it.
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) found(std::string_view(entry->d_name));
    ::closedir(dir);
}

}  // namespace

std::vector<Leftover> FindLeftovers()
{
    struct Wanted {
        std::string Folder, Base, Label;
    };
    std::vector<Wanted> wanted;
    for (const char* name : SavedFiles) {
        const std::string target = WriteTarget(name);
        wanted.push_back({FolderOf(target), BaseName(target), name});
    }
    wanted.push_back({CommitFolder(), CommitFile, CommitFile});

    // A set, so that a folder shared by several files is read once.
    std::set<std::string> folders;
    for (const Wanted& w : wanted) folders.insert(w.Folder);
    std::vector<Leftover> found;
    const pid_t self = ::getpid();
    for (const std::string& folder : folders)
        ForEachName(folder, [&](std::string_view name) {
            for (const Wanted& w : wanted) {
                if (w.Folder != folder) continue;
                // A file bearing this process's own number is listed as well, whereas
                // ClearStaleTemporaries spares it.
                const std::optional<long long> saver = SaverOfNewFile(name, w.Base);
                const std::string path = InFolder(folder, std::string(name));
                // Another user's file of that name is none of this program's saves.
                if (saver && (*saver == self || ProcessEnded(*saver)) && !PlacedByAnotherUser(path))
                    found.push_back({path, w.Label});
            }
        });
    return found;
}

// A crash left them, and nobody will rename them into place.
void ClearStaleTemporaries(const std::string& target)
{
    // The target is used as given, with no link followed here; FindLeftovers resolves its names
    // through WriteTarget first.
    const std::string folder = FolderOf(target);
    const std::string base = BaseName(target);
    const pid_t self = ::getpid();
    ForEachName(folder, [&](std::string_view name) {
        const std::optional<long long> writer = WriterOfTemporary(name, base);
        const std::string path = InFolder(folder, std::string(name));
        if (writer && *writer != self && ProcessEnded(*writer) && !PlacedByAnotherUser(path)) DiscardFile(path);
    });
}

}  // namespace linkfold
