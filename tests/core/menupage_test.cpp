/*
 * Fills the global category and entry tables, builds the menu page from them and compares the HTML
 * with what is expected. BuildMenuPage writes the page to MenuFile and returns whether a category
 * has no links; RenderMenuPage hands back the same text. Layout tests pass the page to CellsOf,
 * which checks the fixed parts and has DescribeCell reduce each cell to a short string. Other
 * tests compare exact bytes or pieces of markup, or make the build fail.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogueerror.h"
#include "catalogue/fileio.h"
#include "catalogue/tables.h"
#include "core/testsupport.h"
#include "menupage/menupage.h"
#include "settings/colors.h"
#include "settings/contact.h"

namespace linkfold {
namespace {

using test::AddCategory;
using test::AddEntry;
using test::ReadBytes;

// Eleven lines, each ended by CR LF; with the eight of PageFoot they enter the line totals that
// the tests expect.
const std::string PageHead =
    "<HTML>\r\n"
    "<HEAD>\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
    "<TITLE>Linkfold Favorites Page</TITLE>\r\n"
    "<STYLE TYPE=\"text/css\">\r\n"
    "A {text-decoration:none; color:inherit; line-height:95%; font-size:7pt; font-family:Arial;}\r\n"
    ".HEADER {font-size:8pt; font-family:Arial; font-weight:bold; color:white; line-height:90%; }\r\n"
    "</STYLE>\r\n"
    "</HEAD>\r\n"
    "<BODY BGCOLOR=BLACK TOPMARGIN=1px>\r\n"
    "<TABLE BORDER=0 WIDTH=100% CELLSPACING=0>\r\n";

const std::string PageFoot = "</TABLE>\r\n"
                             "<!--Delete contents from here down to next comment to remove ad-->\r\n"
                             "<HR>\r\n"
                             "<FONT FACE=ARIAL COLOR=WHITE SIZE=1><CENTER><I>\r\n"
                             "This menu was produced by Linkfold 1.00.</I><BR>\r\n"
                             "Contact " +
                             std::string(ContactAddress) +
                             " for more info.</FONT></CENTER>\r\n"
                             "<!--Delete the contents from here up to previous comment to remove ad-->\r\n"
                             "</BODY></HTML>\r\n";

std::string Numbered(std::string_view prefix, int n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// Misc without links, News with seven links, Tools with two.
void SetUpWorkedExample()
{
    AddCategory(1, "Misc");
    AddCategory(2, "News");
    AddCategory(3, "Tools");
    for (int n = 1; n <= 7; ++n) AddEntry(2, Numbered("N", n), Numbered("news", n) + ".example.com");
    AddEntry(3, "T1", "t1.example.com/a");
    AddEntry(3, "T2", "t2.example.com/b");
}

// Cuts the page at each CR LF. Text after the last one is reported as a failure and dropped; an
// empty page gives no lines.
std::vector<std::string> SplitCrLfLines(const std::string& page)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < page.size()) {
        const std::size_t end = page.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF: " << page.substr(start);
            break;
        }
        lines.push_back(page.substr(start, end - start));
        start = end + 2;
    }
    // The pairs are gone by now, so a CR or LF still found stood alone: "a\nb\r\n" arrives here as
    // one line with an LF in it.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in: " << line;
    return lines;
}

// One cell as the page shows it: "RED:heading|background|url=name,url=name".
std::string DescribeCell(const std::string& headingLine, const std::string& linkLine, const std::string& linkColor)
{
    // Static, so that the three patterns are compiled once and not for every cell.
    static const std::regex heading(R"(<TD CLASS=HEADER VALIGN=TOP WIDTH=22% BGCOLOR=(RED|BLACK)>(.*)</TD>)");
    static const std::regex links(
        R"(<TD HEIGHT=40 VALIGN=TOP WIDTH=22% BGCOLOR=#([0-9A-F]{6})><FONT SIZE=1 FACE=ARIAL COLOR=([0-9A-F]{6})>(.*)</FONT></TD>)");
    static const std::regex link(R"re(<A HREF="http://([^"]*)">(.*?)</A><BR>)re");
    std::smatch h, l;
    if (!std::regex_match(headingLine, h, heading)) return "bad heading line: " + headingLine;
    if (!std::regex_match(linkLine, l, links)) return "bad link line: " + linkLine;
    EXPECT_EQ(l[2].str(), linkColor);
    std::string text = h[1].str() + ":" + h[2].str() + "|" + l[1].str() + "|";
    const std::string markup = l[3].str();
    // Taking out every link must leave nothing, which catches text before, between or after the
    // links that the loop below would skip.
    std::string rest = std::regex_replace(markup, link, "");
    EXPECT_EQ(rest, "") << "stray markup between links: " << markup;
    bool first = true;
    for (std::sregex_iterator it(markup.begin(), markup.end(), link), end; it != end; ++it) {
        if (!first) text += ',';
        text.append((*it)[1].str()).append("=").append((*it)[2].str());
        first = false;
    }
    return text;
}

// Every cell of the page, row by row, after checking the fixed head and foot
// and the twelve-line shape of every cell row.
std::vector<std::string> CellsOf(const std::string& page, const std::string& linkColor = "000000")
{
    std::vector<std::string> cells;
    // The size is tested first: on a page shorter than the foot the subtraction would wrap around,
    // and an overlapping head and foot could both match.
    if (page.size() < PageHead.size() + PageFoot.size() || page.compare(0, PageHead.size(), PageHead) != 0 ||
        page.compare(page.size() - PageFoot.size(), PageFoot.size(), PageFoot) != 0) {
        ADD_FAILURE() << "page head or foot differ:\n" << page;
        return cells;
    }
    const std::vector<std::string> lines =
        SplitCrLfLines(page.substr(PageHead.size(), page.size() - PageHead.size() - PageFoot.size()));
    EXPECT_EQ(lines.size() % 12, 0u);
    for (std::size_t row = 0; row + 12 <= lines.size(); row += 12) {
        EXPECT_EQ(lines[row], "<TR>");
        EXPECT_EQ(lines[row + 5], "</TR>");
        EXPECT_EQ(lines[row + 6], "<TR>");
        EXPECT_EQ(lines[row + 11], "</TR>");
        for (int c = 0; c < 4; ++c) cells.push_back(DescribeCell(lines[row + 1 + c], lines[row + 7 + c], linkColor));
    }
    return cells;
}

// Every field of both tables and the colours, to show a build changed nothing.
std::string CatalogueState()
{
    std::ostringstream s;
    s << CatCount << '/' << EntCount << '/' << Color1 << '/' << Color2 << '/' << LinkColor;
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& c = CatTable[i];
        s << '|' << c.ID << ',' << c.Name.View() << ',' << c.NumEntries << ',' << c.UpName.View();
    }
    for (int m = 1; m <= EntCount; ++m) {
        const TEntry& e = EntTable[m];
        s << '|' << e.CatID << ',' << e.Name.View() << ',' << e.URL.View() << ',' << e.Slot << ',' << e.Deleted;
    }
    return s.str();
}

// Adds `count` links named Prefix1, Prefix2, ... with addresses prefix1.example.
void AddLinks(std::int32_t catId, const std::string& prefix, int count)
{
    for (int n = 1; n <= count; ++n) AddEntry(catId, Numbered(prefix, n), Numbered(prefix, n) + ".example");
}

// Marks the link but leaves it in its slot, so other slots keep their numbers, and lowers its
// category's count to match the live links. Call it once per slot, since a second call would lower
// the count again.
void DeleteEntry(std::int32_t slot)
{
    EntTable[slot].Deleted = true;
    for (int i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == EntTable[slot].CatID) --CatTable[i].NumEntries;
}

class MenuPageTest : public test::InTempDir {};

// Misc gives no cell, News takes two in the first colour, Tools one in the second, and a black
// cell fills the row. The first News heading ends in dots because the next cell has the same
// heading.
TEST_F(MenuPageTest, WorkedExampleIsWrittenByteForByte)
{
    SetUpWorkedExample();
    const std::string before = CatalogueState();
    const std::string expected =
        PageHead +
        "<TR>\r\n"
        "<TD CLASS=HEADER VALIGN=TOP WIDTH=22% BGCOLOR=RED>News. . .</TD>\r\n"
        "<TD CLASS=HEADER VALIGN=TOP WIDTH=22% BGCOLOR=RED>News</TD>\r\n"
        "<TD CLASS=HEADER VALIGN=TOP WIDTH=22% BGCOLOR=RED>Tools</TD>\r\n"
        "<TD CLASS=HEADER VALIGN=TOP WIDTH=22% BGCOLOR=BLACK></TD>\r\n"
        "</TR>\r\n"
        "<TR>\r\n"
        "<TD HEIGHT=40 VALIGN=TOP WIDTH=22% BGCOLOR=#00FF00><FONT SIZE=1 FACE=ARIAL COLOR=000000>"
        "<A HREF=\"http://news1.example.com\">N1</A><BR><A HREF=\"http://news2.example.com\">N2</A><BR>"
        "<A HREF=\"http://news3.example.com\">N3</A><BR><A HREF=\"http://news4.example.com\">N4</A><BR>"
        "<A HREF=\"http://news5.example.com\">N5</A><BR></FONT></TD>\r\n"
        "<TD HEIGHT=40 VALIGN=TOP WIDTH=22% BGCOLOR=#00FF00><FONT SIZE=1 FACE=ARIAL COLOR=000000>"
        "<A HREF=\"http://news6.example.com\">N6</A><BR><A HREF=\"http://news7.example.com\">N7</A><BR>"
        "</FONT></TD>\r\n"
        "<TD HEIGHT=40 VALIGN=TOP WIDTH=22% BGCOLOR=#00FFFF><FONT SIZE=1 FACE=ARIAL COLOR=000000>"
        "<A HREF=\"http://t1.example.com/a\">T1</A><BR><A HREF=\"http://t2.example.com/b\">T2</A><BR>"
        "</FONT></TD>\r\n"
        "<TD HEIGHT=40 VALIGN=TOP WIDTH=22% BGCOLOR=#000000><FONT SIZE=1 FACE=ARIAL COLOR=000000>"
        "</FONT></TD>\r\n"
        "</TR>\r\n" +
        PageFoot;

    EXPECT_TRUE(BuildMenuPage());
    const std::string written = ReadBytes(MenuFile);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(SplitCrLfLines(written).size(), 31u);
    EXPECT_EQ(CatalogueState(), before);
}

TEST_F(MenuPageTest, PageWithoutLinksHasOnlyHeadAndFoot)
{
    EXPECT_FALSE(BuildMenuPage()) << "no categories: no notice";
    EXPECT_EQ(ReadBytes(MenuFile), PageHead + PageFoot);
    EXPECT_EQ(SplitCrLfLines(ReadBytes(MenuFile)).size(), 19u);

    AddCategory(1, "Empty");
    AddCategory(2, "Also empty");
    EXPECT_TRUE(BuildMenuPage()) << "categories without links: notice";
    EXPECT_EQ(ReadBytes(MenuFile), PageHead + PageFoot);
}

// One catalogue and the page expected from it. Notice is the value BuildMenuPage must return, true
// as soon as one category has no links; Cells uses the format of DescribeCell, row by row, with
// the filler cells included.
struct LayoutCase {
    const char* What;
    std::vector<std::pair<const char*, int>> Categories;  // name and number of links, in slot order
    bool Notice;
    std::vector<std::string> Cells;
};

// A category with n links takes n / 5 cells, rounded up, and the page is filled to a multiple of
// four: the third case has five owned cells and gets three unowned ones. If Empty used up a
// colour, First and Second would wrongly share one.
TEST_F(MenuPageTest, CellsFollowTheLinkCountsOfTheCategories)
{
    const std::string unowned = "BLACK:|000000|";
    const LayoutCase cases[] = {
        {"exactly five links fill one cell; the next category starts a new one",
         {{"A", 5}, {"B", 1}},
         false,
         {"RED:A|00FF00|a1.example=a1,a2.example=a2,a3.example=a3,a4.example=a4,a5.example=a5",
          "RED:B|00FFFF|b1.example=b1", unowned, unowned}},
        {"six links take two cells, the first marked as going on",
         {{"News", 6}},
         false,
         {"RED:News. . .|00FF00|News1.example=News1,News2.example=News2,News3.example=News3,"
          "News4.example=News4,News5.example=News5",
          "RED:News|00FF00|News6.example=News6", unowned, unowned}},
        {"a partial last row is completed with unowned cells",
         {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 2}},
         false,
         {"RED:A|00FF00|a1.example=a1", "RED:B|00FFFF|b1.example=b1", "RED:C|00FF00|c1.example=c1",
          "RED:D|00FFFF|d1.example=d1", "RED:E|00FF00|e1.example=e1,e2.example=e2", unowned, unowned, unowned}},
        {"a category without links leaves no cell and no change of group",
         {{"First", 1}, {"Empty", 0}, {"Second", 1}, {"Third", 1}},
         true,
         {"RED:First|00FF00|First1.example=First1", "RED:Second|00FFFF|Second1.example=Second1",
          "RED:Third|00FF00|Third1.example=Third1", unowned}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts with empty tables; without this the categories of the case before would
        // stay on the page.
        ResetCatalogue();
        std::int32_t id = 0;
        for (const auto& [name, links] : c.Categories) {
            AddCategory(++id, name);
            std::string prefix = name;
            // A one-letter category gets links in lower case, so B has b1 and a heading cannot be
            // mistaken for a link; longer names keep their case, as in News1.
            if (prefix.size() == 1) prefix[0] = char(prefix[0] - 'A' + 'a');
            AddLinks(id, prefix, links);
        }
        EXPECT_EQ(BuildMenuPage(), c.Notice);
        EXPECT_EQ(CellsOf(ReadBytes(MenuFile)), c.Cells);
    }
}

TEST_F(MenuPageTest, DeletedLinksAreLeftOut)
{
    SetUpWorkedExample();  // News has links in slots 1..7, Tools in 8 and 9
    // News drops from seven live links to five and so fits one cell, without dots on its heading;
    // counting the deleted ones would give a second cell. Tools keeps T1 alone.
    DeleteEntry(2);
    DeleteEntry(6);
    DeleteEntry(9);
    EXPECT_EQ(
        CellsOf(RenderMenuPage()),
        (std::vector<std::string>{"RED:News|00FF00|news1.example.com=N1,news3.example.com=N3,news4.example.com=N4,"
                                  "news5.example.com=N5,news7.example.com=N7",
                                  "RED:Tools|00FFFF|t1.example.com/a=T1", "BLACK:|000000|", "BLACK:|000000|"}));
}

TEST_F(MenuPageTest, LinksKeepTheOrderOfTheEntryTable)
{
    AddCategory(1, "Mixed");
    AddCategory(2, "Other");
    AddEntry(1, "zeta", "z.example");
    AddEntry(2, "other", "o.example");
    AddEntry(1, "Alpha", "a.example");
    AddEntry(1, "mid", "m.example");
    EXPECT_EQ(CellsOf(RenderMenuPage()),
              (std::vector<std::string>{"RED:Mixed|00FF00|z.example=zeta,a.example=Alpha,m.example=mid",
                                        "RED:Other|00FFFF|o.example=other", "BLACK:|000000|", "BLACK:|000000|"}));
}

// Category C shows that the colours alternate and return to Color1. Navy must come out as 000080
// and yellow as FFFF00; with red and blue swapped they would read 800000 and 00FFFF.
TEST_F(MenuPageTest, ColoursComeFromTheSettings)
{
    Color1 = clYellow;
    Color2 = clSilver;
    LinkColor = clNavy;
    AddCategory(1, "A");
    AddCategory(2, "B");
    AddCategory(3, "C");
    AddLinks(1, "a", 1);
    AddLinks(2, "b", 1);
    AddLinks(3, "c", 1);
    EXPECT_EQ(CellsOf(RenderMenuPage(), "000080"),
              (std::vector<std::string>{"RED:A|FFFF00|a1.example=a1", "RED:B|C0C0C0|b1.example=b1",
                                        "RED:C|FFFF00|c1.example=c1", "BLACK:|000000|"}));
}

// Nineteen categories with 16 links take four cells each (5 + 5 + 5 + 1) and the last, with 96
// links, takes twenty: 76 + 20 = 96 cells, or 24 rows of four. The links add up to 19 * 16 + 96 =
// 400, a full entry table.
TEST_F(MenuPageTest, LargestCatalogueGivesNinetySixCellsInTwentyFourRows)
{
    for (std::int32_t id = 1; id <= MaxCats; ++id) {
        AddCategory(id, Numbered("Category ", 100 + id));
        AddLinks(id, Numbered("c", id) + "-", id == MaxCats ? 96 : 16);
    }
    ASSERT_EQ(EntCount, MaxEnts);
    const std::string page = RenderMenuPage();
    const std::vector<std::string> cells = CellsOf(page);
    ASSERT_EQ(cells.size(), 96u);
    EXPECT_EQ(SplitCrLfLines(page).size(), 11u + 24u * 12u + 8u);
    // Every link appears once; every cell is owned; groups alternate per category.
    std::size_t links = 0;
    for (std::size_t at = page.find("<A HREF="); at != std::string::npos; at = page.find("<A HREF=", at + 1)) ++links;
    EXPECT_EQ(links, 400u);
    // Adding 100 to the ID gives every name three digits, so the prefix compared is 30 characters
    // for a heading with dots and 25 for one without.
    EXPECT_EQ(cells[0].substr(0, 30), "RED:Category 101. . .|00FF00|c");
    EXPECT_EQ(cells[3].substr(0, 25), "RED:Category 101|00FF00|c");
    EXPECT_EQ(cells[4].substr(0, 30), "RED:Category 102. . .|00FFFF|c");
    EXPECT_EQ(cells[95].substr(0, 25), "RED:Category 120|00FFFF|c");
    EXPECT_NE(cells[95].find("c20-96.example=c20-96"), std::string::npos);
}

// One link plus five make six, so the category name appears in two headings, and both must be
// escaped. In the address a quote or angle bracket is percent-encoded, while in text it becomes an
// entity.
TEST_F(MenuPageTest, NamesAndAddressesAreEscaped)
{
    AddCategory(1, "<b>Bold</b> & co");
    AddEntry(1, "Say \"hi\" <b>", "example.com/?q=\"x\"&y=<1>");
    AddLinks(1, "plain", 5);
    const std::string page = RenderMenuPage();
    EXPECT_NE(page.find("BGCOLOR=RED>&lt;b&gt;Bold&lt;/b&gt; &amp; co. . .</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("BGCOLOR=RED>&lt;b&gt;Bold&lt;/b&gt; &amp; co</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("COLOR=000000><A HREF=\"http://example.com/?q=%22x%22&amp;y=%3C1%3E\">"
                        "Say &quot;hi&quot; &lt;b&gt;</A><BR><A HREF=\"http://plain1.example\">plain1</A>"),
              std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// The catalogue stores a character Windows-1252 lacks as a numeric reference:
// in the text the page writes a well-formed one as it is, so the browser shows
// the character, and escapes every other "&" as before. An address goes out
// as AddressToOpen makes it: every character beyond ASCII, a Windows-1252 one
// ("\xE9") as much as a referenced one, as its UTF-8, percent-encoded, so that
// the browser asks for the character also in the query; every "&" as "&amp;".
TEST_F(MenuPageTest, StoredReferencesReachThePageAsTheirCharacters)
{
    struct Case {
        const char* stored;
        const char* text;
        const char* address;
    };
    // 1071 is 42F in hex, whose UTF-8 is D0 AF. "&#38;#65;" is a reference to an ampersand
    // followed by plain text, and the result must not be read again as a reference to A. "&amp;"
    // is not numeric, so its ampersand is escaped like any other. The seventh row holds forms not
    // taken as references, such as one without a semicolon and the surrogate D800.
    const Case cases[] = {
        {"&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;", "&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;",
         "%D0%AF%D0%BD%D0%B4%D0%B5%D0%BA%D1%81"},
        {"Cool stuff &#128578;", "Cool stuff &#128578;", "Cool%20stuff%20%F0%9F%99%82"},
        {"Caf\xE9 &#x42F;", "Caf\xE9 &#x42F;", "Caf%C3%A9%20%D0%AF"},
        {"&#38;#65; typed", "&#38;#65; typed", "&amp;#65;%20typed"},
        {"?q=&#1071;&amp;x=&#60;", "?q=&#1071;&amp;amp;x=&#60;", "?q=%D0%AF&amp;amp;x=%3C"},
        {"AT&T & &amp;", "AT&amp;T &amp; &amp;amp;", "AT&amp;T%20&amp;%20&amp;amp;"},
        {"&#0; &#150; &#65 &#00000065; &#xD800;", "&amp;#0; &amp;#150; &amp;#65 &amp;#00000065; &amp;#xD800;",
         "&amp;#0;%20&amp;#150;%20&amp;#65%20&amp;#00000065;%20&amp;#xD800;"},
        {"<&#60;>\"", "&lt;&#60;&gt;&quot;", "%3C%3C%3E%22"},
    };
    int id = 0;
    for (const Case& c : cases) {
        // A category of its own for each string keeps every heading to one cell, so none gets the
        // dots that would break the search below.
        AddCategory(++id, c.stored);
        AddEntry(id, c.stored, std::string("example.org/") + c.stored);
    }
    const std::string page = RenderMenuPage();
    for (const Case& c : cases) {
        EXPECT_NE(page.find("BGCOLOR=RED>" + std::string(c.text) + "</TD>"), std::string::npos) << c.stored;
        EXPECT_NE(page.find("<A HREF=\"http://example.org/" + std::string(c.address) + "\">" + c.text + "</A>"),
                  std::string::npos)
            << c.stored;
    }
}

TEST_F(MenuPageTest, SecureAddressesAreWrittenWithTheirOwnScheme)
{
    struct Case {
        const char* stored;
        const char* href;  // as the page writes it
    };
    const Case cases[] = {
        {"https://secure.example/a", "https://secure.example/a"},
        {"HTTPS://LOUD.example", "HTTPS://LOUD.example"},
        {"HttpS://mixed.example/?q=\"x\"&y=<1>", "HttpS://mixed.example/?q=%22x%22&amp;y=%3C1%3E"},
        {"https:&#47;&#47;y.example/", "https://y.example/"},
        {"&#x68;ttps://ref.example/", "https://ref.example/"},
        {"https://", "https://"},
        {"https:/one-slash.example", "http://https:/one-slash.example"},
        {"httpsx://other.example", "http://httpsx://other.example"},
        {"https.example/https://", "http://https.example/https://"},
        {" https://blank.example", "http://%20https://blank.example"},
        {"plain.example", "http://plain.example"},
    };
    AddCategory(1, "Mixed");
    int n = 0;
    for (const Case& c : cases) AddEntry(1, Numbered("L", ++n), c.stored);
    const std::string page = RenderMenuPage();
    n = 0;
    for (const Case& c : cases)
        EXPECT_NE(page.find("<A HREF=\"" + std::string(c.href) + "\">" + Numbered("L", ++n) + "</A><BR>"),
                  std::string::npos)
            << c.stored;
}

// Links are collected by category ID, while dots and colour go by heading text: the first cell
// holds first and third, although second lies between them in the table.
TEST_F(MenuPageTest, CategoriesWithTheSameNameShowTheirOwnLinks)
{
    AddCategory(1, "Same");
    AddCategory(2, "Same");
    AddEntry(1, "first", "one.example");
    AddEntry(2, "second", "two.example");
    AddEntry(1, "third", "three.example");
    // One heading text, so one group, and the first cell reads as going on.
    EXPECT_EQ(CellsOf(RenderMenuPage()),
              (std::vector<std::string>{"RED:Same. . .|00FF00|one.example=first,three.example=third",
                                        "RED:Same|00FF00|two.example=second", "BLACK:|000000|", "BLACK:|000000|"}));
}

TEST_F(MenuPageTest, CategoriesSharingAnIdStopTheBuildInsteadOfOverrunningIt)
{
    // A damaged category file can hold one ID twice, and New entry on the
    // first of them gives both a link count. Each then collects every link of
    // that ID: twice the links and cells that the catalogue can have.
    AddCategory(7, "First");
    AddCategory(7, "Second");
    for (int n = 1; n <= MaxEnts; ++n) AddEntry(7, Numbered("s", n), Numbered("s", n) + ".example");
    // Each count is half of 400, so together they match the links there are and look right on
    // their own; collecting by ID finds all 400 twice, 800 in all.
    CatTable[1].NumEntries = MaxEnts / 2;
    CatTable[2].NumEntries = MaxEnts / 2;
    const std::string before = CatalogueState();
    EXPECT_THROW(BuildMenuPage(), std::out_of_range);
    EXPECT_FALSE(std::filesystem::exists(MenuFile));
    EXPECT_EQ(CatalogueState(), before);
}

TEST_F(MenuPageTest, EveryFailedFileStepEndsTheBuildWithItsError)
{
    SetUpWorkedExample();  // Misc has no links, so a finished build would notice it
    const std::string before = CatalogueState();
    test::WriteBytes(MenuFile, "the page of the last build");
    for (FileOp failing : {FileOp::Create, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename}) {
        SCOPED_TRACE(FileOpName(failing));
        // Replaces the hook of the pass before. A nonzero return fails the step with that errno
        // and 0 lets it go on, so just the chosen step on MenuFile fails.
        SetFileFaultHook(
            [failing](FileOp op, const std::string& path) { return op == failing && path == MenuFile ? EIO : 0; });
        try {
            BuildMenuPage();
            ADD_FAILURE() << "the build went on past the failure";
        } catch (const CatalogueError& error) {
            EXPECT_NE(std::string(error.what()).find(MenuFile), std::string::npos) << error.what();
        }
        EXPECT_EQ(CatalogueState(), before);
        // A full disk leaves the old page whole, and nothing beside it.
        EXPECT_EQ(ReadBytes(MenuFile), "the page of the last build");
        // The one file is the old page; a temporary file left by the failed write would make it
        // two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
    }
}

TEST_F(MenuPageTest, BuildingTwiceReplacesTheFileWithTheSameBytes)
{
    SetUpWorkedExample();
    // Much longer than the new page, so bytes of the old file left behind the new end would show
    // up.
    test::WriteBytes(MenuFile, std::string(100000, 'x'));
    BuildMenuPage();
    const std::string first = ReadBytes(MenuFile);
    BuildMenuPage();
    EXPECT_EQ(ReadBytes(MenuFile), first);
    EXPECT_EQ(first, RenderMenuPage());
}

}  // namespace
}  // namespace linkfold
