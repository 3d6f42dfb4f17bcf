#include "onesaveread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>

#include "commitrecord.h"
#include "datafolder.h"

namespace linkfold {
namespace {

// False for a missing data file (nothing to load); throws for a name that is
// there but leads nowhere a file can be read from.
bool DataFileThere(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return false;
        throw CatalogueError("Cannot open " + path + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        throw CatalogueError("Cannot open " + path + ": it is a symbolic link to a file that does not exist");
    return true;
}

}  // namespace

FilesOfOneSave::FilesOfOneSave(const std::vector<std::string>& names)
{
    const std::string folder = CommitFolder();
    recordPath_ = InFolder(folder, CommitFile);
    // Without a record the files are read as they stand; a record that
    // appears before the check afterwards means they were not.
    recordSeen_ = FileIdentity{ENOENT, 0, 0};
    std::vector<Replacement> replacements;
    if (std::optional<File> record = File::OpenIfThere(recordPath_, CommitFile)) {
        RequireOwnRecord(recordPath_);
        record_.emplace(std::move(*record));
        recordSeen_ = record_->Identity();
        replacements = ParseCommit(ReadWhole(*record_), folder).value_or(std::vector<Replacement>{});
    }

    for (const std::string& name : names) {
        Entry entry{name, {}, {}, {}, {}};
        const std::string target = WriteTarget(name);
        for (const Replacement& r : replacements)
            if (SameFile(r.To, target)) entry.NewFile = r.From;
        try {
            // A committed new file that is gone was renamed into place: the
            // file itself is the new one.
            if (!entry.NewFile.empty())
                if (std::optional<File> opened = File::OpenIfThere(entry.NewFile, name))
                    entry.Opened.emplace(std::move(*opened));
            if (!entry.Opened && DataFileThere(name)) entry.Opened.emplace(File::OpenForReading(name));
        } catch (const CatalogueError& failure) {
            entry.Failure.emplace(failure);
        }
        entry.Seen = entry.Opened ? entry.Opened->Identity() : IdentityAt(name);
        files_.push_back(std::move(entry));
    }
}

File* FilesOfOneSave::Opened(std::size_t i)
{
    Entry& entry = files_.at(i);
    if (entry.Failure) throw *entry.Failure;
    return entry.Opened ? &*entry.Opened : nullptr;
}

bool FilesOfOneSave::Unchanged() const
{
    if (IdentityAt(recordPath_) != recordSeen_) return false;
    for (const Entry& entry : files_) {
        if (IdentityAt(entry.Name) == entry.Seen) continue;
        // The committed new file that was read still waits to be renamed into place.
        if (entry.Opened && !entry.NewFile.empty() && IdentityAt(entry.NewFile) == entry.Seen) continue;
        return false;
    }
    return true;
}

std::chrono::milliseconds PauseAfterAttempt(int attempt)
{
    return std::chrono::milliseconds(attempt > 1 ? std::min(attempt, 10) : 0);
}

void SleepBetweenReads(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

void WaitToReadAgain(int attempt, const std::vector<std::string>& names, const ReadPause& pause)
{
    if (attempt >= ReadAttempts) {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : " and ") + names[i];
        throw CatalogueError("Cannot read " + list + ": they were replaced again and again while being read");
    }
    if (const std::chrono::milliseconds wait = PauseAfterAttempt(attempt); wait.count() > 0) pause(wait);
}

}  // namespace linkfold
