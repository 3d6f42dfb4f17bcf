// The two ways a command fails: wrong use of the command line, or an error
// while doing the work. Both carry the message for standard error.
#pragma once

#include <stdexcept>

namespace linkfold::cli {

// Exit status 2: the command line itself is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exit status 1: the command could not do its job (unreadable file, not a
// bookmarks file, a catalogue not read whole, ...).
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

} // namespace linkfold::cli
