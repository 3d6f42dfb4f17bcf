// A new file that takes the place of an old one: where it is written, what
// it keeps of the file it replaces, and its writing. Both the save of the
// data files (savetogether.h) and the whole-file write (writewhole.h) are
// made of these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "fileio.h"

namespace linkfold {

struct PlannedFile {
    std::string Name;    // the user's name for the file
    std::string Target;  // where the write lands: the file itself, or where its link leads
    std::string New;     // the new file, renamed over Target
    std::optional<mode_t> Mode;
    std::optional<std::pair<uid_t, gid_t>> Owner;
    std::string_view Bytes;
    PathFacts Folder;  // the folder of Target, as it was looked at
};

// Where a replacement of name goes (its new file: the target's name and
// suffix) and what it keeps of the file it replaces. Refuses before anything
// is written when the new file could not take the old one's place.
PlannedFile PlanReplacement(const std::string& name, std::string_view bytes, const std::string& suffix);

// Writes the new file of plan and flushes it, noting it in created as soon
// as it exists.
void WriteNewFile(const PlannedFile& plan, std::vector<std::string>& created);

}  // namespace linkfold
