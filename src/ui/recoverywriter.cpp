#include "ui/recoverywriter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "catalogue/catalogueerror.h"
#include "catalogue/fileio.h"
#include "catalogue/ownership.h"
#include "catalogue/safewrite.h"

namespace linkfold {
namespace {

// The writer of the running window, for the program's exit.
std::atomic<RecoveryWriter*> active{nullptr};

// exit() ends the program without destroying the window (Qt calls it when
// the display is lost): the last record given must still reach the disk.
// Registered once the first writer runs, after every static the write
// uses, so it runs before their destructors.
void FlushAtExit()
{
    if (RecoveryWriter* writer = active.load()) writer->Flush();
}

}  // namespace

RecoveryWriter::RecoveryWriter(std::string path, std::function<void(const std::string&)> onFailure)
    : path_(std::move(path)), onFailure_(std::move(onFailure))
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_ && !writing_; });
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    RecoveryWriter* self = this;
    active.compare_exchange_strong(self, nullptr);
}

void RecoveryWriter::Write(std::string bytes)
{
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(bytes);
        if (!thread_.joinable()) {
            static const bool registered = std::atexit(FlushAtExit) == 0;
            (void)registered;
            active.store(this);
            thread_ = std::thread([this] { Run(); });
        }
    }
    changed_.notify_all();
}

void RecoveryWriter::Flush()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void RecoveryWriter::Remove()
{
    std::unique_lock lock(mutex_);
    waiting_.reset();
    changed_.wait(lock, [this] { return !writing_; });
    if (OwnedByAnotherUser(path_)) return;
    RemoveFile(path_, std::filesystem::path(path_).filename().string());
}

void RecoveryWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;
        const std::string bytes = *std::move(waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::string failure;
        try {
            WriteFileWhole(path_, bytes);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty() && onFailure_) onFailure_(failure);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace linkfold
