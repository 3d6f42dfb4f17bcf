#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "catalogueerror.h"

namespace linkfold {
namespace {

FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

[[noreturn]] void Fail(FileOp op, const std::string& path, const std::string& why)
{
    throw CatalogueError(std::string("Cannot ") + FileOpName(op) + " " + path + ": " + why);
}

[[noreturn]] void FailErrno(FileOp op, const std::string& path, int error)
{
    Fail(op, path, std::strerror(error));
}

// The injected error for this step, or 0.
int Injected(FileOp op, const std::string& path)
{
    return FaultHook() ? FaultHook()(op, path) : 0;
}

} // namespace

const char* FileOpName(FileOp op)
{
    switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Create: return "create";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Flush: return "flush";
    case FileOp::Close: return "close";
    case FileOp::Rename: return "rename";
    case FileOp::Link: return "link";
    case FileOp::Remove: return "remove";
    }
    return "?";
}

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

File File::OpenExisting(const std::string& path)
{
    if (int e = Injected(FileOp::Open, path)) FailErrno(FileOp::Open, path, e);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) FailErrno(FileOp::Open, path, errno);
    return File(fd, path);
}

File File::Create(const std::string& path)
{
    if (int e = Injected(FileOp::Create, path)) FailErrno(FileOp::Create, path, e);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) FailErrno(FileOp::Create, path, errno);
    return File(fd, path);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File::~File()
{
    if (fd_ >= 0) ::close(fd_);
}

long long File::Size()
{
    struct stat info;
    if (::fstat(fd_, &info) != 0) FailErrno(FileOp::Read, path_, errno);
    return info.st_size;
}

void File::ReadExactly(void* buffer, std::size_t n)
{
    if (int e = Injected(FileOp::Read, path_)) FailErrno(FileOp::Read, path_, e);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            FailErrno(FileOp::Read, path_, errno);
        }
        if (got == 0) Fail(FileOp::Read, path_, "Read beyond end of file");
        done += static_cast<std::size_t>(got);
    }
}

void File::Write(const void* data, std::size_t n)
{
    if (int e = Injected(FileOp::Write, path_)) FailErrno(FileOp::Write, path_, e);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_, in + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            FailErrno(FileOp::Write, path_, errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

void File::Flush()
{
    if (int e = Injected(FileOp::Flush, path_)) FailErrno(FileOp::Flush, path_, e);
    if (::fsync(fd_) != 0) FailErrno(FileOp::Flush, path_, errno);
}

void File::Close()
{
    const int fd = std::exchange(fd_, -1);
    if (int e = Injected(FileOp::Close, path_)) {
        ::close(fd);
        FailErrno(FileOp::Close, path_, e);
    }
    if (::close(fd) != 0) FailErrno(FileOp::Close, path_, errno);
}

void RenameFile(const std::string& from, const std::string& to)
{
    if (int e = Injected(FileOp::Rename, to)) FailErrno(FileOp::Rename, from, e);
    if (::rename(from.c_str(), to.c_str()) != 0) FailErrno(FileOp::Rename, from, errno);
}

void LinkFile(const std::string& existing, const std::string& link)
{
    if (int e = Injected(FileOp::Link, existing)) FailErrno(FileOp::Link, existing, e);
    if (::link(existing.c_str(), link.c_str()) != 0) FailErrno(FileOp::Link, existing, errno);
}

void RemoveFile(const std::string& path)
{
    if (int e = Injected(FileOp::Remove, path)) FailErrno(FileOp::Remove, path, e);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailErrno(FileOp::Remove, path, errno);
}

void DiscardFile(const std::string& path) noexcept { ::unlink(path.c_str()); }

} // namespace linkfold
