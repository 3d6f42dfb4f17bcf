#include "bookmarkimport.h"

#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "catalogue/cataloguetext.h"
#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "menupage/menupage.h"

namespace linkfold::bookmarks {
namespace {

constexpr const char* DefaultRootName = "Bookmarks";
constexpr const char* UntitledFolderName = "Untitled";
constexpr std::size_t ShownAddressBytes = 80;
// Folder paths in messages show at most this many folders, the innermost.
constexpr int ShownFolderLevels = 6;

// Where a link goes: the category folder, or the links outside any folder.
using GroupKey = int;
constexpr GroupKey RootGroup = OutsideAnyFolder;

enum class Scheme { Http, Https, Other, None };

struct SplitAddress {
    Scheme Kind = Scheme::None;
    std::string SchemeName;  // as written, for the report
    std::string Rest;        // behind "scheme://"
    std::string Stored;      // what the catalogue keeps: "https://" with Rest, or Rest alone
};

bool IsSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

SplitAddress Split(const std::string& href)
{
    SplitAddress split;
    std::size_t colon = 0;
    while (colon < href.size() && IsSchemeChar(href[colon], colon == 0)) ++colon;
    if (colon == 0 || colon >= href.size() || href[colon] != ':') return split;  // no scheme
    split.SchemeName = href.substr(0, colon);
    const std::string scheme = Lower(split.SchemeName);
    const bool slashes = href.compare(colon + 1, 2, "//") == 0;
    if ((scheme == "http" || scheme == "https") && slashes) {
        split.Kind = scheme == "http" ? Scheme::Http : Scheme::Https;
        split.Rest = href.substr(colon + 3);
        split.Stored = split.Kind == Scheme::Https ? href : split.Rest;
    } else if (scheme == "http" || scheme == "https") {
        split.Kind = Scheme::None;  // "http:" without "//" is no full address
    } else {
        split.Kind = Scheme::Other;
    }
    return split;
}

// The parts one after the other. (Appending, rather than a literal plus a
// temporary string, keeps GCC 12 from a false -Wrestrict warning.)
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// At most max bytes of UTF-8, cut at a character boundary, with "..." when cut.
std::string Shorten(const std::string& text, std::size_t max)
{
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

// Whether a catalogue byte stands for a control character: C0, DEL, and the
// C1 characters of the five bytes without a Windows-1252 character.
bool HasControlCharacter(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0 && CatalogueCharacter(byte) < 0xA0))
            return true;
    }
    return false;
}

// The whole characters of stored text that fit in capacity bytes.
std::string Fitted(const std::string& stored, int capacity)
{
    return stored.substr(0, FittingLength(stored, std::size_t(capacity)));
}

// Text for the catalogue, or the reason it cannot be stored.
ConvertedText StorableText(const std::string& utf8)
{
    ConvertedText text = Utf8ToCatalogue(utf8);
    if (text.Ok && HasControlCharacter(text.Text)) {
        text.Ok = false;
        text.Text.clear();
        text.Problem = "it holds a control character";
    }
    return text;
}

class Importer {
public:
    Importer(const BookmarkFile& file, std::ostream& err) : file_(file), err_(err), entriesBefore_(EntCount)
    {
        FindCategoryFolders();
    }

    ImportOutcome Run()
    {
        for (const BookmarkLink& link : file_.Links) Take(link);
        ReportGroups();
        ReportEmptyFolders();
        std::set<std::int32_t> slotsAddedTo;  // folders of one name share a category
        for (const auto& [key, group] : groups_)
            if (group.Added > 0) slotsAddedTo.insert(group.Slot);
        outcome_.CategoriesAddedTo = static_cast<int>(slotsAddedTo.size());
        return outcome_;
    }

private:
    struct Group {
        bool Resolved = false;
        std::int32_t Slot = -1;  // CatTable slot once resolved; -1 when refused
        std::string Refusal;     // why no category could take the links
        int Refused = 0;         // links left out with the folder
        int NoRoom = 0;          // links left out for lack of link slots
        int Added = 0;
    };

    const BookmarkFile& file_;
    std::ostream& err_;
    const std::int32_t entriesBefore_;
    std::vector<GroupKey> categoryFolder_;  // per folder: its category folder, or none
    std::vector<bool> holdsLinks_;          // per folder: some link in it or below it
    std::map<GroupKey, Group> groups_;
    ImportOutcome outcome_;

    // A folder with web links of its own is a category folder, unless one
    // above it already is: then it folds into that one.
    void FindCategoryFolders()
    {
        const std::size_t count = file_.Folders.size();
        std::vector<bool> ownWebLinks(count, false);
        holdsLinks_.assign(count, false);
        for (const BookmarkLink& link : file_.Links) {
            if (link.Folder == OutsideAnyFolder) continue;
            const Scheme kind = link.HasHref ? Split(link.Href).Kind : Scheme::None;
            if (kind == Scheme::Http || kind == Scheme::Https) ownWebLinks[std::size_t(link.Folder)] = true;
            for (int f = link.Folder; f != OutsideAnyFolder; f = file_.Folders[std::size_t(f)].Parent)
                holdsLinks_[std::size_t(f)] = true;
        }
        constexpr GroupKey None = -2;
        categoryFolder_.assign(count, None);
        // Parents come before their sub-folders, so one pass in file order sees
        // each parent's answer first.
        for (std::size_t f = 0; f < count; ++f) {
            const int parent = file_.Folders[f].Parent;
            const GroupKey above = parent == OutsideAnyFolder ? None : categoryFolder_[std::size_t(parent)];
            categoryFolder_[f] = above != None ? above : ownWebLinks[f] ? GroupKey(f) : None;
        }
    }

    // "Outer > Inner"; a deeper path shows its innermost folders after "... > ".
    std::string FolderPath(int folder) const
    {
        std::vector<int> chain;
        for (int f = folder; f != OutsideAnyFolder; f = file_.Folders[std::size_t(f)].Parent) {
            if (int(chain.size()) == ShownFolderLevels) {
                chain.push_back(OutsideAnyFolder);  // stands for the folders left out
                break;
            }
            chain.push_back(f);
        }
        std::string path;
        for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
            if (!path.empty()) path += " > ";
            path += *f == OutsideAnyFolder ? "..." : FolderTitle(*f);
        }
        return path;
    }

    std::string Where(int folder) const
    {
        return folder == OutsideAnyFolder ? "(outside any folder)" : "(in " + FolderPath(folder) + ")";
    }

    std::string Label(const BookmarkLink& link) const
    {
        return Joined({"\"", Shorten(link.Title, ShownAddressBytes), "\" ", Where(link.Folder)});
    }

    void Skip(const BookmarkLink& link, const std::string& why)
    {
        err_ << "Skipped " << Label(link) << ": " << why << ".\n";
        ++outcome_.LinksLeftOut;
    }

    void Take(const BookmarkLink& link)
    {
        if (!link.HasHref) return Skip(link, "it has no address");
        const SplitAddress address = Split(link.Href);
        const std::string shown = Shorten(link.Href, ShownAddressBytes);
        switch (address.Kind) {
        case Scheme::Other:
            return Skip(link, "its address " + shown + " has the scheme \"" + address.SchemeName +
                                  ":\"; only http:// and https:// addresses can be stored");
        case Scheme::None:
            return Skip(link, "its address \"" + shown + "\" is not an http:// or https:// address");
        case Scheme::Http:
        case Scheme::Https:
            break;
        }
        if (address.Rest.empty()) return Skip(link, "its address " + shown + " is empty behind the scheme");
        // The page would open it through its inner address alone.
        if (address.Kind == Scheme::Http && KeepsItsScheme(address.Rest))
            return Skip(link, "its address " + shown + " holds a second scheme behind http://");

        const ConvertedText url = StorableText(address.Stored);
        if (!url.Ok) return Skip(link, "its address cannot be stored, " + url.Problem);
        std::string title = link.Title;
        if (title.empty()) {
            title = address.Rest;
            err_ << "Named the untitled link " << shown << " " << Where(link.Folder) << " after its address.\n";
        }
        const ConvertedText name = StorableText(title);
        if (!name.Ok) return Skip(link, "its name cannot be stored, " + name.Problem);
        const std::string storedName = Fitted(name.Text, NameCapacity);
        const std::string storedUrl = Fitted(url.Text, URLCapacity);
        if (storedName.size() < name.Text.size())
            err_ << "Cut the name of " << Label(link) << " to its first " << CharacterCount(storedName)
                 << " characters.\n";
        if (storedUrl.size() < url.Text.size())
            err_ << "Cut the address of " << Label(link) << " to its first " << CharacterCount(storedUrl)
                 << " characters; it may no longer lead where it did.\n";

        const GroupKey key = link.Folder == OutsideAnyFolder ? RootGroup : categoryFolder_[std::size_t(link.Folder)];
        Group& group = groups_[key];
        if (EntCount >= MaxEnts && !group.Resolved) {
            // No link can be added, so no category is made for it either.
            ++group.NoRoom;
            ++outcome_.LinksLeftOut;
            return;
        }
        if (!group.Resolved) Resolve(key, group);
        if (group.Slot < 0) {
            ++group.Refused;
            ++outcome_.LinksLeftOut;
            return;
        }
        if (AlreadyThere(group.Slot, storedName, storedUrl)) {
            ++outcome_.Duplicates;
            return;
        }
        if (AppendEntry(group.Slot, storedName, storedUrl) < 0) {
            ++group.NoRoom;
            ++outcome_.LinksLeftOut;
            return;
        }
        ++group.Added;
        ++outcome_.LinksAdded;
    }

    std::string FolderTitle(int folder) const
    {
        const std::string& title = file_.Folders[std::size_t(folder)].Title;
        return title.empty() ? UntitledFolderName : title;
    }

    std::string GroupTitle(GroupKey key) const
    {
        if (key == RootGroup) return file_.Title.empty() ? DefaultRootName : file_.Title;
        return FolderTitle(key);
    }

    std::string GroupLabel(GroupKey key) const
    {
        if (key == RootGroup) return "the links outside any folder (for the category \"" + GroupTitle(key) + "\")";
        const int parent = file_.Folders[std::size_t(key)].Parent;
        return "the folder \"" + GroupTitle(key) + "\"" +
               (parent == OutsideAnyFolder ? "" : Joined({" ", Where(parent)}));
    }

    // The category that takes the group's links: one of that name, or a new one.
    void Resolve(GroupKey key, Group& group)
    {
        group.Resolved = true;
        const ConvertedText name = StorableText(GroupTitle(key));
        if (!name.Ok) {
            group.Refusal = "its name cannot be stored, " + name.Problem;
            return;
        }
        const std::string stored = Fitted(name.Text, NameCapacity);
        if (stored.size() < name.Text.size())
            err_ << "Cut the name of " << GroupLabel(key) << " to its first " << CharacterCount(stored)
                 << " characters.\n";
        group.Slot = FindCatSlot(stored);
        if (group.Slot > 0) return;
        try {
            group.Slot = AppendCategory(stored);
        } catch (const std::overflow_error&) {
            group.Slot = -1;
            group.Refusal = "no category ID is left above " + std::to_string(LastCatID);
            return;
        }
        if (group.Slot < 0) {
            group.Refusal = "the catalogue holds no more than " + std::to_string(MaxCats) + " categories";
            return;
        }
        ++outcome_.CategoriesCreated;
    }

    // Whether the category held a link of that name and address before the import.
    bool AlreadyThere(std::int32_t categorySlot, const std::string& name, const std::string& url) const
    {
        const std::int32_t id = CatTable[categorySlot].ID;
        for (std::int32_t i = 1; i <= entriesBefore_; ++i) {
            const TEntry& entry = EntTable[i];
            if (!entry.Deleted && entry.CatID == id && entry.Name.View() == name && entry.URL.View() == url)
                return true;
        }
        return false;
    }

    void ReportGroups()
    {
        std::string noRoom;
        int noRoomTotal = 0;
        for (const auto& [key, group] : groups_) {
            if (group.Refused > 0)
                err_ << "Left out " << GroupLabel(key) << " with " << group.Refused
                     << (group.Refused == 1 ? " link: " : " links: ") << group.Refusal << ".\n";
            if (group.NoRoom > 0) {
                noRoom += (noRoom.empty() ? "" : ", ") + std::to_string(group.NoRoom) + " from \"" +
                          GroupTitle(key) + "\"";
                noRoomTotal += group.NoRoom;
            }
        }
        if (noRoomTotal > 0)
            err_ << "Left out " << noRoomTotal << (noRoomTotal == 1 ? " link" : " links")
                 << ": the catalogue holds no more than " << MaxEnts << " links (" << noRoom << ").\n";
    }

    // Folders with no links at all make no category; say so, unless they lie
    // inside a folder that became one.
    void ReportEmptyFolders()
    {
        for (std::size_t f = 0; f < file_.Folders.size(); ++f) {
            if (holdsLinks_[f]) continue;
            const int parent = file_.Folders[f].Parent;
            // The outermost empty folder speaks for those inside it.
            if (parent != OutsideAnyFolder &&
                (categoryFolder_[std::size_t(parent)] >= 0 || !holdsLinks_[std::size_t(parent)]))
                continue;
            err_ << "Made no category for the folder \"" << FolderTitle(int(f)) << "\""
                 << (parent == OutsideAnyFolder ? "" : Joined({" ", Where(parent)})) << ": it holds no links.\n";
        }
    }
};

} // namespace

ImportOutcome ImportBookmarks(const BookmarkFile& file, std::ostream& err)
{
    return Importer(file, err).Run();
}

} // namespace linkfold::bookmarks
