// Writes the recovery file on a thread of its own, so that flushing it to
// the disk never holds up the window. Each write replaces the file whole
// (WriteFileWhole); only the newest record matters, so one that is still
// waiting when a newer one comes is dropped. However the program ends, what
// was given last is on the disk first: the destructor and the program's exit
// (exit(), which Qt calls when the display is lost) wait for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace linkfold {

class RecoveryWriter {
public:
    // path: the recovery file, absolute, so that the writes land in the data
    // folder whatever the working folder is by then. onFailure runs on the
    // writer's thread with the error of a write that failed.
    RecoveryWriter(std::string path, std::function<void(const std::string&)> onFailure);
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Returns at once; the file is replaced with bytes soon after.
    void Write(std::string bytes);
    // Waits until the last bytes given are written (or their write failed).
    void Flush();
    // Drops what waits, waits for a write under way, and removes the file;
    // throws CatalogueError when it is there and cannot be removed. A file
    // that another user (root aside) put at the name since is no record of
    // this run's: it is left alone.
    void Remove();
    const std::string& Path() const { return path_; }

private:
    void Run();

    const std::string path_;
    const std::function<void(const std::string&)> onFailure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started by the first write
};

}  // namespace linkfold
