// Writing files whole or not at all. A single file (the page, the listing,
// an export) goes to a temporary file beside it that is renamed into place.
// The data files are replaced together: both new files are written and
// flushed, a commit record names what replaces what, and only then are they
// renamed. A reader finishes a save that a crash interrupted, so the data
// files are always both old or both new.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace linkfold {

// The commit record of a save under way, in the working folder.
inline constexpr const char* CommitFile = "linkfold.commit";

struct NewFileContents {
    std::string Name;  // one of the data files, or their conversion copies
    std::string_view Bytes;
};

// Replaces the named files of the working folder together, under the
// folder's lock (taken here unless this process holds it). A file that is a
// symbolic link keeps its link: its target is replaced. Each file keeps its
// permission bits. A file that may not be written, or is not a regular file,
// fails the save before anything is written. A failure before the commit
// record is complete leaves every file as it was; one after it is finished
// here, or by the next reader.
void ReplaceFilesTogether(const std::vector<NewFileContents>& files);

// Completes a save that was interrupted (rolls forward when its commit record
// is complete, removes its leftover new files when not). Takes the folder's
// lock for it; when another process holds the lock, it leaves everything to
// that process. Cheap when there is nothing to finish.
void FinishInterruptedSave();

// Writes path whole or not at all: a temporary file beside it (beside the
// target of a symbolic link), flushed and renamed into place, keeping the
// permission bits of the file it replaces. On a failure the old file stays.
void WriteFileWhole(const std::string& path, std::string_view bytes);

} // namespace linkfold
