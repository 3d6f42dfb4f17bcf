// One writer per catalogue: a lock on the folder that really holds the data
// files (where their symbolic links lead; both folders when the two files
// live apart), so every window and command that reaches the same files,
// through whatever folder, shares it. Held by the window for its whole run
// and by every command that changes the catalogue. It is an operating-system
// lock (flock) on the folder itself, not on a file in it: no other user can
// place it beforehand so that it cannot be taken, and the kernel lets go of
// it when its process ends, however it ends.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "catalogueerror.h"

namespace linkfold {

// Another process, or another holder in this one, has the folder's lock.
class FolderBusy : public CatalogueError {
public:
    explicit FolderBusy(const std::string& folder);
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

class DataFolderLock {
public:
    // Takes the lock of the catalogue of the working folder, for a writer:
    // throws FolderBusy when it is held, and a CatalogueError naming the
    // folder when the folder cannot be opened to lock it.
    static DataFolderLock Acquire();
    // The same, or nothing when the lock cannot be had (held elsewhere, or
    // the folder cannot be opened): for readers, who go on without it.
    static std::optional<DataFolderLock> TryAcquire();

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    ~DataFolderLock();

    // The hold of one folder: its identity and the open folder the lock is on.
    struct Hold {
        dev_t Device = 0;
        ino_t Inode = 0;
        int Fd = -1;
    };

private:
    explicit DataFolderLock(std::vector<Hold> holds) : holds_(std::move(holds)) {}
    std::vector<Hold> holds_;  // one per folder
};

// True when this process holds the lock of the working folder's catalogue.
bool DataFolderLockedHere();

// Whether anyone is writing the working folder's catalogue now: another
// process, or a holder in this one, has its lock. Asked without keeping
// anything, and without keeping another asker out; throws a CatalogueError
// naming the folder when it cannot be opened to ask.
bool DataFolderBeingWritten();

// For one save: nothing when this process holds the lock already, otherwise
// the lock taken for the caller (FolderBusy when it is held elsewhere).
std::optional<DataFolderLock> LockForSave();

// The working folder as the user knows it, for messages.
std::string WorkingFolderName();

}  // namespace linkfold
