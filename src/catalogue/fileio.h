// The file layer under the catalogue store and the page builder: plain POSIX
// calls, each checked, each failure raised as a CatalogueError. Tests fail any
// single step through the fault hook instead of filling a disk, or stop a
// step dead by throwing from the hook.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace linkfold {

// Which file a name leads to (device and inode), or why it leads to none.
// While a file is open its inode cannot be given to another file, so an
// identity taken from an open file stays unique until it is closed.
struct FileIdentity {
    int Error = 0;  // errno of the look-up; 0 when the name leads to a file
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what path leads to, following symbolic links.
FileIdentity IdentityAt(const std::string& path);

enum class FileOp { Open, Create, Read, Write, Flush, Close, Rename, Remove, Access, SyncFolder };

const char* FileOpName(FileOp op);

// Called before every step with the name of the file the step works for (the
// user's file name, also while its temporary file is written, or the folder
// for SyncFolder); returning a non-zero errno makes that step fail with that
// error. A long write calls it once for every block. Empty in the program.
using FileFaultHook = std::function<int(FileOp op, const std::string& name)>;
void SetFileFaultHook(FileFaultHook hook);

// ReadWhole without a bound: every byte up to the file's end.
inline constexpr std::size_t NoReadLimit = static_cast<std::size_t>(-1);

// An open file, closed (unchecked) when dropped without Close(). Errors name
// the file by its label: the user's file name, not a temporary one.
class File {
public:
    // An existing regular file, read only (nothing else is ever opened for
    // reading). Anything else, a FIFO or a device, is refused without blocking.
    static File OpenForReading(const std::string& path) { return OpenForReading(path, path); }
    static File OpenForReading(const std::string& path, const std::string& label);
    // The same, or nothing when no file has that name: a reader that looks
    // for a file that comes and goes learns in one step whether it was there.
    static std::optional<File> OpenIfThere(const std::string& path, const std::string& label);
    // A new file that must not exist yet: with the given permission bits, or
    // without them with the usual ones for a new file (0666 less the umask).
    static File CreateNew(const std::string& path, const std::string& label, std::optional<mode_t> mode);

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    long long Size();
    FileIdentity Identity() const;
    // Up to n bytes; 0 only at the end of the file.
    std::size_t ReadSome(void* buffer, std::size_t n);
    void Write(const void* data, std::size_t n);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void Flush();  // to the disk, not only to the system
    void Close();
    int Descriptor() const { return fd_; }

private:
    File(int fd, std::string path, std::string label) : fd_(fd), path_(std::move(path)), label_(std::move(label)) {}
    int fd_;
    std::string path_;
    std::string label_;
};

// The file's bytes from where it stands to its end, but no more than
// limit + 1 of them: a result longer than limit tells a file that holds more
// (or grew while it was read), without reading all of it.
std::string ReadWhole(File& file, std::size_t limit = NoReadLimit);

// Checked rename and removal; label names the file in the error.
void RenameFile(const std::string& from, const std::string& to, const std::string& label);
void RemoveFile(const std::string& path, const std::string& label);
// Removal that never fails: for clearing away this program's own leftovers.
void DiscardFile(const std::string& path) noexcept;
// Makes renames and new names in the folder durable.
void SyncFolder(const std::string& folder);

// What one look at a name tells, following symbolic links: whether it is
// there, its kind and permission bits, its owner, and whether it is marked
// append-only or immutable.
struct PathFacts {
    bool Exists = false;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
    bool Marked = false;
    // Which file it is, for as long as it lives: device, inode and the time
    // it was made, where the file system keeps that time (else no Born).
    dev_t Device = 0;
    ino_t Inode = 0;
    std::optional<std::pair<long long, unsigned>> Born;  // seconds and nanoseconds
};
PathFacts FactsOf(const std::string& path);

// Refuses, naming the file, to replace a file its user may not write: one
// the process has no write access to, or one without any write permission
// bit (protected by its owner, even against root). facts: FactsOf(path).
void RequireWritable(const std::string& path, const std::string& label, const PathFacts& facts);

// Refuses, naming the file, to go on when a new file beside it could not be
// renamed over it: in a sticky folder, a file of another user in a folder
// that is not the process's own; a file or folder marked append-only or
// immutable. Found before anything is written, so a save never stops half
// way for it. facts: FactsOf of the file; folder: FactsOf of its folder.
void RequireRenamable(const std::string& label, const PathFacts& facts, const PathFacts& folder);

// Where writing to path really lands: the file a symbolic link points to
// (followed to its end, also when that end does not exist yet), or path itself.
std::string WriteTarget(const std::string& path);

// The same for a writer, which must not be led by another hand: every
// symbolic link on the way (the name itself, the links it leads on through,
// and any among the folders of each) and the file at the end are looked at,
// and a link or file of another user (root aside) in a folder others may
// write is refused, naming label and that user. Such a link could have been
// placed to make this program overwrite a file of its user's, and such a
// file is not the user's to replace, whatever the kernel's own protection
// of shared folders is set to. The path given back leads through no link.
std::string CheckedWriteTarget(const std::string& path, const std::string& label);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// The name part of a path, behind its last slash.
std::string BaseName(const std::string& path);
// The names of a path between its slashes, the empty ones and "." left out.
std::deque<std::string> PathParts(const std::string& path);
// name in folder, as bare as it can be said from the working folder.
std::string InFolder(const std::string& folder, const std::string& name);
// Whether path names anything (a dangling symbolic link too).
bool NameExists(const std::string& path);
// Whether two paths lead to the same folder.
bool SameFolder(const std::string& a, const std::string& b);
// The same name in the same folder, however each path reaches it; the file
// itself need not exist yet.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace linkfold
