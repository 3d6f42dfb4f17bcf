/*
 * Checks how folder names joined by " / " become a tree, and which folders go back to their whole
 * names because an import would not name them the same again. PlanFolders turns the list of names
 * into places, one for each name and in the same order. KeepNamesThroughImport then changes those
 * places, given the names and which folders hold links. Placed flattens the result into strings,
 * so that a case compares a whole plan at once.
 */
#include "bookmarks/folderplan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linkfold::bookmarks {
namespace {

// Each folder as "parent's index:title", "-" for no parent.
std::vector<std::string> Placed(const std::vector<FolderPlace>& places)
{
    // Parent is an index into this same list, so "0:News" and "2:News" stay apart although their
    // titles are equal.
    std::vector<std::string> placed;
    placed.reserve(places.size());
    for (const FolderPlace& place : places)
        placed.push_back((place.Parent == NoParent ? std::string("-") : std::to_string(place.Parent)) + ":" +
                         place.Title);
    return placed;
}

TEST(FolderPlan, NestsANameUnderTheLongestParentThatExists)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> placed;
    };
    // With "A" and "A / B / C" but no "A / B", the last folder hangs under index 0 and keeps "B /
    // C" as its title. A parent is found wherever it stands in the list, so an index can point
    // forward, as in "1:News".
    const Case cases[] = {
        {"flat", {"News", "Tools"}, {"-:News", "-:Tools"}},
        {"nested as the import names it",
         {"Work", "Work / News", "Home", "Home / News"},
         {"-:Work", "0:News", "-:Home", "2:News"}},
        {"a parent with spaces in its name",
         {"Other bookmarks", "Other bookmarks / Deals & Offers"},
         {"-:Other bookmarks", "0:Deals & Offers"}},
        {"deeper, every level there", {"A", "A / B", "A / B / C"}, {"-:A", "0:B", "1:C"}},
        {"deeper, the middle missing", {"A", "A / B / C"}, {"-:A", "0:B / C"}},
        {"deeper, only the middle there", {"A / B", "A / B / C"}, {"-:A / B", "0:C"}},
        {"\" / \" without a parent stays whole", {"Salt / Pepper", "Pepper"}, {"-:Salt / Pepper", "-:Pepper"}},
        {"parent after its child", {"Work / News", "Work"}, {"1:News", "-:Work"}},
        {"a slash without the spaces around it",
         {"A", "A/B", "A /B", "A/ B", "A  /  B"},
         {"-:A", "-:A/B", "-:A /B", "-:A/ B", "-:A  /  B"}},
        {"the separator at either end", {"A", "A / ", " / A", "A /  / B"}, {"-:A", "-:A / ", "-: / A", "1:B"}},
        {"a prefix that is not a whole name", {"Wor", "Work / News"}, {"-:Wor", "-:Work / News"}},
        {"case matters as in the catalogue", {"work", "Work / News"}, {"-:work", "-:Work / News"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Placed(PlanFolders(c.names)), c.placed) << c.what;
}

TEST(FolderPlan, KeepsInsideItsParentOnlyWhatTheImportNamesTheSameAgain)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<bool> withLinks;
        std::vector<std::string> placed;
    };
    // In the case where one put back frees another, C starts out under both index 1 and index 3. B
    // at index 1 is itself nested, so the first C goes back to "A / B / C"; the title C in D is
    // then no longer shared, and "D / C" stands whole too.
    const Case cases[] = {
        {"titles two folders share",
         {"Work", "Work / News", "Home", "Home / News"},
         {true, true, true, true},
         {"-:Work", "0:News", "-:Home", "2:News"}},
        {"a title of its own stands whole", {"Work", "Work / News"}, {true, true}, {"-:Work", "-:Work / News"}},
        {"a title shared with a folder outside",
         {"News", "Work", "Work / News"},
         {true, true, true},
         {"-:News", "-:Work", "1:News"}},
        {"parents without links hold theirs",
         {"Work", "Work / News", "Home", "Home / News"},
         {false, true, false, true},
         {"-:Work", "0:News", "-:Home", "2:News"}},
        {"a folder without links shares nothing and is kept",
         {"A", "A / X", "B", "B / X"},
         {true, true, true, false},
         {"-:A", "-:A / X", "-:B", "2:X"}},
        {"deeper: one put back frees another",
         {"A", "A / B", "A / B / C", "D", "D / B", "D / C"},
         {true, true, true, true, true, true},
         {"-:A", "0:B", "-:A / B / C", "-:D", "3:B", "-:D / C"}},
        {"deeper below a parent standing whole",
         {"A / B", "A / B / C", "D", "D / C"},
         {true, true, true, true},
         {"-:A / B", "0:C", "-:D", "2:C"}},
    };
    for (const Case& c : cases) {
        // The plan comes first, since the second step only corrects it. Each case gives one flag
        // for each name, in the order of the names.
        std::vector<FolderPlace> places = PlanFolders(c.names);
        KeepNamesThroughImport(places, c.names, c.withLinks);
        EXPECT_EQ(Placed(places), c.placed) << c.what;
    }
}

}  // namespace
}  // namespace linkfold::bookmarks
