// Reading the data files as one save left them, with or without the lock:
// never the categories of one save with the links of another, however often
// a save replaces them meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogueerror.h"
#include "fileio.h"

namespace linkfold {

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

// How many times a reader reads files that a save replaces while they are
// read before it gives up on them.
inline constexpr int ReadAttempts = 300;

// The pause after a failed attempt (counted from 1) before the next: a save
// replaces the files in a moment, so none after the first, then a little
// longer each time, up to a bound; some seconds in all.
std::chrono::milliseconds PauseAfterAttempt(int attempt);

// How a reader waits between attempts: the program sleeps; a test counts the
// pauses instead of waiting them out.
using ReadPause = std::function<void(std::chrono::milliseconds)>;
void SleepBetweenReads(std::chrono::milliseconds pause);

// After a failed attempt: pauses before another, or throws once the files
// changed under ReadAttempts attempts.
void WaitToReadAgain(int attempt, const std::vector<std::string>& names, const ReadPause& pause = SleepBetweenReads);

// read(FilesOfOneSave&) with the named files, again while a save replaced
// them meanwhile: what it returns comes from the files of one save.
template <class Read>
auto ReadAsOneSave(const std::vector<std::string>& names, Read read, const ReadPause& pause = SleepBetweenReads)
{
    for (int attempt = 1;; ++attempt) {
        FilesOfOneSave files(names);
        auto result = read(files);
        if (files.Unchanged()) return result;
        WaitToReadAgain(attempt, names, pause);
    }
}

}  // namespace linkfold
