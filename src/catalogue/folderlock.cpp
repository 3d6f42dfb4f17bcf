#include "folderlock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "datafiles.h"
#include "fileio.h"

namespace linkfold {
namespace {

// The locks this process holds, by folder identity: flock() does not stop a
// second open of the lock file in the same process on its own, and the
// program works in one folder at a time but may change folders (the tests).
struct HeldLock {
    dev_t Device = 0;
    ino_t Inode = 0;
    int Fd = -1;  // -1: a folder without a lock file
    bool InUse = false;
};

std::vector<HeldLock>& Held()
{
    static std::vector<HeldLock> held;
    return held;
}

struct Folder {
    std::string Path;
    dev_t Device;
    ino_t Inode;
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
        bool known = false;
        for (const Folder& folder : folders) known = known || (folder.Device == info.st_dev && folder.Inode == info.st_ino);
        if (!known) folders.push_back({path, info.st_dev, info.st_ino});
    }
    if (folders.empty()) {
        struct stat info;
        if (::stat(".", &info) != 0)
            throw CatalogueError(std::string("Cannot use the data folder: ") + std::strerror(errno));
        folders.push_back({".", info.st_dev, info.st_ino});
    }
    return folders;
}

int HeldSlot(dev_t device, ino_t inode)
{
    const auto& held = Held();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i].InUse && held[i].Device == device && held[i].Inode == inode) return static_cast<int>(i);
    return -1;
}

void Release(int slot)
{
    HeldLock& lock = Held()[static_cast<std::size_t>(slot)];
    // Closing the last descriptor of the lock file lets go of the lock; the
    // file itself stays, as removing it would race with the next holder.
    if (lock.Fd >= 0) ::close(lock.Fd);
    lock = HeldLock{};
}

// The slot of a new hold of one folder's lock, or -1 when the lock is held.
int TakeLock(const Folder& folder)
{
    if (HeldSlot(folder.Device, folder.Inode) >= 0) return -1;

    const std::string path = folder.Path == "." ? std::string(LockFile) : folder.Path + "/" + LockFile;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT && errno != EACCES && errno != EROFS && errno != EPERM)
        throw CatalogueError("Cannot open " + path + ": " + std::strerror(errno));
    if (fd >= 0) {
        int result;
        do result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return -1;
            throw CatalogueError("Cannot lock " + path + ": " + std::strerror(error));
        }
    }
    auto& held = Held();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (!held[i].InUse) {
            held[i] = HeldLock{folder.Device, folder.Inode, fd, true};
            return static_cast<int>(i);
        }
    held.push_back(HeldLock{folder.Device, folder.Inode, fd, true});
    return static_cast<int>(held.size() - 1);
}

// The slots of the locks of every folder of the catalogue, or nothing when
// one of them is held: then none is kept.
std::optional<std::vector<int>> TakeLocks()
{
    std::vector<int> slots;
    try {
        for (const Folder& folder : CatalogueFolders()) {
            const int slot = TakeLock(folder);
            if (slot < 0) {
                for (const int taken : slots) Release(taken);
                return std::nullopt;
            }
            slots.push_back(slot);
        }
    } catch (...) {
        for (const int taken : slots) Release(taken);
        throw;
    }
    return slots;
}

} // namespace

FolderBusy::FolderBusy(const std::string& folder)
    : CatalogueError("The catalogue in " + folder +
                     " is open in another Linkfold window, or another command is changing it."),
      folder_(folder)
{
}

DataFolderLock DataFolderLock::Acquire()
{
    std::optional<std::vector<int>> slots = TakeLocks();
    if (!slots) throw FolderBusy(WorkingFolderName());
    return DataFolderLock(std::move(*slots));
}

std::optional<DataFolderLock> DataFolderLock::TryAcquire()
{
    std::optional<std::vector<int>> slots = TakeLocks();
    if (!slots) return std::nullopt;
    return DataFolderLock(std::move(*slots));
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : slots_(std::exchange(other.slots_, {})) {}

DataFolderLock::~DataFolderLock()
{
    for (const int slot : slots_) Release(slot);
}

bool DataFolderLockedHere()
{
    try {
        for (const Folder& folder : CatalogueFolders())
            if (HeldSlot(folder.Device, folder.Inode) < 0) return false;
        return true;
    } catch (const CatalogueError&) {
        return false;
    }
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

} // namespace linkfold
