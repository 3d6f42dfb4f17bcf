/*
 * Decides whether a name could have been put in place by another user, from two facts: who owns it
 * and who may write in its folder. The overloads differ only in how much the caller has already
 * looked up, and they name the other user for messages. Root and this process's effective user
 * never count as another user.
 */
#include "ownership.h"

#include "fileio.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace linkfold {
namespace {

bool Trusted(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

}  // namespace

std::optional<OtherUser> OwnedByAnotherUser(const std::string& path)
{
    struct stat info;
    // Uses lstat so that a link is judged by its own owner; a failed look yields nothing.
    if (::lstat(path.c_str(), &info) != 0 || Trusted(info.st_uid)) return std::nullopt;
    return OtherUser{info.st_uid, UserName(info.st_uid)};
}

bool OthersMayWriteIn(const std::string& folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) return false;
    return OthersMayWriteIn(info);
}

bool OthersMayWriteIn(const struct stat& folder)
{
    // A folder of mode 1777 counts although its sticky bit limits removal, since others can still
    // add names there. A foreign owner counts whatever the mode, as an owner can change it.
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !Trusted(folder.st_uid);
}

std::optional<OtherUser> PlacedByAnotherUser(const std::string& path)
{
    std::optional<OtherUser> owner = OwnedByAnotherUser(path);
    if (owner && !OthersMayWriteIn(FolderOf(path))) owner.reset();
    return owner;
}

std::optional<OtherUser> PlacedByAnotherUser(const std::string& path, uid_t owner)
{
    if (Trusted(owner) || !OthersMayWriteIn(FolderOf(path))) return std::nullopt;
    return OtherUser{owner, UserName(owner)};
}

std::optional<OtherUser> PlacedByAnotherUser(uid_t owner, const struct stat& folder)
{
    if (Trusted(owner) || !OthersMayWriteIn(folder)) return std::nullopt;
    return OtherUser{owner, UserName(owner)};
}

std::string PlacedLinkRefusal(bool itself, const std::string& here, const OtherUser& owner)
{
    std::string why = itself ? "it is" : "it leads through " + here + ",";
    why.append(" a symbolic link that belongs to another user (").append(owner.Name);
    why.append("), in a folder others may write");
    return why;
}

std::string UserName(uid_t uid)
{
    // sysconf may return -1 when it has no fixed limit, hence the fallback size.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // getpwuid_r also returns 0 when no entry matches, so found must be checked as well.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return found->pw_name;
    return std::to_string(uid);
}

}  // namespace linkfold
