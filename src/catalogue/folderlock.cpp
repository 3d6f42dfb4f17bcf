#include "folderlock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "datafolder.h"
#include "fileio.h"

namespace linkfold {
namespace {

struct FolderId {
    dev_t Device;
    ino_t Inode;
    bool operator==(const FolderId&) const = default;
};

// The folders whose lock this process holds: a second open of a folder in
// the same process is a lock of its own to flock(), so a second holder here
// is found by identity, and DataFolderLockedHere() asks this list.
std::vector<FolderId>& HeldHere()
{
    static std::vector<FolderId> held;
    return held;
}

bool IsHeldHere(FolderId id)
{
    const auto& held = HeldHere();
    return std::find(held.begin(), held.end(), id) != held.end();
}

struct Folder {
    std::string Path;
    FolderId Id;
};

// The folders that really hold the data files of the working folder, each
// once: where their links lead, or the working folder itself. A link into a
// folder that does not exist adds none: nothing can be saved there.
std::vector<Folder> CatalogueFolders()
{
    std::vector<Folder> folders;
    for (const char* name : {CategoryFile, EntryFile}) {
        const std::string path = FolderOf(WriteTarget(name));
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        const FolderId id{info.st_dev, info.st_ino};
        if (std::none_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.Id == id; }))
            folders.push_back({path, id});
    }
    if (folders.empty()) {
        struct stat info;
        if (::stat(".", &info) != 0)
            throw CatalogueError(std::string("Cannot use the data folder: ") + std::strerror(errno));
        folders.push_back({".", {info.st_dev, info.st_ino}});
    }
    return folders;
}

// A folder's path as the user knows it, for messages.
std::string FolderName(const std::string& path)
{
    if (path == ".") return WorkingFolderName();
    return path.front() == '/' ? path : WorkingFolderName() + "/" + path;
}

void Release(const DataFolderLock::Hold& hold)
{
    auto& held = HeldHere();
    const auto at = std::find(held.begin(), held.end(), FolderId{hold.Device, hold.Inode});
    if (at != held.end()) held.erase(at);
    // Closing the folder lets go of its lock.
    ::close(hold.Fd);
}

// A new hold of one folder's lock (flock's operation: LOCK_EX for a writer,
// LOCK_SH for a probe), or nothing when a writer holds it. The lock is on
// the folder opened for reading, which needs no write permission and leaves
// nothing behind in it.
std::optional<DataFolderLock::Hold> LockFolder(const Folder& folder, int operation)
{
    const int fd = ::open(folder.Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw CatalogueError("Cannot lock the data folder " + FolderName(folder.Path) + ": " + std::strerror(errno));
    // The identity of what was opened, whatever the path led to a moment before.
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw CatalogueError("Cannot lock the data folder " + FolderName(folder.Path) + ": " + std::strerror(error));
    }
    const FolderId id{info.st_dev, info.st_ino};
    int result = -1;
    if (!IsHeldHere(id)) {
        do result = ::flock(fd, operation | LOCK_NB);
        while (result != 0 && errno == EINTR);
    } else {
        errno = EWOULDBLOCK;
    }
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return std::nullopt;
        throw CatalogueError("Cannot lock the data folder " + FolderName(folder.Path) + ": " + std::strerror(error));
    }
    return DataFolderLock::Hold{id.Device, id.Inode, fd};
}

std::optional<DataFolderLock::Hold> TakeLock(const Folder& folder)
{
    std::optional<DataFolderLock::Hold> hold = LockFolder(folder, LOCK_EX);
    if (hold) HeldHere().push_back({hold->Device, hold->Inode});
    return hold;
}

// The holds of every folder of the catalogue, or nothing when one of them
// is held: then none is kept.
std::optional<std::vector<DataFolderLock::Hold>> TakeLocks()
{
    std::vector<DataFolderLock::Hold> holds;
    try {
        for (const Folder& folder : CatalogueFolders()) {
            std::optional<DataFolderLock::Hold> hold = TakeLock(folder);
            if (!hold) {
                for (const DataFolderLock::Hold& taken : holds) Release(taken);
                return std::nullopt;
            }
            holds.push_back(*hold);
        }
    } catch (...) {
        for (const DataFolderLock::Hold& taken : holds) Release(taken);
        throw;
    }
    return holds;
}

}  // namespace

FolderBusy::FolderBusy(const std::string& folder)
    : CatalogueError("The catalogue in " + folder +
                     " is open in another Linkfold window, or another command is changing it."),
      folder_(folder)
{
}

DataFolderLock DataFolderLock::Acquire()
{
    std::optional<std::vector<Hold>> holds = TakeLocks();
    if (!holds) throw FolderBusy(WorkingFolderName());
    return DataFolderLock(std::move(*holds));
}

std::optional<DataFolderLock> DataFolderLock::TryAcquire()
{
    std::optional<std::vector<Hold>> holds;
    try {
        holds = TakeLocks();
    } catch (const CatalogueError&) {
        return std::nullopt;
    }
    if (!holds) return std::nullopt;
    return DataFolderLock(std::move(*holds));
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : holds_(std::exchange(other.holds_, {})) {}

DataFolderLock::~DataFolderLock()
{
    for (const Hold& hold : holds_) Release(hold);
}

bool DataFolderLockedHere()
{
    try {
        for (const Folder& folder : CatalogueFolders())
            if (!IsHeldHere(folder.Id)) return false;
        return true;
    } catch (const CatalogueError&) {
        return false;
    }
}

bool DataFolderBeingWritten()
{
    for (const Folder& folder : CatalogueFolders()) {
        // A shared lock shuts out no other probe, only a writer.
        const std::optional<DataFolderLock::Hold> probe = LockFolder(folder, LOCK_SH);
        if (!probe) return true;
        ::close(probe->Fd);
    }
    return false;
}

std::optional<DataFolderLock> LockForSave()
{
    if (DataFolderLockedHere()) return std::nullopt;
    return DataFolderLock::Acquire();
}

std::string WorkingFolderName()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return "the working folder";
    return buffer;
}

}  // namespace linkfold
