// The first pass of an import over a bookmarks file: the folders that hold
// links, each with the folders above it, and which of them hold web links
// of their own. A folder that ends without a link in it is forgotten there
// and then, so that the survey stays small however many empty folders a
// file has.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "bookmarkreader.h"

namespace linkfold::bookmarks {

// A position in ImportSurvey::Folders, or none.
using SurveyPosition = std::int32_t;
constexpr SurveyPosition NoFolder = -1;

// Twelve bytes a folder: a file of folders nested deep costs little more.
struct SurveyedFolder {
    std::int32_t Number = 0;            // as the reader counts folders
    SurveyPosition Parent = NoFolder;   // the folder it stands in
    std::uint32_t TitleAt : 30 = 0;     // its title in ImportSurvey::Titles, up to the next one's
    std::uint32_t HoldsLinks : 1 = 0;   // some link in it or in a folder below it
    std::uint32_t OwnWebLinks : 1 = 0;  // an http:// or https:// link in it
};

class ImportSurvey : public BookmarkHandler {
public:
    // In file order, a folder before those inside it.
    std::deque<SurveyedFolder> Folders;
    std::string Titles;
    // The links outside any folder: whether there are web links among them,
    // and how many folders came before the first.
    bool RootWebLinks = false;
    std::int32_t FoldersBeforeRootWebLinks = 0;

    std::string_view Title(SurveyPosition at) const;
    // The position of the folder the reader numbered so, or NoFolder when it
    // holds no links. Near the one found before, it is found at once: the
    // reader's folders come in nested order.
    SurveyPosition Find(int number) const;

    void FolderFound(int number, const BookmarkFolder& folder) override;
    void FolderEnded(int number) override;
    void LinkFound(const BookmarkLink& link) override;
    void Restart() override;

private:
    std::int32_t foldersSeen_ = 0;
    mutable SurveyPosition found_ = NoFolder;
};

}  // namespace linkfold::bookmarks
