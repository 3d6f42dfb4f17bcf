// Writing files whole or not at all. A single file (the page, the listing,
// an export) goes to a temporary file beside it that is renamed into place.
// The data files are replaced together: both new files are written and
// flushed, a commit record names what replaces what, and only then are they
// renamed. A reader finishes a save that a crash interrupted, and reads the
// files of one save only, so the data files are always both old or both new.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogueerror.h"
#include "fileio.h"

namespace linkfold {

// The commit record of a save under way, in the folder that really holds
// "category.dat" (where its link leads), so every folder that reaches the
// same files finds it.
inline constexpr const char* CommitFile = "linkfold.commit";

struct NewFileContents {
    std::string Name;  // one of the data files, or their conversion copies
    std::string_view Bytes;
};

// Replaces the named files of the working folder together, under the
// catalogue's lock (taken here unless this process holds it). A file that is
// a symbolic link keeps its link: its target is replaced. Each file keeps its
// permission bits. A file that may not be written or replaced (see
// RequireRenamable), a link or file another user could have placed on the
// way (see CheckedWriteTarget), or one that is not a regular file, fails the
// save before anything is written. A failure before the commit record is complete leaves
// every file as it was; one after it is finished here, or by the next reader.
void ReplaceFilesTogether(const std::vector<NewFileContents>& files);

// Completes a save that was interrupted (rolls forward when its commit record
// is complete, removes its leftover new files when not). Takes the lock for
// it; when another process holds the lock, it leaves everything to that
// process. Only new files whose saving process has ended are removed, never
// those of a save still running, nor another user's files in a folder
// others may write. Cheap when there is nothing to finish.
void FinishInterruptedSave();

// The named data files as one save left them, opened for reading, with or
// without the lock: the files as they stand, or, while a complete commit
// record is in place (a save between its renames, or one whose roll-forward
// failed), the new files it names. Unchanged() tells afterwards whether a save
// replaced any of them meanwhile; the files stay open until this is dropped,
// so an identity seen cannot pass to another file before the check.
class FilesOfOneSave {
public:
    // Throws when a commit record names files that are not this catalogue's,
// or another user placed it (see PlacedByAnotherUser).
    explicit FilesOfOneSave(const std::vector<std::string>& names);
    // The file of names[i], nothing when there is none; throws what keeps it
    // from being read.
    File* Opened(std::size_t i);
    bool Unchanged() const;

private:
    struct Entry {
        std::string Name;
        std::string NewFile;  // the committed new file, when a record names one
        std::optional<File> Opened;
        std::optional<CatalogueError> Failure;
        FileIdentity Seen;
    };
    std::string recordPath_;
    std::optional<File> record_;
    FileIdentity recordSeen_;
    std::vector<Entry> files_;
};

// Pauses before another attempt at reading files that a save replaced while
// they were read; throws once they kept changing for too long.
void WaitToReadAgain(int attempt, const std::vector<std::string>& names);

// read(FilesOfOneSave&) with the named files, again while a save replaced
// them meanwhile: what it returns comes from the files of one save.
template <class Read>
auto ReadAsOneSave(const std::vector<std::string>& names, Read read)
{
    for (int attempt = 1;; ++attempt) {
        FilesOfOneSave files(names);
        auto result = read(files);
        if (files.Unchanged()) return result;
        WaitToReadAgain(attempt, names);
    }
}

// Writes path whole or not at all: a temporary file beside it (beside the
// target of a symbolic link), flushed and renamed into place, keeping the
// permission bits of the file it replaces. A link or file another user
// could have placed on the way is refused (see CheckedWriteTarget), before
// anything is written. On a failure the old file stays.
// Temporary files that a writer of the same file left when its process
// ended are cleared away first.
void WriteFileWhole(const std::string& path, std::string_view bytes);

// Removes the temporary files of whole-file writes of target (the file the
// write lands on, the target of a symbolic link) whose process has ended.
void ClearStaleTemporaries(const std::string& target);

} // namespace linkfold
