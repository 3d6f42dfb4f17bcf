#include "bookmarkimport.h"

#include <initializer_list>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bookmarkbytes.h"
#include "catalogue/cataloguetext.h"
#include "catalogue/edits.h"
#include "catalogue/linkaddress.h"
#include "catalogue/tables.h"
#include "categoryplan.h"
#include "importmessages.h"
#include "storabletext.h"
#include "webaddress.h"

namespace linkfold::bookmarks {
namespace {

constexpr const char* DefaultRootName = "Bookmarks";
constexpr std::size_t ShownAddressBytes = 80;
// Folder paths in messages show at most this many folders, the innermost.
constexpr int ShownFolderLevels = 6;
// The message on links without room names at most this many folders.
constexpr int NoRoomFoldersNamed = 10;

// The parts one after the other. (Appending, rather than a literal plus a
// temporary string, keeps GCC 12 from a false -Wrestrict warning.)
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// At most max bytes of UTF-8, cut at a character boundary, with "..." when cut.
std::string Shorten(std::string_view text, std::size_t max)
{
    if (text.size() <= max) return std::string(text);
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return Joined({text.substr(0, end), "..."});
}

const char* Links(int n) { return n == 1 ? " link" : " links"; }

// The second pass: every link in file order into the category its folder's
// plan names.
class Importer : public BookmarkHandler {
public:
    Importer(const PreparedImport& file, std::ostream& err, ShownText shown)
        : survey_(file.Survey()), plan_(survey_, BlankTitle(file.Text().Title) ? DefaultRootName : file.Text().Title),
          messages_(err), shown_(shown), groups_(plan_.Candidates().size())
    {
        for (std::int32_t i = 1; i <= EntCount; ++i) {
            const TEntry& entry = EntTable[i];
            if (!entry.Deleted) entriesBefore_.insert(EntryKey(entry.CatID, entry.Name.View(), entry.URL.View()));
        }
    }

    ImportOutcome Run(const BookmarkText& text)
    {
        ReadBookmarkMarkup(text.Utf8, text.Name, *this);
        ReportGroups();
        ReportFoldedFolders();
        for (const std::string& line : emptyFolders_) Write(line);
        messages_.Summarise(linksInUnnamedFoldersLeftOut_);
        std::set<std::int32_t> slotsAddedTo;  // folders of one name share a category
        for (const Group& group : groups_)
            if (group.Added > 0) slotsAddedTo.insert(group.Slot);
        outcome_.CategoriesAddedTo = static_cast<int>(slotsAddedTo.size());
        return outcome_;
    }

    void FolderFound(int number, const BookmarkFolder& folder) override
    {
        if (survey_.Find(number) != NoFolder) return;
        // A folder with no links at all makes no category. The outermost
        // such folder speaks for those inside it, and one inside a category
        // goes unmentioned.
        if (folder.Parent != OutsideAnyFolder) {
            const SurveyPosition parent = survey_.Find(folder.Parent);
            if (parent == NoFolder || plan_.GroupOf(parent) != NoGroup) return;
        }
        if (!messages_.Name(MessageKind::EmptyFolder)) return;
        emptyFolders_.push_back(
            Joined({"Made no category for the folder \"", FolderName(folder.Title), "\"",
                    folder.Parent == OutsideAnyFolder ? "" : " ", WhereParent(folder.Parent), ": it holds no links."}));
    }

    void LinkFound(const BookmarkLink& link) override { Take(link); }

private:
    enum class Refusal : std::uint8_t { None, Name, NoRoom, NoId };

    // Twelve bytes a candidate.
    struct Group {
        bool Resolved = false;
        Refusal Refused = Refusal::None;
        std::int8_t Slot = -1;          // CatTable slot once resolved; -1 when refused
        std::int16_t Added = 0;         // at most MaxEnts
        std::int32_t RefusedLinks = 0;  // links left out with the folder
        std::int32_t NoRoom = 0;        // links left out for lack of link slots
    };
    static_assert(MaxCats <= 127 && MaxEnts <= 32767);

    const ImportSurvey& survey_;
    const CategoryPlan plan_;
    ImportMessages messages_;
    const ShownText shown_;
    std::vector<Group> groups_;  // per candidate of the plan
    std::unordered_set<std::string> entriesBefore_;
    std::vector<std::string> emptyFolders_;  // the named ones, written at the end
    int linksInUnnamedFoldersLeftOut_ = 0;
    ImportOutcome outcome_;

    static std::string EntryKey(std::int32_t categoryId, std::string_view name, std::string_view url)
    {
        return Joined({std::to_string(categoryId), std::string_view("\0", 1), name, std::string_view("\0", 1), url});
    }

    // A line of the report, shown safely: names and addresses from the file
    // may hold anything.
    void Write(const std::string& line) { messages_.Out() << shown_(line) << '\n'; }

    // "Outer > Inner"; a deeper path shows its innermost folders after "... > ".
    std::string FolderPath(SurveyPosition folder) const
    {
        std::vector<SurveyPosition> chain;
        for (SurveyPosition f = folder; f != NoFolder; f = survey_.Folders[std::size_t(f)].Parent) {
            if (int(chain.size()) == ShownFolderLevels) {
                chain.push_back(NoFolder);  // stands for the folders left out
                break;
            }
            chain.push_back(f);
        }
        std::string path;
        for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
            if (!path.empty()) path += " > ";
            path += *f == NoFolder ? "..." : FolderName(survey_.Title(*f));
        }
        return path;
    }

    std::string Where(SurveyPosition folder) const
    {
        return folder == NoFolder ? "(outside any folder)" : "(in " + FolderPath(folder) + ")";
    }

    // Where a folder stands, by the reader's number of the folder it is in.
    std::string WhereParent(int parentNumber) const
    {
        return parentNumber == OutsideAnyFolder ? "" : Where(survey_.Find(parentNumber));
    }

    std::string Label(const BookmarkLink& link) const
    {
        const SurveyPosition folder = link.Folder == OutsideAnyFolder ? NoFolder : survey_.Find(link.Folder);
        return Joined({"\"", Shorten(link.Title, ShownAddressBytes), "\" ", Where(folder)});
    }

    // Leaves the link out; the reason is put into words only when it is named.
    template <class Reason>
    void Skip(const BookmarkLink& link, MessageKind kind, Reason&& why)
    {
        ++outcome_.LinksLeftOut;
        if (messages_.Name(kind)) Write(Joined({"Skipped ", Label(link), ": ", why(), "."}));
    }

    void Take(const BookmarkLink& link)
    {
        if (!link.HasHref) return Skip(link, MessageKind::NoAddress, [] { return "it has no address"; });
        const SplitAddress address = Split(link.Href);
        const auto shown = [&] { return Shorten(link.Href, ShownAddressBytes); };
        switch (address.Kind) {
        case Scheme::Other:
            return Skip(link, MessageKind::NotWebAddress, [&] {
                return Joined({"its address ", shown(), " has the scheme \"", address.SchemeName,
                               ":\"; only http:// and https:// addresses can be stored"});
            });
        case Scheme::None:
            return Skip(link, MessageKind::NotWebAddress, [&] {
                return Joined({"its address \"", shown(), "\" is not an http:// or https:// address"});
            });
        case Scheme::Http:
        case Scheme::Https: break;
        }
        if (address.Rest.empty())
            return Skip(link, MessageKind::NotWebAddress, [&] {
                return Joined({"its address ", shown(), " is empty behind the scheme"});
            });
        // The page would open it through its inner address alone.
        if (address.Kind == Scheme::Http && KeepsItsScheme(address.Rest))
            return Skip(link, MessageKind::NotWebAddress, [&] {
                return Joined({"its address ", shown(), " holds a second scheme behind http://"});
            });

        const ConvertedText url = StorableText(address.Stored);
        if (!url.Ok)
            return Skip(link, MessageKind::AddressNotStorable,
                        [&] { return "its address cannot be stored, " + url.Problem; });
        const SurveyPosition folder = link.Folder == OutsideAnyFolder ? NoFolder : survey_.Find(link.Folder);
        std::string title = link.Title;
        if (BlankTitle(title)) {
            title = address.Rest;
            if (messages_.Name(MessageKind::NamedAfterAddress))
                Write(Joined({"Named the untitled link ", shown(), " ", Where(folder), " after its address."}));
        }
        const ConvertedText name = StorableText(title);
        if (!name.Ok)
            return Skip(link, MessageKind::NameNotStorable,
                        [&] { return "its name cannot be stored, " + name.Problem; });
        const std::string storedName = FittedText(name.Text, NameCapacity);
        const std::string storedUrl = FittedText(url.Text, URLCapacity);
        if (storedName.size() < name.Text.size() && messages_.Name(MessageKind::NameCut))
            Write(Joined({"Cut the name of ", Label(link), " to its first ", std::to_string(CharacterCount(storedName)),
                          " characters."}));
        if (storedUrl.size() < url.Text.size() && messages_.Name(MessageKind::AddressCut))
            Write(
                Joined({"Cut the address of ", Label(link), " to its first ", std::to_string(CharacterCount(storedUrl)),
                        " characters; it may no longer lead where it did."}));

        const GroupKey key = folder == NoFolder ? plan_.RootGroup() : plan_.GroupOf(folder);
        if (key == NoGroup) {  // cannot be: the survey saw this web link in its folder
            ++outcome_.LinksLeftOut;
            return;
        }
        Group& group = groups_[std::size_t(key)];
        if (EntCount >= MaxEnts && !group.Resolved) {
            // No link can be added, so no category is made for it either.
            ++group.NoRoom;
            ++outcome_.LinksLeftOut;
            return;
        }
        if (!group.Resolved) Resolve(key, group);
        if (group.Slot < 0) {
            ++group.RefusedLinks;
            ++outcome_.LinksLeftOut;
            return;
        }
        if (entriesBefore_.count(EntryKey(CatTable[group.Slot].ID, storedName, storedUrl)) > 0) {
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

    std::string GroupLabel(GroupKey key) const
    {
        const SurveyPosition folder = plan_.Candidates()[std::size_t(key)].Folder;
        if (folder == NoFolder) return "the links outside any folder (for the category \"" + plan_.TitleOf(key) + "\")";
        const SurveyPosition parent = survey_.Folders[std::size_t(folder)].Parent;
        return Joined({"the folder \"", plan_.TitleOf(key), "\"", parent == NoFolder ? "" : " ",
                       parent == NoFolder ? "" : Where(parent)});
    }

    // The category that takes the group's links: one of its name, or a new one.
    void Resolve(GroupKey key, Group& group)
    {
        group.Resolved = true;
        const Candidate& candidate = plan_.Candidates()[std::size_t(key)];
        if (!candidate.OwnCategory) {
            group.Refused = candidate.NameStorable ? Refusal::NoRoom : Refusal::Name;
            return;
        }
        const CategoryName name = plan_.NameOf(key);
        if (name.Cut && messages_.Name(MessageKind::NameCut))
            Write(Joined({"Cut the name of ", GroupLabel(key), " to its first ",
                          std::to_string(CharacterCount(name.Stored)), " characters."}));
        group.Slot = std::int8_t(FindCatSlot(name.Stored));
        if (group.Slot > 0) return;
        try {
            group.Slot = std::int8_t(AppendCategory(name.Stored));
        } catch (const std::overflow_error&) {
            group.Slot = -1;
            group.Refused = Refusal::NoId;
            return;
        }
        if (group.Slot < 0) {
            group.Refused = Refusal::NoRoom;
            return;
        }
        ++outcome_.CategoriesCreated;
    }

    std::string RefusalText(GroupKey key, Refusal refusal) const
    {
        switch (refusal) {
        case Refusal::Name: return plan_.NameOf(key).Problem;
        case Refusal::NoId: return "no category ID is left above " + std::to_string(LastCatID);
        case Refusal::NoRoom:
        case Refusal::None: break;
        }
        return "the catalogue holds no more than " + std::to_string(MaxCats) + " categories";
    }

    void ReportGroups()
    {
        std::string noRoom;
        int noRoomTotal = 0;
        int noRoomFolders = 0;
        int noRoomUnnamed = 0;
        for (std::size_t k = 0; k < groups_.size(); ++k) {
            const Group& group = groups_[k];
            const GroupKey key = GroupKey(k);
            if (group.RefusedLinks > 0) {
                if (messages_.Name(MessageKind::FolderLeftOut))
                    Write(Joined({"Left out ", GroupLabel(key), " with ", std::to_string(group.RefusedLinks),
                                  group.RefusedLinks == 1 ? " link: " : " links: ", RefusalText(key, group.Refused),
                                  "."}));
                else
                    linksInUnnamedFoldersLeftOut_ += group.RefusedLinks;
            }
            if (group.NoRoom > 0) {
                if (++noRoomFolders <= NoRoomFoldersNamed)
                    noRoom += Joined({noRoom.empty() ? "" : ", ", std::to_string(group.NoRoom), " from \"",
                                      plan_.TitleOf(key), "\""});
                else
                    noRoomUnnamed += group.NoRoom;
                noRoomTotal += group.NoRoom;
            }
        }
        if (noRoomUnnamed > 0)
            noRoom += Joined({", ", std::to_string(noRoomUnnamed), " from ",
                              std::to_string(noRoomFolders - NoRoomFoldersNamed),
                              noRoomFolders - NoRoomFoldersNamed == 1 ? " other folder" : " other folders"});
        if (noRoomTotal > 0)
            Write(Joined({"Left out ", std::to_string(noRoomTotal), Links(noRoomTotal),
                          ": the catalogue holds no more than ", std::to_string(MaxEnts), " links (", noRoom, ")."}));
    }

    // Folders whose links went into the category of a folder above them.
    void ReportFoldedFolders()
    {
        const std::vector<Candidate>& candidates = plan_.Candidates();
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const Candidate& candidate = candidates[c];
            if (candidate.Into == GroupKey(c) || candidate.Into == NoGroup) continue;
            if (groups_[std::size_t(candidate.Into)].Slot <= 0) continue;  // left out with it
            ++outcome_.FoldersFolded;
            if (!messages_.Name(MessageKind::FolderFolded)) continue;
            const CategoryName own = plan_.NameOf(GroupKey(c));
            Write(Joined({"Folded ", GroupLabel(GroupKey(c)), " into the category \"",
                          CatalogueToUtf8(CatTable[groups_[std::size_t(candidate.Into)].Slot].Name.View()),
                          "\": ", own.Ok ? RefusalText(GroupKey(c), Refusal::NoRoom) : own.Problem, "."}));
        }
    }
};

}  // namespace

PreparedImport PreparedImport::FromBytes(std::string bytes, const std::string& name)
{
    PreparedImport prepared;
    // Link titles play no part in the survey.
    prepared.text_ = CheckBookmarkText(std::move(bytes), name, prepared.survey_, false);
    // What the survey grew into and no longer needs goes before the import.
    prepared.survey_.Titles.shrink_to_fit();
    prepared.survey_.Folders.shrink_to_fit();
    return prepared;
}

PreparedImport PreparedImport::FromFile(const std::string& path)
{
    return FromBytes(ReadBookmarkBytes(path), BookmarkSourceName(path));
}

ImportOutcome ImportBookmarks(const PreparedImport& file, std::ostream& err, ShownText shown)
{
    return Importer(file, err, shown).Run(file.Text());
}

}  // namespace linkfold::bookmarks
