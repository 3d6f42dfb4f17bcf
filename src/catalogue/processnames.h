// The names of the files this program makes beside a file it replaces,
// tagged with the process that makes them, so that a later run tells the
// leftovers of an ended process from the files of one still running:
//
//   <file>.linkfold-<pid>.new            a save's new file (savetogether.h)
//   <file>.linkfold-<pid>-<serial>.tmp   a whole-file write's temporary file
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace linkfold {

// What a save appends to a file's name for its new file: unique to this
// process, and found again by SaverOfNewFile after a crash.
std::string SaveSuffix();

// The pid of the save whose new file for base this name is, or nothing when
// it is none.
std::optional<long long> SaverOfNewFile(std::string_view name, std::string_view base);

// The temporary name of one whole-file write of target: unique to this
// process and this write.
std::string TemporaryName(const std::string& target, unsigned serial);

// The pid of the writer whose temporary file for base this name is, or nothing.
std::optional<long long> WriterOfTemporary(std::string_view name, std::string_view base);

}  // namespace linkfold
