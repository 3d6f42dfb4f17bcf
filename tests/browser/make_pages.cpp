// Writes the menu pages that the browser test opens: make_pages FOLDER.
// Each page is built by BuildMenuPage in FOLDER and then renamed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/tables.h"
#include "core/cataloguebuilder.h"
#include "menupage/menupage.h"
#include "settings/colors.h"

namespace {

using namespace linkfold;
using test::AddCategory;
using test::AddEntry;

void Build(const char* pageName)
{
    BuildMenuPage();
    std::filesystem::rename(MenuFile, pageName);
}

// Misc without links, News with seven, Tools with two; default colours.
void WorkedExample()
{
    ResetCatalogue();
    SetColorDefaults();
    AddCategory(1, "Misc");
    AddCategory(2, "News");
    AddCategory(3, "Tools");
    for (char n = '1'; n <= '7'; ++n)
        AddEntry(2, std::string("N") + n, std::string("news") + n + ".example.com");
    AddEntry(3, "T1", "t1.example.com/a");
    AddEntry(3, "T2", "t2.example.com/b");
    Build("worked-example.htm");
}

// Yellow and silver cells with navy links; News goes on into a second cell
// and holds a name with markup in it and an address with a quote.
void ColouredPage()
{
    ResetCatalogue();
    Color1 = clYellow;
    Color2 = clSilver;
    LinkColor = clNavy;
    AddCategory(1, "Alpha");
    AddCategory(2, "News");
    AddCategory(3, "Tools & Co");
    AddEntry(1, "First alpha", "alpha.example/1");
    AddEntry(2, "Daily", "daily.example");
    AddEntry(2, "<b>not bold</b>", "search.example/?q=\"quoted\"&lang=en");
    AddEntry(2, "Weekly", "weekly.example");
    AddEntry(3, "Hammer", "hammer.example");
    AddEntry(2, "Monthly", "monthly.example");
    AddEntry(1, "Second alpha", "alpha.example/2");
    AddEntry(2, "Yearly", "yearly.example");
    AddEntry(2, "Archive", "archive.example/old");
    Build("coloured.htm");
}

void EmptyPage()
{
    ResetCatalogue();
    SetColorDefaults();
    Build("empty.htm");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pages FOLDER\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        std::filesystem::current_path(argv[1]);
        WorkedExample();
        ColouredPage();
        EmptyPage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_pages: %s\n", error.what());
        return 1;
    }
    return 0;
}
