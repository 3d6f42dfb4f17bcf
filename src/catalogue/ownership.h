// Whose hand placed a file. A file or symbolic link of another user (root
// aside) in a folder that others may write could have been planted there to
// make this program write where that user chooses, or read what they chose:
// such a name is neither written through nor replaced, and what it holds is
// not taken for this user's own work.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace linkfold {

struct OtherUser {
    uid_t Uid = 0;
    std::string Name;  // the user's login name, or the number when it has none
};

// The owner of what path names itself (a symbolic link as the link, not what
// it points to), when that is a user other than this process's and not root.
// Nothing when it is this process's user or root, or when nothing has that name.
std::optional<OtherUser> OwnedByAnotherUser(const std::string& path);

// True when users other than this process's may add, remove or rename names
// in folder: it is writable by its group or by everyone, or it belongs to
// another user (root aside). False for a folder that cannot be looked at.
bool OthersMayWriteIn(const std::string& folder);
// The same for a folder looked at already.
bool OthersMayWriteIn(const struct stat& folder);

// The user's login name, or the number when it has none.
std::string UserName(uid_t uid);

// The other user who could have placed what path names there (a symbolic
// link as the link): its owner, when that is another user (root aside) and
// the folder that holds the name is one others may write. Nothing otherwise.
std::optional<OtherUser> PlacedByAnotherUser(const std::string& path);
// The same for a name whose owner is known already.
std::optional<OtherUser> PlacedByAnotherUser(const std::string& path, uid_t owner);
// The same for a name whose owner and folder are known already.
std::optional<OtherUser> PlacedByAnotherUser(uid_t owner, const struct stat& folder);

// Why a symbolic link met on the way to a name is not followed: "it is" the
// link (itself: the very name given) or "it leads through" here, "a symbolic
// link that belongs to another user (name), in a folder others may write".
std::string PlacedLinkRefusal(bool itself, const std::string& here, const OtherUser& owner);

}  // namespace linkfold
