#include "bookmarks/folderplan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linkfold::bookmarks {
namespace {

// Each name's folder as "parent's index:title", "-" for no parent.
std::vector<std::string> Placed(const std::vector<std::string>& names)
{
    std::vector<std::string> placed;
    for (const FolderPlace& place : PlanFolders(names))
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
    const Case cases[] = {
        {"flat", {"News", "Tools"}, {"-:News", "-:Tools"}},
        {"nested as the import names it", {"Work", "Work / News", "Home", "Home / News"},
         {"-:Work", "0:News", "-:Home", "2:News"}},
        {"a parent with spaces in its name", {"Other bookmarks", "Other bookmarks / Deals & Offers"},
         {"-:Other bookmarks", "0:Deals & Offers"}},
        {"deeper, every level there", {"A", "A / B", "A / B / C"}, {"-:A", "0:B", "1:C"}},
        {"deeper, the middle missing", {"A", "A / B / C"}, {"-:A", "0:B / C"}},
        {"deeper, only the middle there", {"A / B", "A / B / C"}, {"-:A / B", "0:C"}},
        {"\" / \" without a parent stays whole", {"Salt / Pepper", "Pepper"}, {"-:Salt / Pepper", "-:Pepper"}},
        {"parent after its child", {"Work / News", "Work"}, {"1:News", "-:Work"}},
        {"a slash without the spaces around it", {"A", "A/B", "A /B", "A/ B", "A  /  B"},
         {"-:A", "-:A/B", "-:A /B", "-:A/ B", "-:A  /  B"}},
        {"the separator at either end", {"A", "A / ", " / A", "A /  / B"}, {"-:A", "-:A / ", "-: / A", "1:B"}},
        {"a prefix that is not a whole name", {"Wor", "Work / News"}, {"-:Wor", "-:Work / News"}},
        {"case matters as in the catalogue", {"work", "Work / News"}, {"-:work", "-:Work / News"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Placed(c.names), c.placed) << c.what;
}

} // namespace
} // namespace linkfold::bookmarks
