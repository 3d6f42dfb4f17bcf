// The two ways a command fails, both ending it with nothing done: wrong use
// of the command line, or an error while doing the work. Both carry the
// message for standard error. And the exit statuses, the same for every
// command.
#pragma once

#include <stdexcept>

namespace linkfold::cli {

// The command line itself is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command could not do its job (a missing folder, an unreadable data
// file or bookmarks file, the folder's lock held by another, a catalogue not
// read whole, a save that failed, ...).
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All done.
inline constexpr int ExitOk = 0;
// Done in part: links left out of an import, links that are not fine.
inline constexpr int ExitDoneInPart = 1;
// Nothing done: a UsageError or a CommandError.
inline constexpr int ExitNothingDone = 2;

// The names these statuses had before, kept for the check command.
inline constexpr int ExitFailure = ExitDoneInPart;
inline constexpr int ExitUsage = ExitNothingDone;

}  // namespace linkfold::cli
