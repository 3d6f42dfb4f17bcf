#include "importsurvey.h"

#include <algorithm>

#include "webaddress.h"

namespace linkfold::bookmarks {

std::string_view ImportSurvey::Title(SurveyPosition at) const
{
    const std::size_t begin = Folders[std::size_t(at)].TitleAt;
    const std::size_t end = std::size_t(at) + 1 < Folders.size() ? Folders[std::size_t(at) + 1].TitleAt : Titles.size();
    return std::string_view(Titles).substr(begin, end - begin);
}

SurveyPosition ImportSurvey::Find(int number) const
{
    const auto at = [&](SurveyPosition p) {
        return p >= 0 && std::size_t(p) < Folders.size() && Folders[std::size_t(p)].Number == number;
    };
    // The folder found last, the one before or after it, or the newest.
    for (const SurveyPosition guess :
         {found_, SurveyPosition(found_ - 1), SurveyPosition(found_ + 1), SurveyPosition(Folders.size()) - 1})
        if (at(guess)) return found_ = guess;
    const auto found = std::lower_bound(Folders.begin(), Folders.end(), number,
                                        [](const SurveyedFolder& folder, int n) { return folder.Number < n; });
    if (found == Folders.end() || found->Number != number) return NoFolder;
    return found_ = SurveyPosition(found - Folders.begin());
}

void ImportSurvey::FolderFound(int number, const BookmarkFolder& folder)
{
    foldersSeen_ = number + 1;
    SurveyedFolder surveyed;
    surveyed.Number = number;
    // The folder it stands in is still open, so it is still here.
    surveyed.Parent = folder.Parent == OutsideAnyFolder ? NoFolder : Find(folder.Parent);
    surveyed.TitleAt = static_cast<std::uint32_t>(Titles.size());
    Titles += folder.Title;
    Folders.push_back(surveyed);
}

void ImportSurvey::FolderEnded(int number)
{
    const SurveyPosition at = Find(number);
    if (at == NoFolder || Folders[std::size_t(at)].HoldsLinks) return;
    // Every folder after it stands inside it, and holds no links either.
    Titles.resize(Folders[std::size_t(at)].TitleAt);
    Folders.erase(Folders.begin() + at, Folders.end());
}

void ImportSurvey::LinkFound(const BookmarkLink& link)
{
    const bool web = IsWebLink(link);
    if (link.Folder == OutsideAnyFolder) {
        if (web && !RootWebLinks) FoldersBeforeRootWebLinks = foldersSeen_;
        RootWebLinks = RootWebLinks || web;
        return;
    }
    SurveyPosition at = Find(link.Folder);
    if (at == NoFolder) return;  // a link is always in an open folder, which is here
    if (web) Folders[std::size_t(at)].OwnWebLinks = true;
    // Up to the first folder that is known to hold links already.
    for (; at != NoFolder && !Folders[std::size_t(at)].HoldsLinks; at = Folders[std::size_t(at)].Parent)
        Folders[std::size_t(at)].HoldsLinks = true;
}

void ImportSurvey::Restart() { *this = ImportSurvey(); }

}  // namespace linkfold::bookmarks
