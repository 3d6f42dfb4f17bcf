// The data folder a command works in, opened once and then held by its
// descriptor: every later relative name leads into that very folder, however
// the path that named it changes meanwhile. On the way to it, a symbolic link
// of another user (root aside) in a folder others may write is not followed:
// it could have been placed to lead this program into a folder of its user's
// that the path was never meant to name (ownership.h).
#pragma once

#include <optional>
#include <string>

namespace linkfold {

// A folder held open by a descriptor of its own (closed when dropped).
class HeldFolder {
public:
    explicit HeldFolder(int fd) : fd_(fd) {}
    HeldFolder(HeldFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    int Descriptor() const { return fd_; }
    // Makes it the working folder: 0, or the errno of the failure.
    int Enter() const;

private:
    int fd_;
};

// What opening a data folder gave: the folder, or why there is none.
struct FolderOpening {
    std::optional<HeldFolder> Folder;
    int Error = 0;         // errno of the failed step, when there is no folder
    std::string Why;       // the failure for the user, e.g. "it is a file, not a folder"
    bool Missing = false;  // the failure is that a part of the path is not there, or no folder
};

// Opens path, a folder, walking it one name at a time from "/" or the
// working folder and following symbolic links (at most 40) by hand, so that
// each link is judged by its owner and the folder that holds it before it
// is followed. create: folders missing on the way are made (0777 less the
// umask), each in the folder just opened.
FolderOpening OpenDataFolder(const std::string& path, bool create = false);

// The working folder, held; nothing (errno set) when it cannot be opened.
std::optional<HeldFolder> HoldWorkingFolder();

}  // namespace linkfold
