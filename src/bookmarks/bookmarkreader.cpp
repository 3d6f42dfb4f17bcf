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
    BookmarkReader(std::string name, BookmarkHandler& handler, bool linkTitles)
        : name_(std::move(name)), handler_(handler), linkTitles_(linkTitles)
    {
    }

    BookmarkMarkup Found;

    void Text(std::string_view text) override
    {
        if (capture_ != Capture::None && (capture_ != Capture::Link || linkTitles_)) captured_.append(text);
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
        const Tag name = TagNamed(tag.Name);
        if (tag.End) {
            if ((name == Tag::A && capture_ == Capture::Link) || (name == Tag::H3 && capture_ == Capture::Folder) ||
                (name == Tag::H1 && capture_ == Capture::Title)) {
                EndCapture();
            } else if (name == Tag::Dl) {
                EndCapture();
                DropPending();
                CloseList();
            }
            return;
        }
        if (name == Tag::A) {
            EndCapture();
            DropPending();
            link_ = BookmarkLink();
            if (tag.HasHref) {
                link_.Href = TrimHtmlSpace(DecodeCharacterReferences(tag.Href));
                link_.HasHref = true;
            }
            link_.Folder = Folder();
            if (!lists_.empty()) Found.SawBookmarkList = true;
            capture_ = Capture::Link;
        } else if (name == Tag::H3) {
            EndCapture();
            DropPending();
            folder_ = BookmarkFolder{std::string(), Folder()};
            pending_ = folders_++;
            if (!lists_.empty()) Found.SawBookmarkList = true;
            capture_ = Capture::Folder;
        } else if (name == Tag::Dl) {
            EndCapture();
            if (lists_.size() >= std::size_t(MaxNesting))
                throw BookmarkFileError(name_ + " nests its folders more than " + std::to_string(MaxNesting) +
                                        " deep, which no browser writes; it was not read.");
            lists_.push_back({pending_ != OutsideAnyFolder ? pending_ : Folder(), pending_ != OutsideAnyFolder});
            pending_ = OutsideAnyFolder;
        } else if (name == Tag::H1) {
            EndCapture();
            if (Folder() == OutsideAnyFolder && Found.Title.empty()) capture_ = Capture::Title;
        } else if (name == Tag::DtOrDd) {
            EndCapture();  // a new item: whatever was left open ends here
        } else if (name == Tag::Meta && !charsetFound_) {
            Found.DeclaredCharset = MetaCharset(tag.Charset, tag.HttpEquiv, tag.Content);
            charsetFound_ = !Found.DeclaredCharset.empty();
        }
    }

    // The end of the file ends whatever is still open, innermost first.
    void Finish()
    {
        EndCapture();
        DropPending();
        while (!lists_.empty()) CloseList();
    }

private:
    enum class Capture { None, Link, Folder, Title };
    enum class Tag { A, H3, Dl, H1, DtOrDd, Meta, Other };

    // Once per tag, the few names the reader acts on.
    static Tag TagNamed(std::string_view name)
    {
        switch (name.size()) {
        case 1: return LowerAscii(name[0]) == 'a' ? Tag::A : Tag::Other;
        case 2: {
            const char first = LowerAscii(name[0]);
            const char second = LowerAscii(name[1]);
            if (first == 'h') return second == '3' ? Tag::H3 : second == '1' ? Tag::H1 : Tag::Other;
            if (first != 'd') return Tag::Other;
            return second == 'l' ? Tag::Dl : second == 't' || second == 'd' ? Tag::DtOrDd : Tag::Other;
        }
        case 4: return EqualsLowerAscii(name, "meta") ? Tag::Meta : Tag::Other;
        default: return Tag::Other;
        }
    }

    struct OpenList {
        int Folder;
        bool OfItsHeading;  // the list the folder's heading claimed, which ends the folder
    };

    int Folder() const { return lists_.empty() ? OutsideAnyFolder : lists_.back().Folder; }

    void CloseList()
    {
        if (lists_.empty()) return;
        const OpenList closed = lists_.back();
        lists_.pop_back();
        if (closed.OfItsHeading) handler_.FolderEnded(closed.Folder);
    }

    // A heading whose list never came: its folder ends empty.
    void DropPending()
    {
        if (pending_ == OutsideAnyFolder) return;
        const int dropped = pending_;
        pending_ = OutsideAnyFolder;
        handler_.FolderEnded(dropped);
    }

    void EndCapture()
    {
        if (capture_ == Capture::None) return;
        const Capture ended = capture_;
        capture_ = Capture::None;
        // White space with a line break or a tab in it (behind a link, say)
        // is no title: the common case, taken without a copy.
        const bool noTitle = captured_.find_first_not_of(" \t\n\r\f") == std::string::npos &&
                             captured_.find_first_not_of(' ') != std::string::npos;
        std::string text = noTitle ? std::string() : OneLine(DecodeCharacterReferences(captured_));
        captured_.clear();
        switch (ended) {
        case Capture::Link:
            link_.Title = std::move(text);
            handler_.LinkFound(link_);
            break;
        case Capture::Folder:
            folder_.Title = std::move(text);
            handler_.FolderFound(folders_ - 1, folder_);
            break;
        case Capture::Title: Found.Title = std::move(text); break;
        case Capture::None: break;
        }
    }

    std::string name_;
    BookmarkHandler& handler_;
    const bool linkTitles_;
    std::vector<OpenList> lists_;     // outermost first
    int folders_ = 0;                 // headings so far
    int pending_ = OutsideAnyFolder;  // a folder whose heading waits for its list
    Capture capture_ = Capture::None;
    std::string captured_;
    BookmarkLink link_;      // the link whose title is being read
    BookmarkFolder folder_;  // the folder whose heading is being read
    bool sawContent_ = false;
    bool charsetFound_ = false;
};

}  // namespace

BookmarkMarkup ReadBookmarkMarkup(std::string_view markup, const std::string& name, BookmarkHandler& handler,
                                  bool linkTitles)
{
    BookmarkReader reader(name, handler, linkTitles);
    TokenizeMarkup(markup, reader);
    reader.Finish();
    return std::move(reader.Found);
}

}  // namespace linkfold::bookmarks
