// Writes the menu pages that the browser tests open: make_pages FOLDER.
// Each page is built by BuildMenuPage in FOLDER and then renamed; the
// modern pages in the language of the locale LANG names.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/cataloguetext.h"
#include "catalogue/ordering.h"
#include "catalogue/tables.h"
#include "core/cataloguebuilder.h"
#include "menupage/menupage.h"
#include "settings/colors.h"
#include "settings/pagestyle.h"

namespace {

using namespace linkfold;
using test::AddCategory;
using test::AddEntry;

void Build(const char* pageName, TPageStyle style = TPageStyle::Classic)
{
    PageStyle = style;
    BuildMenuPage();
    PageStyle = TPageStyle::Classic;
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
    for (char n = '1'; n <= '7'; ++n) AddEntry(2, std::string("N") + n, std::string("news") + n + ".example.com");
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

// Text as the window stores what a person types: references for the
// characters Windows-1252 lacks.
std::string Stored(const std::string& utf8)
{
    const ConvertedText stored = Utf8ToCatalogue(utf8);
    if (!stored.Ok) throw std::runtime_error(utf8 + ": " + stored.Problem);
    return stored.Text;
}

// The example of the README's picture: links in several scripts. The
// categories are sorted as the window sorts them.
void ManyScripts()
{
    ResetCatalogue();
    SetColorDefaults();
    AddCategory(3, Stored("\u0421\u043B\u043E\u0432\u0430\u0440\u0438"));  // dictionaries
    AddCategory(1, "Misc");
    AddCategory(2, "News");
    SortCategories();
    AddEntry(2, Stored("\u042F\u043D\u0434\u0435\u043A\u0441"), "ya.ru");
    AddEntry(2, "BBC News", "www.bbc.co.uk/news");
    AddEntry(2, Stored("\u0395\u03B9\u03B4\u03AE\u03C3\u03B5\u03B9\u03C2"), "www.ertnews.gr");
    AddEntry(2, Stored("NHK \u30CB\u30E5\u30FC\u30B9"), "www3.nhk.or.jp/news/");
    AddEntry(2, Stored("\u0141\u00F3d\u017A \u2013 miasto"), "uml.lodz.pl");
    AddEntry(2, Stored("Le Monde \u2013 \u00C0 la une"), "www.lemonde.fr");
    AddEntry(2, Stored("Cool stuff \U0001F642"), "cool.example");
    AddEntry(3, Stored("\u65E5\u672C\u8A9E\u306E\u8F9E\u66F8"), Stored("jisho.org/search/\u65E5\u672C"));
    AddEntry(3, Stored("W\u00F6rterbuch"), "dict.leo.org");
    Build("many-scripts.htm");
    Build("modern-many-scripts.htm", TPageStyle::Modern);
    // The same for a user whose locale is German.
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    Build("modern-many-scripts-de.htm", TPageStyle::Modern);
    ::unsetenv("LC_ALL");
}

// The example of the README's pictures of the modern page: a start page of
// everyday links, names in several scripts among them, sorted as the window
// sorts them; one category without links, which the page leaves out.
void ModernExample()
{
    ResetCatalogue();
    SetColorDefaults();
    const struct {
        const char* category;
        std::vector<std::pair<const char*, const char*>> links;
    } catalogue[] = {
        {"News",
         {{"\u042F\u043D\u0434\u0435\u043A\u0441", "ya.ru"},
          {"BBC News", "www.bbc.co.uk/news"},
          {"\u0395\u03B9\u03B4\u03AE\u03C3\u03B5\u03B9\u03C2", "www.ertnews.gr"},
          {"NHK \u30CB\u30E5\u30FC\u30B9", "www3.nhk.or.jp/news/"},
          {"Le Monde \u2013 \u00C0 la une", "www.lemonde.fr"}}},
        {"Work",
         {{"Mail", "mail.example.org"},
          {"Calendar", "calendar.example.org"},
          {"Team wiki", "wiki.example.org/team"},
          {"Timesheets", "https://hours.example.org/"}}},
        {"Reference",
         {{"Wikipedia", "en.wikipedia.org"},
          {"W\u00F6rterbuch", "dict.leo.org"},
          {"\u65E5\u672C\u8A9E\u306E\u8F9E\u66F8", "jisho.org"},
          {"Maps", "www.openstreetmap.org"}}},
        {"Weather", {{"Forecast", "weather.example.net"}, {"Rain radar", "weather.example.net/radar"}}},
        {"Misc", {}},
        {"Music", {{"Radio \u0141\u00F3d\u017A", "radio.example.pl"}, {"Concerts", "concerts.example.com"}}},
    };
    int id = 0;
    for (const auto& category : catalogue) AddCategory(++id, Stored(category.category));
    SortCategories();
    id = 0;
    for (const auto& category : catalogue) {
        ++id;
        for (const auto& [name, address] : category.links) AddEntry(id, Stored(name), Stored(address));
    }
    Build("modern-example.htm", TPageStyle::Modern);
}

// The largest catalogue: 20 categories of 20 links, names of 50 bytes in
// several scripts and addresses of 255, one word of 50 letters among them.
void LargestModern()
{
    ResetCatalogue();
    SetColorDefaults();
    const char* const words[] = {"News", "W\u00F6rterbuch", "\u0421\u043B\u043E\u0432\u0430", "\u65E5\u672C",
                                 "Caf\u00E9"};
    for (int id = 1; id <= MaxCats; ++id) {
        std::string name = Stored(std::string(words[id % 5]) + " " + std::to_string(id));
        AddCategory(id, name);
    }
    SortCategories();
    for (int m = 1; m <= MaxEnts; ++m) {
        std::string name =
            m == 7 ? std::string(50, 'w') : Stored(std::string(words[m % 5]) + " link " + std::to_string(m));
        std::string address = "www.example.com/" + std::to_string(m) + "/";
        address.resize(255, 'p');
        AddEntry((m - 1) % MaxCats + 1, name, address);
    }
    Build("modern-largest.htm", TPageStyle::Modern);
    // Colours whose links the page must darken or lighten to be read.
    Color1 = clNavy;
    Color2 = clYellow;
    LinkColor = clGray;
    Build("modern-adjusted.htm", TPageStyle::Modern);
    Color1 = clWhite;
    Color2 = clWhite;
    LinkColor = clWhite;
    Build("modern-white.htm", TPageStyle::Modern);
}

// What a person may type that looks like markup or a reference.
void TypedText()
{
    ResetCatalogue();
    SetColorDefaults();
    AddCategory(1, Stored("Typed & kept"));
    AddEntry(1, Stored("AT&T"), Stored("att.example/?a=1&b=2"));
    AddEntry(1, Stored("&#65; typed as text"), "ref.example");
    AddEntry(1, Stored("&#x42F; typed too"), "hex.example");
    AddEntry(1, Stored("Caf\u00E9 cr\u00E8me"), Stored("caf\u00E9.example"));
    AddEntry(1, Stored("\u0639\u0631\u0628\u064A"), "ar.example");
    AddEntry(1, Stored("\U0001F600 beyond 16 bits"), "emoji.example");
    AddEntry(1, Stored("Search \u042F\u043B\u0442\u0430"), Stored("ya.ru/search/?text=\u042F\u043B\u0442\u0430"));
    Build("typed-text.htm");
}

void EmptyPage()
{
    ResetCatalogue();
    SetColorDefaults();
    Build("empty.htm");
    Build("modern-empty.htm", TPageStyle::Modern);
}

}  // namespace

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
        ManyScripts();
        TypedText();
        LargestModern();
        ModernExample();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_pages: %s\n", error.what());
        return 1;
    }
    return 0;
}
