/*
 * Wraps the POSIX file calls so that a failed read, write, flush or rename throws a CatalogueError
 * with the step, the file's label and the reason. Such a step first asks one shared fault hook,
 * which can make it fail with a chosen errno. An open file owns its descriptor and closes it when
 * dropped. Around this stand the checks for replacing a file: links are followed to the file
 * really meant, and facts gathered once about it and its folder decide whether it may be written
 * and renamed over.
 */
#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "catalogueerror.h"
#include "ownership.h"

namespace linkfold {
namespace {

// Long writes go in blocks, each a step of its own for the fault hook (and
// in one call without one).
constexpr std::size_t WriteBlock = std::size_t{64} * 1024;
// Whole files are read in blocks of this size.
constexpr std::size_t ReadBlock = std::size_t{64} * 1024;

// Built on first use, so the start order of globals in other files does not matter. While it is
// empty, Injected returns 0.
FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

[[noreturn]] void Fail(FileOp op, const std::string& label, const std::string& why)
{
    throw CatalogueError(std::string("Cannot ") + FileOpName(op) + " " + label + ": " + why);
}

[[noreturn]] void FailErrno(FileOp op, const std::string& label, int error) { Fail(op, label, std::strerror(error)); }

// The injected error for this step, or 0.
int Injected(FileOp op, const std::string& label) { return FaultHook() ? FaultHook()(op, label) : 0; }

// The append-only and immutable marks of path, asked of the file itself;
// none where the file system keeps no such marks or the file cannot be
// opened to ask.
int InodeMarks(const std::string& path, int openFlags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    if (fd < 0) return 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    ::close(fd);
    return flags & (FS_APPEND_FL | FS_IMMUTABLE_FL);
}

// The contents of a symbolic link; empty when it cannot be read.
std::string LinkContents(const std::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    // A full buffer may hold a cut target, which would name another file, so it counts as
    // unreadable.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string JoinedPath(bool absolute, const std::vector<std::string>& parts)
{
    std::string path = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) path += (i == 0 ? "" : "/") + parts[i];
    return path.empty() ? "." : path;
}

}  // namespace

// Drops empty parts and "." but keeps "..", whose meaning depends on the links before it:
// "/a//./b/../c" gives a, b, .., c. The leading slash is lost, so a caller must note for itself
// whether the path was absolute.
std::deque<std::string> PathParts(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start && path.compare(start, end - start, ".") != 0) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

FileIdentity IdentityAt(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return FileIdentity{errno, 0, 0};
    return FileIdentity{0, info.st_dev, info.st_ino};
}

const char* FileOpName(FileOp op)
{
    // There is no default case, so a compiler can warn when a new FileOp lacks its words, which
    // complete the sentence that Fail begins with "Cannot".
    switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Create: return "create";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Flush: return "flush";
    case FileOp::Close: return "close";
    case FileOp::Rename: return "rename";
    case FileOp::Remove: return "remove";
    case FileOp::Access: return "replace";
    case FileOp::SyncFolder: return "flush the folder";
    }
    return "?";
}

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

File File::OpenForReading(const std::string& path, const std::string& label)
{
    std::optional<File> file = OpenIfThere(path, label);
    if (!file) FailErrno(FileOp::Open, label, ENOENT);
    return std::move(*file);
}

// Tells a missing file from an unreadable one: ENOENT, real or injected, gives an empty result,
// while other errors throw. A link whose target is gone counts as missing too, since open follows
// it.
std::optional<File> File::OpenIfThere(const std::string& path, const std::string& label)
{
    int error = Injected(FileOp::Open, label);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = error != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error == 0) error = errno;
        if (error == ENOENT) return std::nullopt;
        FailErrno(FileOp::Open, label, error);
    }
    // The descriptor gets its owner before the checks below, so a throw there closes it.
    std::optional<File> file(File(fd, path, label));
    struct stat info;
    if (::fstat(fd, &info) != 0) FailErrno(FileOp::Open, label, errno);
    if (S_ISDIR(info.st_mode)) Fail(FileOp::Open, label, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode)) Fail(FileOp::Open, label, "it is not a regular file");
    return file;
}

// A given mode is met exactly: with 0664 and a umask of 022 the open yields 0644, and fchmod then
// sets 0664. Without one, the umask narrows 0666 as usual.
File File::CreateNew(const std::string& path, const std::string& label, std::optional<mode_t> mode)
{
    if (int e = Injected(FileOp::Create, label)) FailErrno(FileOp::Create, label, e);
    // O_EXCL: a name placed meanwhile, a symbolic link too, fails the create.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0666));
    if (fd < 0) FailErrno(FileOp::Create, label, errno);
    File file(fd, path, label);
    // The umask must not narrow what the file it replaces allowed.
    if (mode && ::fchmod(fd, *mode) != 0) {
        // Kept aside because the unlink may change errno.
        const int error = errno;
        DiscardFile(path);
        FailErrno(FileOp::Create, label, error);
    }
    return file;
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), label_(std::move(other.label_))
{
}

// A close error is lost here, as a destructor cannot report it; a writer calls Close first to hear
// of it.
File::~File()
{
    if (fd_ >= 0) ::close(fd_);
}

long long File::Size()
{
    struct stat info;
    if (::fstat(fd_, &info) != 0) FailErrno(FileOp::Read, label_, errno);
    return info.st_size;
}

// Asks the descriptor, not the path, so comparing it with IdentityAt shows whether a name still
// leads to this open file.
FileIdentity File::Identity() const
{
    struct stat info;
    if (::fstat(fd_, &info) != 0) return FileIdentity{errno, 0, 0};
    return FileIdentity{0, info.st_dev, info.st_ino};
}

// May return fewer bytes than asked, and 0 at the end of the file, so a caller that needs more
// must loop, as ReadWhole does.
std::size_t File::ReadSome(void* buffer, std::size_t n)
{
    if (int e = Injected(FileOp::Read, label_)) FailErrno(FileOp::Read, label_, e);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) FailErrno(FileOp::Read, label_, errno);
    }
}

// Loops because one write call may take just a part. With a hook set, 150000 bytes are three
// steps, ending at 65536, 131072 and 150000, so a fault can leave a partly written file. The loop
// tests at its end, so zero bytes still ask the hook once.
void File::Write(const void* data, std::size_t n)
{
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    do {
        if (int e = Injected(FileOp::Write, label_)) FailErrno(FileOp::Write, label_, e);
        // Blocks are steps only for a fault hook; without one, the rest goes in one call.
        const std::size_t blockEnd = FaultHook() ? std::min(n, done + WriteBlock) : n;
        while (done < blockEnd) {
            const ssize_t put = ::write(fd_, in + done, blockEnd - done);
            if (put < 0) {
                if (errno == EINTR) continue;
                FailErrno(FileOp::Write, label_, errno);
            }
            done += static_cast<std::size_t>(put);
        }
    } while (done < n);
}

// Written bytes may still sit in the kernel's cache. A file flushed before it is renamed into
// place does not show up there half-written after a crash.
void File::Flush()
{
    if (int e = Injected(FileOp::Flush, label_)) FailErrno(FileOp::Flush, label_, e);
    if (::fsync(fd_) != 0) FailErrno(FileOp::Flush, label_, errno);
}

void File::Close()
{
    // Given up before the call, so that when this throws the destructor does not close the number
    // again; by then it could belong to another file.
    const int fd = std::exchange(fd_, -1);
    if (int e = Injected(FileOp::Close, label_)) {
        ::close(fd);
        FailErrno(FileOp::Close, label_, e);
    }
    if (::close(fd) != 0) FailErrno(FileOp::Close, label_, errno);
}

std::string ReadWhole(File& file, std::size_t limit)
{
    // One byte more than the limit is read, so the caller can tell a file that fits from a larger
    // one: with limit 100, a result of 101 bytes means too long.
    const std::size_t most = limit == NoReadLimit ? limit : limit + 1;
    std::string bytes;
    char buffer[ReadBlock];
    while (bytes.size() < most) {
        const std::size_t got = file.ReadSome(buffer, std::min(sizeof buffer, most - bytes.size()));
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    return bytes;
}

// The name changes over in one step, so a reader finds the old file or the new one. Both paths
// must lie on one file system; otherwise this fails with EXDEV.
void RenameFile(const std::string& from, const std::string& to, const std::string& label)
{
    if (int e = Injected(FileOp::Rename, label)) FailErrno(FileOp::Rename, label, e);
    if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(FileOp::Rename, label, errno);
}

void RemoveFile(const std::string& path, const std::string& label)
{
    if (int e = Injected(FileOp::Remove, label)) FailErrno(FileOp::Remove, label, e);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailErrno(FileOp::Remove, label, errno);
}

// For clearing up after another failure: it reports nothing, so the first error stays the one that
// is thrown.
void DiscardFile(const std::string& path) noexcept { ::unlink(path.c_str()); }

// Flushing a file does not flush its name: a create, rename or removal needs the folder flushed
// too to be sure to outlast a crash.
void SyncFolder(const std::string& folder)
{
    if (int e = Injected(FileOp::SyncFolder, folder)) FailErrno(FileOp::SyncFolder, folder, e);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) FailErrno(FileOp::SyncFolder, folder, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder at all; they have nothing to lose by it.
    if (result != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
        FailErrno(FileOp::SyncFolder, folder, error);
}

PathFacts FactsOf(const std::string& path)
{
    // One call tells all, the marks included where the file system reports
    // them this way (ext4, XFS, Btrfs); elsewhere the file is asked itself.
    constexpr unsigned Marks = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    struct statx info;
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_BTIME, &info) != 0)
        return {};
    PathFacts facts;
    facts.Exists = true;
    facts.Mode = info.stx_mode;
    facts.Owner = info.stx_uid;
    facts.Group = info.stx_gid;
    facts.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
    facts.Inode = info.stx_ino;
    if ((info.stx_mask & STATX_BTIME) != 0) facts.Born.emplace(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    // Both marks must be reported as supported, since an attribute bit of 0 says nothing where the
    // file system does not know it.
    if ((info.stx_attributes_mask & Marks) == Marks)
        facts.Marked = (info.stx_attributes & Marks) != 0;
    else
        facts.Marked = InodeMarks(path, S_ISDIR(facts.Mode) ? O_DIRECTORY : 0) != 0;
    return facts;
}

void RequireWritable(const std::string& path, const std::string& label, const PathFacts& facts)
{
    if (int e = Injected(FileOp::Access, label)) FailErrno(FileOp::Access, label, e);
    if (!facts.Exists) return;  // nothing there to protect
    // Tested on the mode because root passes the access check below even for a read-only file:
    // 0444 & 0222 is 0, while 0644 & 0222 leaves 0200.
    if ((facts.Mode & 0222) == 0) Fail(FileOp::Access, label, "it is read-only");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) FailErrno(FileOp::Access, label, errno);
}

// A rename changes the folder, not the file, so the file's own write permission does not decide
// here. The folder's sticky bit does, as on /tmp, and so do the marks of both.
void RequireRenamable(const std::string& label, const PathFacts& facts, const PathFacts& folder)
{
    if (!folder.Exists) return;  // creating the new file says why
    // Root may replace anyone's file; everybody else only their own, or any
    // in a folder of their own.
    if (facts.Exists && (folder.Mode & S_ISVTX) != 0) {
        const uid_t self = ::geteuid();
        if (self != 0 && facts.Owner != self && folder.Owner != self)
            Fail(FileOp::Access, label,
                 "it belongs to another user, in a folder where only a file's owner may replace it");
    }
    if (folder.Marked) Fail(FileOp::Access, label, "its folder is marked append-only or immutable");
    if (facts.Exists && facts.Marked) Fail(FileOp::Access, label, "it is marked append-only or immutable");
}

// Lets a replacement hit the file itself and leave the links to it in place. Where a link cannot
// be read, the path reached so far is returned.
std::string WriteTarget(const std::string& path)
{
    std::string target = path;
    // A bounded walk along the links, so a loop of links ends too.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (length < 0) return target;
        const std::string link(buffer, static_cast<std::size_t>(length));
        if (link.empty()) return target;
        if (link.front() == '/') {
            target = link;
        } else {
            // A relative target counts from the link's folder: "d/f" leading to "../g" becomes
            // "d/../g".
            target = FolderOf(target);
            target += '/';
            target += link;
        }
    }
    return target;
}

// Unlike WriteTarget, looks at links among the folders too, and throws when PlacedByAnotherUser
// objects to a link on the way or to the file at the end. Names that do not exist yet are kept in
// the result, so it also serves a file about to be created.
std::string CheckedWriteTarget(const std::string& path, const std::string& label)
{
    const auto owned = [](const OtherUser& owner) { return "another user (" + owner.Name + ")"; };
    const std::string shared = ", in a folder others may write";
    const auto fileRefusal = [&](bool itself, const std::string& here, const OtherUser& owner) {
        return (itself ? std::string("it belongs to ") : "the file it leads to, " + here + ", belongs to ") +
               owned(owner) + shared;
    };
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> walked;  // folders that are no links, then the name at hand
    std::deque<std::string> ahead = PathParts(path);
    int links = 0;
    while (!ahead.empty()) {
        std::string part = std::move(ahead.front());
        ahead.pop_front();
        // The relative path "a/../../b" drops a, keeps the second ".." and gives "../b"; in an
        // absolute path, ".." at the root is dropped.
        if (part == "..") {
            // What was walked leads through no link, so its parent is the one before it.
            if (!walked.empty() && walked.back() != "..")
                walked.pop_back();
            else if (!absolute)
                walked.push_back(part);
            continue;
        }
        walked.push_back(std::move(part));
        const std::string here = JoinedPath(absolute, walked);
        struct stat info;
        // A name that is not there yet is made by the write, in a folder walked already.
        if (::lstat(here.c_str(), &info) != 0) break;
        // The name path itself gives, not one the walk was led to.
        const bool itself = links == 0 && ahead.empty();
        if (S_ISLNK(info.st_mode)) {
            if (const std::optional<OtherUser> owner = PlacedByAnotherUser(here, info.st_uid))
                Fail(FileOp::Write, label, PlacedLinkRefusal(itself, here, *owner));
            if (++links > 40) FailErrno(FileOp::Write, label, ELOOP);
            const std::string contents = LinkContents(here);
            if (contents.empty()) break;
            // The link's own name goes, so a relative target continues from the folder that holds
            // it.
            walked.pop_back();
            if (contents.front() == '/') {
                absolute = true;
                walked.clear();
            }
            std::deque<std::string> parts = PathParts(contents);
            ahead.insert(ahead.begin(), parts.begin(), parts.end());
            continue;
        }
        if (ahead.empty()) {
            if (const std::optional<OtherUser> owner = PlacedByAnotherUser(here, info.st_uid))
                Fail(FileOp::Access, label, fileRefusal(itself, here, *owner));
        } else if (!S_ISDIR(info.st_mode)) {
            break;
        }
    }
    // After an early break, the names not reached are added unchanged, so the caller still gets
    // the full path.
    for (std::string& part : ahead) walked.push_back(std::move(part));
    return JoinedPath(absolute, walked);
}

// Works on the text alone: "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder == "." ? name : folder + "/" + name;
}

// lstat sees the link itself, so a link whose target is gone still counts as there.
bool NameExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The Error test keeps two folders that cannot be looked up from passing as the same one.
bool SameFolder(const std::string& a, const std::string& b)
{
    const FileIdentity first = IdentityAt(a);
    return first.Error == 0 && first == IdentityAt(b);
}

// Neither file has to exist: equal last names in one folder are enough, however the folder is
// spelled. Hard links with different names count as different files.
bool SameFile(const std::string& a, const std::string& b)
{
    return BaseName(a) == BaseName(b) && SameFolder(FolderOf(a), FolderOf(b));
}

}  // namespace linkfold
