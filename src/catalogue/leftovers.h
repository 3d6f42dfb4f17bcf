// The sweep of what a process of this program left behind when it ended in
// the middle of a save or a whole-file write (processnames.h). Only the files
// of ended processes are taken, never those of a save or write still
// running, nor another user's files in a folder others may write.
#pragma once

#include <string>
#include <vector>

namespace linkfold {

struct Leftover {
    std::string Path;
    std::string Label;  // the name of the file it was to replace
};

// New files of saves that never finished and whose process has ended: beside
// every file a save may replace, and the commit record's own new file. This
// process is between saves whenever it looks, so its own count as ended.
std::vector<Leftover> FindLeftovers();

// Removes the temporary files of whole-file writes of target (the file the
// write lands on, the target of a symbolic link) whose process has ended.
void ClearStaleTemporaries(const std::string& target);

}  // namespace linkfold
