#include "categoryplan.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "catalogue/tables.h"
#include "storabletext.h"

namespace linkfold::bookmarks {
namespace {

constexpr std::string_view Between = " / ";
// A "Parent / Child" name that does not fit keeps at least this much of the
// parent, so that it still tells the two apart.
constexpr std::size_t ParentBytesKept = 12;

// The stored name of a title, cut to the catalogue's length, or why it
// cannot be stored.
CategoryName StoredName(const std::string& title)
{
    CategoryName name;
    ConvertedText text = StorableText(title);
    if (!text.Ok) {
        name.Problem = "its name cannot be stored, " + text.Problem;
        return name;
    }
    name.Ok = true;
    name.Stored = FittedText(text.Text, NameCapacity);
    name.Cut = name.Stored.size() < text.Text.size();
    return name;
}

// "Parent / Child" in at most 50 bytes: the parent is shortened first, the
// child only once the parent is down to a few characters.
std::string CombinedName(const std::string& parent, const std::string& child, bool* childCut)
{
    const std::size_t room = NameCapacity - Between.size();
    std::size_t parentKept = std::min(parent.size(), room > child.size() ? room - child.size() : 0);
    parentKept = std::max(parentKept, std::min(parent.size(), ParentBytesKept));
    const std::string keptParent = FittedText(parent, parentKept);
    const std::string keptChild = FittedText(child, room - keptParent.size());
    *childCut = keptChild.size() < child.size();
    return keptParent + std::string(Between) + keptChild;
}

}  // namespace

std::string FolderName(std::string_view title) { return BlankTitle(title) ? "Untitled" : std::string(title); }

CategoryPlan::CategoryPlan(const ImportSurvey& survey, std::string rootTitle)
    : survey_(survey), rootTitle_(std::move(rootTitle))
{
    const std::size_t count = survey.Folders.size();
    groupOf_.assign(count, NoGroup);
    candidates_.reserve(std::size_t(survey.RootWebLinks) +
                        std::size_t(std::count_if(survey.Folders.begin(), survey.Folders.end(),
                                                  [](const SurveyedFolder& f) { return f.OwnWebLinks; })));
    if (survey.RootWebLinks) {
        rootGroup_ = 0;
        candidates_.push_back(Candidate{});
    }
    // The nearest candidate above or at each folder, found in file order,
    // parents first; groupOf_ holds it until Allocate settles the groups.
    for (std::size_t f = 0; f < count; ++f) {
        const SurveyedFolder& folder = survey.Folders[f];
        const GroupKey above = folder.Parent == NoFolder ? NoGroup : groupOf_[std::size_t(folder.Parent)];
        if (!folder.OwnWebLinks) {
            groupOf_[f] = above;
            continue;
        }
        Candidate candidate;
        candidate.Folder = SurveyPosition(f);
        candidate.Level =
            above == NoGroup ? std::int16_t{0} : static_cast<std::int16_t>(candidates_[std::size_t(above)].Level + 1);
        groupOf_[f] = GroupKey(candidates_.size());
        candidates_.push_back(candidate);
    }

    FindSharedNames();
    Allocate();
}

// Names that two candidates share, found by their hashes, sorted: a few
// bytes per candidate for a moment, however many a file has.
void CategoryPlan::FindSharedNames()
{
    std::vector<std::pair<std::size_t, GroupKey>> hashes;
    hashes.reserve(candidates_.size());
    for (std::size_t c = 0; c < candidates_.size(); ++c) {
        const CategoryName own = StoredName(TitleOf(GroupKey(c)));
        if (own.Ok) hashes.emplace_back(std::hash<std::string>()(own.Stored), GroupKey(c));
    }
    std::sort(hashes.begin(), hashes.end());
    for (std::size_t first = 0, last = 0; first < hashes.size(); first = last) {
        for (last = first + 1; last < hashes.size() && hashes[last].first == hashes[first].first;) ++last;
        if (last - first < 2) continue;
        for (std::size_t i = first; i < last; ++i) {
            Candidate& candidate = candidates_[std::size_t(hashes[i].second)];
            candidate.SharesItsName = candidate.Folder != NoFolder;
        }
    }
}

void CategoryPlan::Allocate()
{
    // Outermost first; within a level in file order (the candidates stand in
    // it already), the links outside any folder where their first web link
    // stands among the folders.
    std::vector<GroupKey> order(candidates_.size());
    for (std::size_t c = 0; c < order.size(); ++c) order[c] = GroupKey(c);
    std::stable_sort(order.begin(), order.end(), [&](GroupKey a, GroupKey b) {
        return candidates_[std::size_t(a)].Level < candidates_[std::size_t(b)].Level;
    });
    if (rootGroup_ != NoGroup) {
        const auto before = std::find_if(order.begin() + 1, order.end(), [&](GroupKey key) {
            const Candidate& c = candidates_[std::size_t(key)];
            return c.Level > 0 || survey_.Folders[std::size_t(c.Folder)].Number >= survey_.FoldersBeforeRootWebLinks;
        });
        std::rotate(order.begin(), order.begin() + 1, before);
    }

    const std::size_t room = CatCount < MaxCats ? std::size_t(MaxCats - CatCount) : 0;
    std::unordered_set<std::string> newNames;
    for (const GroupKey key : order) {
        const CategoryName name = NameOf(key);
        candidates_[std::size_t(key)].NameStorable = name.Ok;
        if (!name.Ok) continue;
        const bool exists = FindCatSlot(name.Stored) > 0 || newNames.count(name.Stored) > 0;
        if (!exists && newNames.size() < room) newNames.insert(name.Stored);
        candidates_[std::size_t(key)].OwnCategory = exists || newNames.count(name.Stored) > 0;
    }

    // Each folder's links go to the nearest candidate at or above it that has
    // a category; failing that, to the outermost one, which is left out.
    for (std::size_t f = 0; f < groupOf_.size(); ++f) {
        const SurveyPosition parent = survey_.Folders[f].Parent;
        const GroupKey above = parent == NoFolder ? NoGroup : groupOf_[std::size_t(parent)];
        const bool candidate = survey_.Folders[f].OwnWebLinks;
        if (!candidate) {
            groupOf_[f] = above;
            continue;
        }
        Candidate& c = candidates_[std::size_t(groupOf_[f])];
        c.Into = c.OwnCategory || above == NoGroup ? groupOf_[f] : above;
        groupOf_[f] = c.Into;
    }
    if (rootGroup_ != NoGroup) candidates_[std::size_t(rootGroup_)].Into = rootGroup_;
}

std::string CategoryPlan::TitleOf(GroupKey key) const
{
    const SurveyPosition folder = candidates_[std::size_t(key)].Folder;
    return folder == NoFolder ? rootTitle_ : FolderName(survey_.Title(folder));
}

CategoryName CategoryPlan::NameOf(GroupKey key) const
{
    CategoryName name = StoredName(TitleOf(key));
    const Candidate& candidate = candidates_[std::size_t(key)];
    if (!name.Ok || !candidate.SharesItsName) return name;
    const SurveyPosition parent = survey_.Folders[std::size_t(candidate.Folder)].Parent;
    if (parent == NoFolder) return name;
    const CategoryName parentName = StoredName(FolderName(survey_.Title(parent)));
    if (!parentName.Ok) return name;  // then the two share the category
    bool childCut = false;
    name.Stored = CombinedName(parentName.Stored, name.Stored, &childCut);
    name.Cut = name.Cut || childCut;
    return name;
}

}  // namespace linkfold::bookmarks
