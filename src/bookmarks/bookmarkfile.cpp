#include "bookmarkfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "bookmarkreader.h"
#include "catalogue/utf8.h"
#include "charsetconversion.h"
#include "declaredcharset.h"

namespace linkfold::bookmarks {
namespace {

// Exports with icons inline run to tens of megabytes; this is far beyond any.
constexpr long long MaxFileBytes = 256LL * 1024 * 1024;

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw BookmarkFileError("Cannot read " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) throw BookmarkFileError("Cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw BookmarkFileError("Cannot read " + path + ": it is not a file");
    if (info.st_size > MaxFileBytes)
        throw BookmarkFileError(path + " is too large for a bookmarks file (" + std::to_string(info.st_size) +
                                " bytes; at most " + std::to_string(MaxFileBytes) + " are read).");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw BookmarkFileError("Cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<long long>(bytes.size()) > MaxFileBytes)
            throw BookmarkFileError(path + " is too large for a bookmarks file.");
    }
    return bytes;
}

} // namespace

BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name)
{
    // A byte order mark settles the character set before any declaration.
    const bool markedUtf8 = bytes.compare(0, Utf8Bom.size(), Utf8Bom) == 0;
    const std::string_view text = std::string_view(bytes).substr(markedUtf8 ? Utf8Bom.size() : 0);

    BookmarkMarkup markup = ReadBookmarkMarkup(text, name);
    const std::string declared = markedUtf8 ? std::string() : markup.DeclaredCharset;
    if (IsUtf7Label(declared))
        throw BookmarkFileError(name + " declares the character set \"" + declared +
                                "\", which is not read: no browser writes bookmarks in it, and text in it can "
                                "hide markup.");
    const std::string charset = CharsetToConvertFrom(declared);
    if (!charset.empty()) {
        const ConvertedText utf8 = CharsetToUtf8(charset, text);
        if (!utf8.Ok)
            throw BookmarkFileError("Cannot read " + name + " in the character set it declares: " + utf8.Problem + ".");
        bytes.clear();
        bytes.shrink_to_fit();
        markup = ReadBookmarkMarkup(utf8.Text, name);
    } else if (std::size_t bad = 0; !IsValidUtf8(text, &bad)) {
        throw BookmarkFileError(name + " is not a bookmarks file: it is not UTF-8 text (byte " +
                                std::to_string(bad + (markedUtf8 ? Utf8Bom.size() : 0)) +
                                " is not) and declares no other character set.");
    }
    if (!markup.HasBookmarkHeader && !markup.SawBookmarkList)
        throw BookmarkFileError(name + " is not a bookmarks file: it has neither the bookmark file header "
                                "(<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a list of bookmarks "
                                "(<DL> with <DT><A HREF> or <DT><H3> items).");
    return std::move(markup.File);
}

BookmarkFile ReadBookmarkFile(const std::string& path) { return ParseBookmarkFile(ReadWholeFile(path), path); }

} // namespace linkfold::bookmarks
