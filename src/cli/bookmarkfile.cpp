#include "bookmarkfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gumbo.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "clierror.h"
#include "textconv.h"

namespace linkfold::cli {
namespace {

// Exports with icons inline run to tens of megabytes; this is far beyond any.
constexpr long long MaxFileBytes = 256LL * 1024 * 1024;
// Browsers nest a few levels per folder; this much nesting is no export.
constexpr int MaxNesting = 1000;

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw CommandError("Cannot read " + path + ": it is not a file");
    if (info.st_size > MaxFileBytes)
        throw CommandError(path + " is too large for a bookmarks file (" + std::to_string(info.st_size) +
                           " bytes; at most " + std::to_string(MaxFileBytes) + " are read).");
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw CommandError("Cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<long long>(bytes.size()) > MaxFileBytes)
            throw CommandError(path + " is too large for a bookmarks file.");
    }
    return bytes;
}

// The parser's result, freed when dropped. Parse errors are not recorded:
// the file is read as a browser reads it, and recording them costs memory
// that grows with the square of the nesting.
class ParsedHtml {
public:
    explicit ParsedHtml(const std::string& bytes) : options_(kGumboDefaultOptions)
    {
        options_.max_errors = 0;
        output_ = gumbo_parse_with_options(&options_, bytes.data(), bytes.size());
        if (!output_) throw CommandError("The HTML parser failed");
    }
    ~ParsedHtml() { gumbo_destroy_output(&options_, output_); }
    ParsedHtml(const ParsedHtml&) = delete;
    ParsedHtml& operator=(const ParsedHtml&) = delete;

    const GumboNode* Root() const { return output_->root; }
    const GumboDocument& Document() const { return output_->document->v.document; }

private:
    GumboOptions options_;
    GumboOutput* output_ = nullptr;
};

bool IsElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector& Children(const GumboNode* node) { return node->v.element.children; }

const GumboNode* Child(const GumboVector& children, unsigned i)
{
    return static_cast<const GumboNode*>(children.data[i]);
}

const char* Attribute(const GumboNode* element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string TrimSpace(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsHtmlSpace(text[begin])) ++begin;
    while (end > begin && IsHtmlSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// A title as one line: a run of white space that holds a line break or a tab
// (a title wrapped in the file) becomes one blank, or nothing at either end.
// Blanks alone are kept as they are, so names that begin with a blank to
// sort first, or hold two blanks, come back unchanged.
std::string OneLine(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsHtmlSpace(text[i])) {
            out += text[i++];
            continue;
        }
        const std::size_t start = i;
        bool onlyBlanks = true;
        for (; i < text.size() && IsHtmlSpace(text[i]); ++i)
            if (text[i] != ' ') onlyBlanks = false;
        if (onlyBlanks)
            out.append(text, start, i - start);
        else if (start > 0 && i < text.size())
            out += ' ';
    }
    return out;
}

// The first character set a <meta> declares, lower case; empty when none.
std::string DeclaredCharset(const GumboNode* node, int depth)
{
    if (!IsElement(node) || depth > MaxNesting) return {};
    if (node->v.element.tag == GUMBO_TAG_META) {
        if (const char* charset = Attribute(node, "charset")) return Lower(TrimSpace(charset));
        const char* equiv = Attribute(node, "http-equiv");
        const char* content = Attribute(node, "content");
        if (equiv && content && Lower(TrimSpace(equiv)) == "content-type") {
            const std::string lower = Lower(content);
            const std::size_t at = lower.find("charset=");
            if (at != std::string::npos) {
                std::string value = lower.substr(at + 8);
                value = value.substr(0, value.find_first_of("; \t\r\n\f"));
                if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
                if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
                return value;
            }
        }
    }
    const GumboVector& children = Children(node);
    for (unsigned i = 0; i < children.length; ++i) {
        std::string found = DeclaredCharset(Child(children, i), depth + 1);
        if (!found.empty()) return found;
    }
    return {};
}

// The iconv name for a declared character set, as browsers read the labels:
// the Latin-1 and ASCII labels mean Windows-1252, a UTF-16 label in a file
// that could be parsed means UTF-8. Empty for UTF-8 itself.
std::string CharsetToConvertFrom(const std::string& declared)
{
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared.rfind("utf-16", 0) == 0)
        return {};
    static const char* const Latin1Labels[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1",
                                               "us-ascii", "ascii", "cp1252", "windows-1252", "cp819",
                                               "ibm819", "x-cp1252"};
    for (const char* label : Latin1Labels)
        if (declared == label) return "WINDOWS-1252";
    return declared;
}

class TreeWalker {
public:
    explicit TreeWalker(const std::string& name) : name_(name) {}

    BookmarkFile File;
    bool SawBookmarkList = false;  // an <A> or <H3> inside a <DL>

    // The children of element, in the folder given. An <H3> names the folder
    // whose links the next <DL> beside it holds; pending carries that folder
    // across the wrappers (<DT>, <P>) around the heading.
    void Walk(const GumboNode* element, int folder, int& pending, int listDepth, int depth)
    {
        CheckDepth(depth);
        const GumboVector& children = Children(element);
        for (unsigned i = 0; i < children.length; ++i) {
            const GumboNode* child = Child(children, i);
            if (!IsElement(child)) continue;
            switch (child->v.element.tag) {
            case GUMBO_TAG_A: {
                BookmarkLink link;
                link.Title = OneLine(Text(child, depth + 1));
                if (const char* href = Attribute(child, "href")) {
                    link.Href = TrimSpace(href);
                    link.HasHref = true;
                }
                link.Folder = folder;
                File.Links.push_back(std::move(link));
                if (listDepth > 0) SawBookmarkList = true;
                pending = OutsideAnyFolder;
                break;
            }
            case GUMBO_TAG_H3:
                File.Folders.push_back({OneLine(Text(child, depth + 1)), folder});
                pending = static_cast<int>(File.Folders.size()) - 1;
                if (listDepth > 0) SawBookmarkList = true;
                break;
            case GUMBO_TAG_H1:
                if (folder == OutsideAnyFolder && File.Title.empty())
                    File.Title = OneLine(Text(child, depth + 1));
                break;
            case GUMBO_TAG_DL: {
                const int listFolder = pending != OutsideAnyFolder ? pending : folder;
                pending = OutsideAnyFolder;
                int inner = OutsideAnyFolder;
                Walk(child, listFolder, inner, listDepth + 1, depth + 1);
                break;
            }
            case GUMBO_TAG_DD:  // a description, not a bookmark
            case GUMBO_TAG_HEAD:
                break;
            default:
                Walk(child, folder, pending, listDepth, depth + 1);
            }
        }
    }

private:
    void CheckDepth(int depth) const
    {
        if (depth > MaxNesting)
            throw CommandError(name_ + " nests its elements more than " + std::to_string(MaxNesting) +
                               " deep, which no browser writes; it was not read.");
    }

    std::string Text(const GumboNode* node, int depth) const
    {
        CheckDepth(depth);
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA)
            return node->v.text.text;
        if (!IsElement(node)) return {};
        std::string text;
        const GumboVector& children = Children(node);
        for (unsigned i = 0; i < children.length; ++i) text += Text(Child(children, i), depth + 1);
        return text;
    }

    const std::string& name_;
};

bool IsBookmarkHeader(const GumboDocument& document)
{
    return document.has_doctype && Lower(document.name) == "netscape-bookmark-file-1";
}

} // namespace

BookmarkFile ParseBookmarkFile(std::string bytes, const std::string& name)
{
    // A byte order mark settles the character set before any declaration.
    const bool markedUtf8 = bytes.compare(0, Utf8Bom.size(), Utf8Bom) == 0;
    if (markedUtf8) bytes.erase(0, Utf8Bom.size());

    auto html = std::make_unique<ParsedHtml>(bytes);
    const std::string charset = markedUtf8 ? std::string() : CharsetToConvertFrom(DeclaredCharset(html->Root(), 0));
    if (!charset.empty()) {
        Converted utf8 = CharsetToUtf8(charset, bytes);
        if (!utf8.Ok)
            throw CommandError("Cannot read " + name + " in the character set it declares: " + utf8.Problem + ".");
        html.reset();  // it points into the bytes about to be replaced
        bytes = std::move(utf8.Text);
        html = std::make_unique<ParsedHtml>(bytes);
    } else if (std::size_t bad = 0; !IsValidUtf8(bytes, &bad)) {
        throw CommandError(name + " is not a bookmarks file: it is not UTF-8 text (byte " + std::to_string(bad) +
                           " is not) and declares no other character set.");
    }

    TreeWalker walker(name);
    int pending = OutsideAnyFolder;
    walker.Walk(html->Root(), OutsideAnyFolder, pending, 0, 0);
    if (!IsBookmarkHeader(html->Document()) && !walker.SawBookmarkList)
        throw CommandError(name + " is not a bookmarks file: it has neither the bookmark file header "
                           "(<!DOCTYPE NETSCAPE-Bookmark-file-1>) nor a list of bookmarks "
                           "(<DL> with <DT><A HREF> or <DT><H3> items).");
    return std::move(walker.File);
}

BookmarkFile ReadBookmarkFile(const std::string& path) { return ParseBookmarkFile(ReadWholeFile(path), path); }

} // namespace linkfold::cli
