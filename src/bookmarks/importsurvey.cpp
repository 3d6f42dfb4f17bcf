#include "importsurvey.h"

#include <algorithm>

#include "webaddress.h"

namespace linkfold::bookmarks {

std::string_view ImportSurvey::Title(SurveyPosition at) const
{
    const SurveyedFolder& folder = Folders[std::size_t(at)];
    return std::string_view(Titles).substr(folder.TitleAt, folder.TitleSize);
}

SurveyPosition ImportSurvey::Find(int number) const
{
    const auto found = std::lower_bound(Folders.begin(), Folders.end(), number,
                                        [](const SurveyedFolder& folder, int n) { return folder.Number < n; });
    return found != Folders.end() && found->Number == number ? SurveyPosition(found - Folders.begin()) : NoFolder;
}

void ImportSurvey::FolderFound(int number, const BookmarkFolder& folder)
{
    foldersSeen_ = number + 1;
    SurveyedFolder surveyed;
    surveyed.Number = number;
    // The folder it stands in is still open, so it is still here.
    surveyed.Parent = folder.Parent == OutsideAnyFolder ? NoFolder : Find(folder.Parent);
    surveyed.TitleAt = static_cast<std::uint32_t>(Titles.size());
    surveyed.TitleSize = static_cast<std::uint32_t>(folder.Title.size());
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

} // namespace linkfold::bookmarks
