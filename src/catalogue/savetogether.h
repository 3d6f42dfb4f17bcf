// The data files are replaced together: both new files are written and
// flushed, a commit record names what replaces what (commitrecord.h), and
// only then are they renamed. A save that a crash interrupted is finished by
// the next reader, so the data files are always both old or both new.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace linkfold {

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

}  // namespace linkfold
