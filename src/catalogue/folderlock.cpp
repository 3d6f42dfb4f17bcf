#include "folderlock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

bool WorkingFolderIdentity(dev_t& device, ino_t& inode)
{
    struct stat info;
    if (::stat(".", &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

int HeldSlot(dev_t device, ino_t inode)
{
    const auto& held = Held();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i].InUse && held[i].Device == device && held[i].Inode == inode) return static_cast<int>(i);
    return -1;
}

// The slot of a new hold, or -1 when the lock is held.
int TakeLock()
{
    dev_t device;
    ino_t inode;
    if (!WorkingFolderIdentity(device, inode))
        throw CatalogueError(std::string("Cannot use the data folder: ") + std::strerror(errno));
    if (HeldSlot(device, inode) >= 0) return -1;

    int fd = ::open(LockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(LockFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT && errno != EACCES && errno != EROFS && errno != EPERM)
        throw CatalogueError(std::string("Cannot open ") + LockFile + ": " + std::strerror(errno));
    if (fd >= 0) {
        int result;
        do result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return -1;
            throw CatalogueError(std::string("Cannot lock ") + LockFile + ": " + std::strerror(error));
        }
    }
    auto& held = Held();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (!held[i].InUse) {
            held[i] = HeldLock{device, inode, fd, true};
            return static_cast<int>(i);
        }
    held.push_back(HeldLock{device, inode, fd, true});
    return static_cast<int>(held.size() - 1);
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
    const int slot = TakeLock();
    if (slot < 0) throw FolderBusy(WorkingFolderName());
    return DataFolderLock(slot);
}

std::optional<DataFolderLock> DataFolderLock::TryAcquire()
{
    const int slot = TakeLock();
    if (slot < 0) return std::nullopt;
    return DataFolderLock(slot);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

DataFolderLock::~DataFolderLock()
{
    if (slot_ < 0) return;
    HeldLock& lock = Held()[static_cast<std::size_t>(slot_)];
    // Closing the last descriptor of the lock file lets go of the lock; the
    // file itself stays, as removing it would race with the next holder.
    if (lock.Fd >= 0) ::close(lock.Fd);
    lock = HeldLock{};
}

bool DataFolderLockedHere()
{
    dev_t device;
    ino_t inode;
    return WorkingFolderIdentity(device, inode) && HeldSlot(device, inode) >= 0;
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
