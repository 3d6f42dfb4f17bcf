// The bytes of a bookmarks file, from a file, a FIFO or standard input.
#pragma once

#include <string>

namespace linkfold::bookmarks {

// The file name that means standard input.
inline constexpr const char* StandardInputName = "-";

// How a file is named in messages: "standard input" for "-", else its path.
std::string BookmarkSourceName(const std::string& path);

// Every byte of the file at path: a regular file, a FIFO or a pipe, or
// standard input for "-" (whatever it is, but a folder). Opening never waits
// for a writer to come; reading waits for the bytes until the writer ends.
// Throws BookmarkFileError when it cannot be read, is something else, or
// holds more than 256 MiB. Memory: the bytes once, and a block of the
// stream while it is read.
std::string ReadBookmarkBytes(const std::string& path);

}  // namespace linkfold::bookmarks
