// Writing a single file (the page, the listing, the settings, an export)
// whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// Writes path whole or not at all: a temporary file beside it (beside the
// target of a symbolic link), flushed and renamed into place, keeping the
// permission bits of the file it replaces. A link or file another user
// could have placed on the way is refused (see CheckedWriteTarget), before
// anything is written. On a failure the old file stays.
// Temporary files that a writer of the same file left when its process
// ended are cleared away first, at this process's first write of the file.
void WriteFileWhole(const std::string& path, std::string_view bytes);

}  // namespace linkfold
