// Which folders of a bookmarks file become categories, under which names,
// and where the links of the others go.
//
// A folder with web links of its own is a candidate, and so are the links
// outside any folder. While the catalogue has room, every candidate becomes
// a category of its own, named after its folder; candidates that would share
// a name are named "Parent / Child" after the folder each stands in. Room
// goes to the outermost candidates first (those with no candidate above
// them), whose links would have nowhere else to go, then level by level
// inwards, in file order within a level. A candidate without room of its own
// folds into the nearest candidate above it that has one; an outermost one
// without room is left out, with whatever folds into it. A name the
// catalogue already has needs no room: that category takes the links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "importsurvey.h"

namespace linkfold::bookmarks {

// A candidate: an index into CategoryPlan::Candidates(), or none.
using GroupKey = std::int32_t;
constexpr GroupKey NoGroup = -1;

// Twelve bytes a candidate.
struct Candidate {
    SurveyPosition Folder = NoFolder;  // NoFolder: the links outside any folder
    GroupKey Into = NoGroup;           // whose category takes its links: itself, or where it folds
    std::int16_t Level = 0;            // candidates above it (folders nest at most 1000 deep)
    bool SharesItsName : 1 = false;    // with another candidate: named "Parent / Child"
    bool NameStorable : 1 = false;     // its name can be stored
    bool OwnCategory : 1 = false;      // a category of its name exists, or there is room for one
};

// A candidate's name as the catalogue stores it, or why it cannot be stored.
struct CategoryName {
    bool Ok = false;
    std::string Stored;   // at most 50 bytes
    std::string Problem;  // when not Ok
    bool Cut = false;     // the folder's own name did not fit whole
};

class CategoryPlan {
public:
    // For the catalogue's tables as they are now. rootTitle names the
    // links outside any folder. survey must outlive the plan.
    CategoryPlan(const ImportSurvey& survey, std::string rootTitle);

    // The candidate whose category takes the links of the folder at that
    // survey position, or NoGroup when it lies in no candidate.
    GroupKey GroupOf(SurveyPosition folder) const { return groupOf_[std::size_t(folder)]; }
    // The same for the links outside any folder.
    GroupKey RootGroup() const { return rootGroup_; }

    // The links outside any folder first, then the folders in file order.
    const std::vector<Candidate>& Candidates() const { return candidates_; }

    CategoryName NameOf(GroupKey key) const;
    // The folder's title (or the name of the links outside any folder), UTF-8.
    std::string TitleOf(GroupKey key) const;

private:
    void FindSharedNames();
    void Allocate();

    const ImportSurvey& survey_;
    std::string rootTitle_;
    std::vector<Candidate> candidates_;
    std::vector<GroupKey> groupOf_;  // per survey position
    GroupKey rootGroup_ = NoGroup;
};

// A folder's title as a name: "Untitled" when it has none or a blank one.
std::string FolderName(std::string_view title);

}  // namespace linkfold::bookmarks
