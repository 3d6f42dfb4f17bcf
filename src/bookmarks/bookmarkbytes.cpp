#include "bookmarkbytes.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bookmarkitems.h"

namespace linkfold::bookmarks {
namespace {

// Exports with icons inline run to tens of megabytes; this is far beyond any.
constexpr long long MaxFileBytes = 256LL * 1024 * 1024;
// A stream is read in blocks of this size and joined once it has ended.
constexpr std::size_t StreamBlockBytes = 1 << 20;

class Source {
public:
    explicit Source(const std::string& path) : name_(BookmarkSourceName(path))
    {
        if (path == StandardInputName) {
            fd_ = STDIN_FILENO;
        } else {
            // Not waiting at the open for a FIFO's writer: the reads wait.
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (fd_ < 0) Fail();
            owned_ = true;
        }
        if (::fstat(fd_, &info_) != 0) Fail();
        const bool stream = !S_ISREG(info_.st_mode);
        if (S_ISDIR(info_.st_mode) || (stream && owned_ && !S_ISFIFO(info_.st_mode)))
            throw BookmarkFileError("Cannot read " + name_ + ": it is not a file");
    }
    ~Source()
    {
        if (owned_) ::close(fd_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    std::string ReadAll() { return S_ISREG(info_.st_mode) ? ReadRegular() : ReadStream(); }

private:
    [[noreturn]] void Fail() const { throw BookmarkFileError("Cannot read " + name_ + ": " + std::strerror(errno)); }

    [[noreturn]] void TooLarge(const std::string& size) const
    {
        throw BookmarkFileError(name_ + " is too large for a bookmarks file (" + size + " bytes; at most " +
                                std::to_string(MaxFileBytes) + " are read).");
    }

    // Up to size bytes into buffer, after waiting until there are some or
    // the writer has ended; 0 at the end.
    std::size_t ReadSome(char* buffer, std::size_t size) const
    {
        while (true) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0) {
                if (errno == EINTR) continue;
                Fail();
            }
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR && errno != EAGAIN) Fail();
        }
    }

    // size bytes, fewer at the end.
    std::string Fill(std::size_t size) const
    {
        std::string bytes(size, '\0');
        std::size_t filled = 0;
        while (filled < size) {
            const std::size_t got = ReadSome(bytes.data() + filled, size - filled);
            if (got == 0) break;
            filled += got;
        }
        bytes.resize(filled);
        return bytes;
    }

    void CheckSize(std::size_t total) const
    {
        if (static_cast<long long>(total) > MaxFileBytes) TooLarge("more than " + std::to_string(MaxFileBytes));
    }

    // Straight into a string of the size the file has; what it grew by while
    // it was read is appended.
    std::string ReadRegular() const
    {
        if (info_.st_size > MaxFileBytes) TooLarge(std::to_string(info_.st_size));
        std::string bytes = Fill(static_cast<std::size_t>(info_.st_size));
        for (std::string more = Fill(65536); !more.empty(); more = Fill(65536)) {
            bytes += more;
            CheckSize(bytes.size());
        }
        return bytes;
    }

    // In blocks, joined at the end block by block, so that the bytes are
    // never held twice over.
    std::string ReadStream() const
    {
        std::deque<std::string> blocks;
        std::size_t total = 0;
        while (true) {
            std::string block = Fill(StreamBlockBytes);
            total += block.size();
            CheckSize(total);
            const bool ended = block.size() < StreamBlockBytes;
            if (!block.empty()) blocks.push_back(std::move(block));
            if (ended) break;
        }
        std::string bytes;
        bytes.reserve(total);
        while (!blocks.empty()) {
            bytes += blocks.front();
            blocks.pop_front();
        }
        return bytes;
    }

    std::string name_;
    int fd_ = -1;
    bool owned_ = false;
    struct stat info_ {};
};

}  // namespace

std::string BookmarkSourceName(const std::string& path)
{
    return path == StandardInputName ? std::string("standard input") : path;
}

std::string ReadBookmarkBytes(const std::string& path) { return Source(path).ReadAll(); }

}  // namespace linkfold::bookmarks
