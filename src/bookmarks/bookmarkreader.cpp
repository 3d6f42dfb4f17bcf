#include "bookmarkreader.h"

#include <vector>

#include "characterreferences.h"
#include "declaredcharset.h"
#include "htmltext.h"
#include "markuptokenizer.h"

namespace linkfold::bookmarks {
namespace {

// Browsers nest one list per folder; this many folders inside each other is
// no export, and the paths in messages would grow without end.
constexpr int MaxNesting = 1000;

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

// Folders and links from the tags in file order. An <H3> names the folder
// whose links the next <DL> holds, whatever stands between them (the <DT>
// around the heading, a description in <DD>, comments, empty paragraphs);
// a link in between ends that claim.
class BookmarkReader : public MarkupHandler {
public:
    explicit BookmarkReader(std::string name) : name_(std::move(name)) {}

    BookmarkMarkup Found;

    void Text(std::string_view text) override
    {
        if (capture_ != Capture::None) captured_.append(text);
        if (!sawContent_ && text.find_first_not_of(" \t\n\r\f") != std::string_view::npos) sawContent_ = true;
    }

    void Declaration(std::string_view text) override
    {
        // The header counts only before anything else, as a document type does;
        // other declarations are comments to browsers.
        if (sawContent_ || text.size() < 7 || !EqualsLowerAscii(text.substr(0, 7), "doctype")) return;
        sawContent_ = true;
        std::size_t at = 7;
        while (at < text.size() && IsHtmlSpace(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !IsHtmlSpace(text[end])) ++end;
        Found.HasBookmarkHeader = EqualsLowerAscii(text.substr(at, end - at), "netscape-bookmark-file-1");
    }

    void Element(const MarkupTag& tag) override
    {
        sawContent_ = true;
        const std::string_view name = tag.Name;
        if (tag.End) {
            if ((EqualsLowerAscii(name, "a") && capture_ == Capture::Link) ||
                (EqualsLowerAscii(name, "h3") && capture_ == Capture::Folder) ||
                (EqualsLowerAscii(name, "h1") && capture_ == Capture::Title)) {
                EndCapture();
            } else if (EqualsLowerAscii(name, "dl")) {
                EndCapture();
                if (!lists_.empty()) lists_.pop_back();
                pending_ = OutsideAnyFolder;
            }
            return;
        }
        if (EqualsLowerAscii(name, "a")) {
            EndCapture();
            BookmarkLink link;
            if (tag.HasHref) {
                link.Href = TrimHtmlSpace(DecodeCharacterReferences(tag.Href));
                link.HasHref = true;
            }
            link.Folder = Folder();
            Found.File.Links.push_back(std::move(link));
            if (!lists_.empty()) Found.SawBookmarkList = true;
            pending_ = OutsideAnyFolder;
            capture_ = Capture::Link;
        } else if (EqualsLowerAscii(name, "h3")) {
            EndCapture();
            Found.File.Folders.push_back({std::string(), Folder()});
            pending_ = static_cast<int>(Found.File.Folders.size()) - 1;
            if (!lists_.empty()) Found.SawBookmarkList = true;
            capture_ = Capture::Folder;
        } else if (EqualsLowerAscii(name, "dl")) {
            EndCapture();
            if (lists_.size() >= std::size_t(MaxNesting))
                throw BookmarkFileError(name_ + " nests its folders more than " + std::to_string(MaxNesting) +
                                        " deep, which no browser writes; it was not read.");
            lists_.push_back(pending_ != OutsideAnyFolder ? pending_ : Folder());
            pending_ = OutsideAnyFolder;
        } else if (EqualsLowerAscii(name, "h1")) {
            EndCapture();
            if (Folder() == OutsideAnyFolder && Found.File.Title.empty()) capture_ = Capture::Title;
        } else if (EqualsLowerAscii(name, "dt") || EqualsLowerAscii(name, "dd")) {
            EndCapture();  // a new item: whatever was left open ends here
        } else if (EqualsLowerAscii(name, "meta") && !charsetFound_) {
            Found.DeclaredCharset = MetaCharset(tag.Charset, tag.HttpEquiv, tag.Content);
            charsetFound_ = !Found.DeclaredCharset.empty();
        }
    }

    void Finish() { EndCapture(); }

private:
    enum class Capture { None, Link, Folder, Title };

    int Folder() const { return lists_.empty() ? OutsideAnyFolder : lists_.back(); }

    void EndCapture()
    {
        if (capture_ == Capture::None) return;
        std::string text = OneLine(DecodeCharacterReferences(captured_));
        switch (capture_) {
        case Capture::Link: Found.File.Links.back().Title = std::move(text); break;
        case Capture::Folder: Found.File.Folders.back().Title = std::move(text); break;
        case Capture::Title: Found.File.Title = std::move(text); break;
        case Capture::None: break;
        }
        capture_ = Capture::None;
        captured_.clear();
    }

    std::string name_;
    std::vector<int> lists_;  // the folder of each open <DL>, outermost first
    int pending_ = OutsideAnyFolder;
    Capture capture_ = Capture::None;
    std::string captured_;
    bool sawContent_ = false;
    bool charsetFound_ = false;
};

} // namespace

BookmarkMarkup ReadBookmarkMarkup(std::string_view markup, const std::string& name)
{
    BookmarkReader reader(name);
    TokenizeMarkup(markup, reader);
    reader.Finish();
    return std::move(reader.Found);
}

} // namespace linkfold::bookmarks
