// The file layer under the catalogue store and the page builder: plain POSIX
// calls, each checked, each failure raised as a CatalogueError. Tests fail any
// single step through the fault hook instead of filling a disk.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace linkfold {

enum class FileOp { Open, Create, Read, Write, Flush, Close, Rename, Link, Remove };

const char* FileOpName(FileOp op);

// Called before every step; returning a non-zero errno makes that step fail
// with that error. Empty in the program.
using FileFaultHook = std::function<int(FileOp op, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);

bool FileExists(const std::string& path);

// An open file, closed (unchecked) when dropped without Close().
class File {
public:
    // Existing file for reading and writing, as the loaders open the data files.
    static File OpenExisting(const std::string& path);
    // Created, or emptied when it exists.
    static File Create(const std::string& path);

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    long long Size();
    // Reads exactly n bytes; fails with "Read beyond end of file" when fewer remain.
    void ReadExactly(void* buffer, std::size_t n);
    void Write(const void* data, std::size_t n);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void Flush();  // to the disk, not only to the system
    void Close();

private:
    File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

// Checked rename, hard link and removal.
void RenameFile(const std::string& from, const std::string& to);
void LinkFile(const std::string& existing, const std::string& link);
void RemoveFile(const std::string& path);
// Removal that never fails: for clearing away leftovers.
void DiscardFile(const std::string& path) noexcept;

} // namespace linkfold
