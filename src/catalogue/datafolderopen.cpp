/*
 * Walks a path to a folder one name at a time, opening each name from the descriptor of the folder
 * before it, so a rename on the way cannot redirect the part already walked. Names still to visit
 * wait in a queue; a symbolic link that passes the owner check puts its target's names at the
 * front of it. Failures come back as a value with errno and text, not as an exception. The
 * descriptor reached goes to the caller, who can make it the working folder.
 */
#include "datafolderopen.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fileio.h"
#include "ownership.h"

namespace linkfold {
namespace {

// As many as the kernel follows on one path.
constexpr int MaxLinks = 40;

// The path walked so far, for messages.
std::string Joined(bool absolute, const std::vector<std::string>& names)
{
    std::string path = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) path += '/';
        path += names[i];
    }
    return path.empty() ? "." : path;
}

// Takes the error as an argument, so errno is read at the call, before the string work here can
// change it.
FolderOpening Failed(int error, bool missing)
{
    FolderOpening failed;
    failed.Error = error;
    failed.Why = std::strerror(error);
    failed.Missing = missing;
    return failed;
}

// O_PATH: a folder that may be entered but not listed can still be held.
std::optional<HeldFolder> OpenHere(int at, const char* name, int flags)
{
    // O_DIRECTORY in flags admits folders alone; O_NOFOLLOW together with O_PATH yields a link
    // itself instead of failing on it.
    const int fd = ::openat(at, name, O_PATH | O_CLOEXEC | flags);
    if (fd < 0) return std::nullopt;
    return HeldFolder(fd);
}

}  // namespace

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    // Without this test, a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HeldFolder::~HeldFolder()
{
    if (fd_ >= 0) ::close(fd_);
}

int HeldFolder::Enter() const { return ::fchdir(fd_) == 0 ? 0 : errno; }

std::optional<HeldFolder> HoldWorkingFolder() { return OpenHere(AT_FDCWD, ".", O_DIRECTORY); }

FolderOpening OpenDataFolder(const std::string& path, bool create)
{
    if (path.empty()) return Failed(ENOENT, true);
    bool absolute = path.front() == '/';
    // The folder walked to so far, and what it is (its owner and mode).
    std::optional<HeldFolder> at = OpenHere(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY);
    struct stat atInfo;
    if (!at || ::fstat(at->Descriptor(), &atInfo) != 0) return Failed(errno, false);
    std::vector<std::string> walked;  // for messages: the names from where the walk stands
    std::deque<std::string> ahead = PathParts(path);
    int links = 0;
    while (!ahead.empty()) {
        const std::string name = std::move(ahead.front());
        ahead.pop_front();
        // Every folder walked is a real one, no link, so ".." is the one before it.
        if (name != "..")
            walked.push_back(name);
        else if (!walked.empty() && walked.back() != "..")
            walked.pop_back();
        else if (!absolute)
            walked.push_back(name);
        std::optional<HeldFolder> here = OpenHere(at->Descriptor(), name.c_str(), O_NOFOLLOW);
        if (!here && errno == ENOENT && create) {
            // EEXIST means the name appeared since the failed open; it is opened below and judged
            // like one found there.
            if (::mkdirat(at->Descriptor(), name.c_str(), 0777) != 0 && errno != EEXIST) return Failed(errno, true);
            here = OpenHere(at->Descriptor(), name.c_str(), O_NOFOLLOW);
        }
        if (!here) return Failed(errno, errno == ENOENT || errno == ENOTDIR);
        struct stat info;
        if (::fstatat(here->Descriptor(), "", &info, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
            return Failed(errno, false);
        if (S_ISLNK(info.st_mode)) {
            if (const std::optional<OtherUser> owner = PlacedByAnotherUser(info.st_uid, atInfo)) {
                FolderOpening refused;
                refused.Error = EPERM;
                refused.Why = PlacedLinkRefusal(links == 0 && ahead.empty(), Joined(absolute, walked), *owner);
                return refused;
            }
            // Counted over the whole walk, not per name, so links that lead to each other end at
            // the 41st with ELOOP.
            if (++links > MaxLinks) return Failed(ELOOP, false);
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(here->Descriptor(), "", target, sizeof target);
            if (length < 0) return Failed(errno, false);
            if (length == 0) return Failed(ENOENT, true);
            // readlinkat cuts a long target without an error, so a full buffer may hold just a
            // part of it.
            if (static_cast<std::size_t>(length) == sizeof target) return Failed(ENAMETOOLONG, false);
            // The target is found from the folder that holds the link, or from "/".
            walked.pop_back();
            if (target[0] == '/') {
                absolute = true;
                walked.clear();
                at = OpenHere(AT_FDCWD, "/", O_DIRECTORY);
                if (!at || ::fstat(at->Descriptor(), &atInfo) != 0) return Failed(errno, false);
            }
            const std::deque<std::string> names = PathParts(std::string(target, static_cast<std::size_t>(length)));
            // With "b" still ahead, a link to "x/y" makes the queue x, y, b.
            ahead.insert(ahead.begin(), names.begin(), names.end());
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            if (!ahead.empty()) return Failed(ENOTDIR, true);
            FolderOpening file;
            file.Error = ENOTDIR;
            file.Why = "it is a file, not a folder";
            return file;
        }
        // Folder and facts move together: the next link is judged by the owner and mode of the
        // folder that holds it.
        at = std::move(here);
        atInfo = info;
    }
    FolderOpening opened;
    opened.Folder = std::move(at);
    return opened;
}

}  // namespace linkfold
