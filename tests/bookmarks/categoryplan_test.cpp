// Which folders of a bookmarks file become categories, under which names,
// and where the links of the others go, for a catalogue with room for all of
// them, for some, or for none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmarkimport.h"
#include "bookmarks/categoryplan.h"
#include "catalogue/tables.h"

namespace linkfold::bookmarks {
namespace {

std::string File(const std::string& items)
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" + items + "</DL>\n";
}
std::string Link(const std::string& href) { return "<DT><A HREF=\"" + href + "\">x</A>\n"; }
std::string Folder(const std::string& title, const std::string& items)
{
    return "<DT><H3>" + title + "</H3>\n<DL><p>\n" + items + "</DL><p>\n";
}

// The catalogue holds these categories, and as many more as make count.
void CatalogueWith(const std::vector<std::string>& names, int count = 0)
{
    ResetCatalogue();
    const auto add = [](const std::string& name) {
        TCategory& category = CatTable[++CatCount];
        category.ID = ++LastCatID;
        SetCategoryName(category, name);
    };
    for (const std::string& name : names) add(name);
    while (CatCount < count) add("Kept " + std::to_string(CatCount));
}

// Each candidate, in the plan's order: its title, then the name of the
// category that takes its links, or why none does.
std::vector<std::string> Described(const CategoryPlan& plan)
{
    std::vector<std::string> lines;
    for (std::size_t key = 0; key < plan.Candidates().size(); ++key) {
        const Candidate& c = plan.Candidates()[key];
        std::string line = plan.TitleOf(GroupKey(key)) + ": ";
        if (!c.NameStorable) {
            line += plan.NameOf(GroupKey(key)).Problem;
            if (c.Into != GroupKey(key)) line += ", into " + plan.NameOf(c.Into).Stored;
        } else if (!plan.Candidates()[std::size_t(c.Into)].OwnCategory) {
            line += "left out";
        } else {
            line += plan.NameOf(c.Into).Stored;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(CategoryPlan, FoldersWithWebLinksBecomeCategoriesWhileThereIsRoom)
{
    const struct {
        const char* what;
        std::string items;
        std::vector<std::string> categories;  // in the catalogue beforehand
        int count;                            // filled up to so many
        std::vector<std::string> plan;
    } cases[] = {
        {"room for all; a folder without web links of its own is none",
         Link("http://root.example") + Folder("A", Link("https://a.example")) + Folder("B", Link("ftp://b.example")) +
             Folder("C", Folder("D", Link("http://d.example"))) + Folder("", Link("http://e.example")),
         {},
         0,
         {"Imported: Imported", "A: A", "D: D", "Untitled: Untitled"}},
        {"names that two folders share are told apart by the folder each stands in",
         Folder("Work", Link("http://w.example") + Folder("News", Link("http://wn.example"))) +
             Folder("Home", Folder("News", Link("http://hn.example"))) + Folder("News", Link("http://n.example")),
         {},
         0,
         {"Work: Work", "News: Work / News", "News: Home / News", "News: News"}},
        {"room goes outermost first; an inner folder folds into the one above, an outer one is left out",
         Folder("Outer1", Link("http://o1.example") + Folder("Inner", Link("http://i.example"))) +
             Folder("Outer2", Link("http://o2.example")) + Folder("Outer3", Link("http://o3.example")),
         {},
         MaxCats - 2,
         {"Outer1: Outer1", "Inner: Outer1", "Outer2: Outer2", "Outer3: left out"}},
        {"a name the catalogue has needs no room",
         Folder("Old", Link("http://o.example") + Folder("Inner", Link("http://i.example"))) +
             Folder("New", Link("http://n.example")),
         {"Old"},
         MaxCats,
         {"Old: Old", "Inner: Old", "New: left out"}},
        {"the links outside any folder stand where their first web link stands",
         Folder("A", Link("http://a.example")) + Link("http://root.example") + Folder("B", Link("http://b.example")),
         {},
         MaxCats - 1,
         {"Imported: left out", "A: A", "B: left out"}},
        {"a name that cannot be stored gives no category; its links go to the folder above",
         Folder("Top", Link("http://t.example") + Folder("Bell&#7;", Link("http://b.example"))),
         {},
         0,
         {"Top: Top", "Bell\a: its name cannot be stored, it holds a control character, into Top"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueWith(c.categories, c.count);
        const PreparedImport file = PreparedImport::FromBytes(File(c.items), "plan.html");
        const CategoryPlan plan(file.Survey(), "Imported");
        EXPECT_EQ(Described(plan), c.plan);
    }
    ResetCatalogue();
}

// A "Parent / Child" name longer than a category name can be keeps its
// parent's start and the whole child, or, when the child alone is too long,
// a few bytes of the parent and as much of the child as fits.
TEST(CategoryPlan, ATwoPartNameIsCutFromTheParentFirst)
{
    const std::string parent(40, 'P');
    const struct {
        std::string child;
        std::string name;
        bool cut;
    } cases[] = {
        {std::string(30, 'c'), std::string(17, 'P') + " / " + std::string(30, 'c'), false},
        {std::string(45, 'c'), std::string(12, 'P') + " / " + std::string(35, 'c'), true},
    };
    for (const auto& c : cases) {
        CatalogueWith({});
        const PreparedImport file = PreparedImport::FromBytes(
            File(Folder(parent, Folder(c.child, Link("http://a.example"))) + Folder(c.child, Link("http://b.example"))),
            "plan.html");
        const CategoryPlan plan(file.Survey(), "Imported");
        // The parent holds no links of its own: the child in it comes first.
        const CategoryName name = plan.NameOf(0);
        EXPECT_TRUE(name.Ok);
        EXPECT_EQ(name.Stored, c.name);
        EXPECT_EQ(name.Stored.size(), std::size_t(NameCapacity)) << name.Stored;
        EXPECT_EQ(name.Cut, c.cut);
    }
    ResetCatalogue();
}

}  // namespace
}  // namespace linkfold::bookmarks
