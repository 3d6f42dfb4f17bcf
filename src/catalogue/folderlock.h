// One writer per catalogue: a lock on "linkfold.lock" in the folder that
// really holds the data files (where their symbolic links lead; in both
// folders when the two files live apart), so every window and command that
// reaches the same files, through whatever folder, shares it. Held by the
// window for its whole run and by every command that changes the catalogue.
// It is an operating-system lock (flock), so the kernel lets go of it when
// its process ends, however it ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogueerror.h"

namespace linkfold {

inline constexpr const char* LockFile = "linkfold.lock";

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
    // Takes the lock of the catalogue of the working folder; throws
    // FolderBusy when it is held. A folder where no lock file can be made (a
    // read-only one) is taken without one: nothing can be saved there anyway.
    static DataFolderLock Acquire();
    // The same, or nothing when the lock is held elsewhere.
    static std::optional<DataFolderLock> TryAcquire();

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(std::vector<int> held) : slots_(std::move(held)) {}
    std::vector<int> slots_;  // one per folder
};

// True when this process holds the lock of the working folder's catalogue.
bool DataFolderLockedHere();

// For one save: nothing when this process holds the lock already, otherwise
// the lock taken for the caller (FolderBusy when it cannot be had).
std::optional<DataFolderLock> LockForSave();

// The working folder as the user knows it, for messages.
std::string WorkingFolderName();

} // namespace linkfold
