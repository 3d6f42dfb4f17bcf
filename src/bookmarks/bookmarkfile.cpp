/*
 * Turns the raw bytes of a bookmarks file into UTF-8 text while handing its folders and links to a
 * handler. The first pass of the reader both feeds the handler and finds the declared character
 * set, so a file that needs converting from it is read twice, with a restart between. What a
 * handler has gathered is therefore final only once the check has returned without throwing.
 */
#include "bookmarkfile.h"

#include <string_view>

#include "bookmarkbytes.h"
#include "catalogue/utf8.h"
#include "charsetconversion.h"
#include "declaredcharset.h"

namespace linkfold::bookmarks {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Bytes shorter than the prefix, even none at all, simply compare unequal.
bool StartsWith(const std::string& bytes, std::string_view prefix)
{
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// The character set a byte order mark names, or nothing.
const char* MarkedUtf16(const std::string& bytes)
{
    if (StartsWith(bytes, Utf16LeBom)) return "UTF-16LE";
    if (StartsWith(bytes, Utf16BeBom)) return "UTF-16BE";
    return nullptr;
}

// Keeps every folder and link.
class Collector : public BookmarkHandler {
public:
    BookmarkFile File;
    void FolderFound(int, const BookmarkFolder& folder) override { File.Folders.push_back(folder); }
    void LinkFound(const BookmarkLink& link) override { File.Links.push_back(link); }
    // Drops what the pass before the conversion gathered; otherwise each item found in both passes
    // would be listed twice.
    void Restart() override { File = BookmarkFile(); }
};

}  // namespace

BookmarkText CheckBookmarkText(std::string bytes, const std::string& name, BookmarkHandler& handler, bool linkTitles)
{
    BookmarkText text;
    text.Name = name;
    // A byte order mark settles the character set before any declaration.
    // The mark itself is read along, as the character U+FEFF, and dropped.
    bool marked = StartsWith(bytes, Utf8Bom);
    if (const char* utf16 = MarkedUtf16(bytes)) {
        ConvertedText utf8 = CharsetToUtf8(utf16, bytes);
        if (!utf8.Ok)
            throw BookmarkFileError("Cannot read " + name + " as the " + utf16 +
                                    " text its byte order mark says it is: " + utf8.Problem + ".");
        std::string().swap(bytes);
        bytes = std::move(utf8.Text);
        marked = true;
    }
    // U+FEFF takes three bytes in UTF-8, so a mark converted from UTF-16 is as long as a UTF-8
    // one.
    const std::size_t skipped = marked ? Utf8Bom.size() : 0;
    std::string_view utf8 = std::string_view(bytes).substr(skipped);

    BookmarkMarkup markup = ReadBookmarkMarkup(utf8, name, handler, linkTitles);
    // Text behind a mark is already taken as UTF-8 here, so obeying a declaration as well would
    // convert it a second time.
    const std::string declared = marked ? std::string() : markup.DeclaredCharset;
    if (IsUtf7Label(declared))
        throw BookmarkFileError(name + " declares the character set \"" + declared +
                                "\", which is not read: no browser writes bookmarks in it, and text in it can "
                                "hide markup.");
    const std::string charset = CharsetToConvertFrom(declared);
    if (!charset.empty()) {
        ConvertedText converted = CharsetToUtf8(charset, utf8);
        if (!converted.Ok)
            throw BookmarkFileError("Cannot read " + name + " in the character set it declares: " + converted.Problem +
                                    ".");
        // Frees the original before the second pass. The view utf8 points into it and must not be
        // used from here on.
        std::string().swap(bytes);
        text.Utf8 = std::move(converted.Text);
        handler.Restart();
        markup = ReadBookmarkMarkup(text.Utf8, name, handler, linkTitles);
    } else if (std::size_t bad = 0; !IsValidUtf8(utf8, &bad)) {
        // The position counts from behind the mark, so the skipped bytes are added back: 10 behind
        // a three-byte mark is reported as 13.
        throw BookmarkFileError(name + " is not a bookmarks file: it is not UTF-8 text (byte " +
                                std::to_string(bad + skipped) + " is not) and declares no other character set.");
    } else {
        bytes.erase(0, skipped);
        text.Utf8 = std::move(bytes);
    }
    // After a conversion this judges the second pass, whose result has replaced the first.
    if (!markup.HasBookmarkHeader && !markup.SawBookmarkList)
        throw BookmarkFileError(name + " is not a bookmarks file: it has neither the bookmark file header "
                                       "(<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a list of bookmarks "
                                       "(<DL> with <DT><A HREF> or <DT><H3> items).");
    text.Title = std::move(markup.Title);
    return text;
}

BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name)
{
    Collector collector;
    const BookmarkText text = CheckBookmarkText(std::move(bytes), name, collector);
    // Set only after the check, as a restart would have wiped it along with the lists.
    collector.File.Title = text.Title;
    return std::move(collector.File);
}

BookmarkFile ReadBookmarkFile(const std::string& path)
{
    return ParseBookmarkFile(ReadBookmarkBytes(path), BookmarkSourceName(path));
}

}  // namespace linkfold::bookmarks
