#include "menupage.h"

#include <string_view>
#include <vector>

#include "catalogue/bytescan.h"
#include "catalogue/cataloguetext.h"
#include "catalogue/fixedtable.h"
#include "catalogue/linkaddress.h"
#include "catalogue/safewrite.h"
#include "catalogue/tables.h"
#include "menupage/colorcodes.h"
#include "menupage/modernpage.h"
#include "menupage/pagelanguage.h"
#include "settings/colors.h"
#include "settings/contact.h"

namespace linkfold {
namespace {

constexpr int LinksPerCell = 5;
constexpr int MenuColumns = 4;
// 20 categories and 400 links need at most (400 + 20 * 4) / 5 = 96 cells.
constexpr int MaxCells = 100;

constexpr std::string_view CRLF = "\r\n";

// The percentage width of every cell: 90 div MenuColumns, in two characters.
constexpr int CellWidthPercent = 90 / MenuColumns;
static_assert(CellWidthPercent >= 10 && CellWidthPercent <= 99, "the width is written as two digits");
constexpr char CellWidth[] = {char('0' + CellWidthPercent / 10), char('0' + CellWidthPercent % 10), 0};

// One cell of the table: a heading over at most LinksPerCell links.
struct Cell {
    std::string_view Heading;  // Name of the owning category; empty when no category owns it
    int Group = 0;             // 1: Color1, 2: Color2, 0: owned by no category (black)
    int FirstLink = 0;         // where the cell's links start in MenuPlan::LinkSlots
    int LinkCount = 0;
};

// The working state of one build; it lives only as long as the build.
struct MenuPlan {
    FixedTable<Cell, MaxCells> Cells;
    int CellCount = 0;  // cells given to categories
    // EntTable slots in the order the cells show them. Usually one per live
    // link, but categories that share an ID (possible only from a damaged
    // file) each collect the same links, so this may hold more than MaxEnts.
    std::vector<int> LinkSlots;
    std::size_t LinkTextBytes = 0;  // raw bytes of the collected names and addresses
    bool EmptyCategorySeen = false;
};

int CellsFor(int links) { return links / LinksPerCell + (links % LinksPerCell > 0 ? 1 : 0); }

// Headings and colour groups from the link counts. A change of heading text
// starts a new group, so neighbours with identical names share one group.
void PlanCells(MenuPlan& plan)
{
    int j = 0;
    int group = 1;
    plan.Cells[1].Group = 1;
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& category = CatTable[i];
        for (int n = CellsFor(category.NumEntries); n > 0; --n) {
            ++j;
            Cell& cell = plan.Cells[j];
            cell.Heading = category.Name.View();
            if (j > 1) {
                if (cell.Heading != plan.Cells[j - 1].Heading) group = 3 - group;
                cell.Group = group;
            }
        }
    }
    plan.CellCount = j;
}

void AddLink(MenuPlan& plan, int cellIndex, int entrySlot)
{
    Cell& cell = plan.Cells[cellIndex];
    if (cell.LinkCount == 0) cell.FirstLink = int(plan.LinkSlots.size());
    ++cell.LinkCount;
    plan.LinkSlots.push_back(entrySlot);
    const TEntry& entry = EntTable[entrySlot];
    plan.LinkTextBytes += entry.Name.Len + entry.URL.Len;
}

// The live links of each category, in EntTable order, into its cells. Every
// category collects by its own ID, so categories sharing a name keep their
// own links. A category with links always starts in a fresh cell.
void FillCells(MenuPlan& plan)
{
    int j = 0;
    int k = 99999;  // any positive start moves the first category to cell 1
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& category = CatTable[i];
        if (category.NumEntries == 0) {
            plan.EmptyCategorySeen = true;
            continue;
        }
        if (category.NumEntries < 0) continue;
        if (k > 0) ++j;
        k = 0;
        for (int m = 1; m <= EntCount; ++m) {
            const TEntry& entry = EntTable[m];
            if (entry.CatID != category.ID || entry.Deleted) continue;
            ++k;
            AddLink(plan, j, m);
            if (k >= LinksPerCell) {
                ++j;
                k = 0;
            }
        }
    }
}

// Appends text with the four characters that would break the markup (or an
// attribute value) replaced by their entities; every other byte goes out as is.
// A well-formed numeric reference is how the catalogue stores a character
// Windows-1252 lacks: it goes out as it is, and browsers show its character.
void AppendEscaped(std::string& out, std::string_view text)
{
    if (text.empty()) return;  // also keeps an unowned cell's null heading away from the scan
    // Most texts hold none of them: one scan, then one copy.
    const auto markup = [](ByteLanes b) { return (b == '&') | (b == '<') | (b == '>') | (b == '"'); };
    if (UnmarkedPrefix(text, markup) == text.size()) {
        out.append(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            if (ReferenceAt(text, i) > 0) continue;
            entity = "&amp;";
            break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text, start, i - start);
        out.append(entity);
        start = i + 1;
    }
    out.append(text, start, std::string_view::npos);
}

// The address a link opens as its HREF value. It is ASCII and holds none of
// '"', '<' and '>' (AddressToOpen encodes them); every '&' is written as
// "&amp;", a reference-like one included, so that the browser reads back
// exactly the address.
void AppendAddress(std::string& out, std::string_view stored)
{
    const std::size_t from = out.size();
    if (AppendAddressToOpen(out, stored)) return;
    const std::size_t amp = out.find('&', from);
    if (amp == std::string::npos) return;
    const std::string address = out.substr(amp);
    out.resize(amp);
    for (std::size_t start = 0;;) {
        const std::size_t next = address.find('&', start);
        out.append(address, start, next == std::string::npos ? std::string::npos : next - start);
        if (next == std::string::npos) return;
        out.append("&amp;");
        start = next + 1;
    }
}

void AppendLine(std::string& out, std::string_view line)
{
    out.append(line);
    out.append(CRLF);
}

void AppendHead(std::string& out)
{
    AppendLine(out, "<HTML>");
    AppendLine(out, "<HEAD>");
    // Said outright, so that no browser reads the page in its locale's own
    // character set.
    AppendLine(out, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">");
    AppendLine(out, "<TITLE>Linkfold Favorites Page</TITLE>");
    AppendLine(out, "<STYLE TYPE=\"text/css\">");
    // "color:inherit" lets the links take LinkColor from the FONT around them;
    // browsers would otherwise paint them in their own link colour.
    AppendLine(out, "A {text-decoration:none; color:inherit; "
                    "line-height:95%; font-size:7pt; font-family:Arial;}");
    AppendLine(out, ".HEADER {font-size:8pt; font-family:Arial; "
                    "font-weight:bold; color:white; line-height:90%; }");
    AppendLine(out, "</STYLE>");
    AppendLine(out, "</HEAD>");
    AppendLine(out, "<BODY BGCOLOR=BLACK TOPMARGIN=1px>");
    AppendLine(out, "<TABLE BORDER=0 WIDTH=100% CELLSPACING=0>");
}

void AppendFoot(std::string& out)
{
    AppendLine(out, "</TABLE>");
    AppendLine(out, "<!--Delete contents from here down to next comment to remove ad-->");
    AppendLine(out, "<HR>");
    AppendLine(out, "<FONT FACE=ARIAL COLOR=WHITE SIZE=1><CENTER><I>");
    AppendLine(out, "This menu was produced by Linkfold 1.00.</I><BR>");
    out.append("Contact ");
    out.append(ContactAddress);
    AppendLine(out, " for more info.</FONT></CENTER>");
    AppendLine(out, "<!--Delete the contents from here up to previous comment to remove ad-->");
    AppendLine(out, "</BODY></HTML>");
}

void AppendHeadingLine(std::string& out, const MenuPlan& plan, int c)
{
    const bool owned = c <= plan.CellCount;
    const Cell& cell = plan.Cells[c];
    out.append("<TD CLASS=HEADER VALIGN=TOP WIDTH=").append(CellWidth).append("% ");
    out.append(owned ? "BGCOLOR=RED>" : "BGCOLOR=BLACK>");
    AppendEscaped(out, cell.Heading);
    // The category goes on in the next cell.
    if (owned && plan.Cells[c + 1].Heading == cell.Heading) out.append(". . .");
    AppendLine(out, "</TD>");
}

struct ColorTexts {
    std::string Group1, Group2, Unowned, Link;
};

void AppendLinkLine(std::string& out, const MenuPlan& plan, const ColorTexts& colors, int c)
{
    const Cell& cell = plan.Cells[c];
    const std::string& background = cell.Group == 1 ? colors.Group1 : cell.Group == 2 ? colors.Group2 : colors.Unowned;
    out.append("<TD HEIGHT=40 VALIGN=TOP WIDTH=").append(CellWidth).append("%");
    out.append(" BGCOLOR=#").append(background).append(">");
    out.append("<FONT SIZE=1 FACE=ARIAL COLOR=").append(colors.Link).append(">");
    for (int n = 0; n < cell.LinkCount; ++n) {
        const TEntry& entry = EntTable[plan.LinkSlots[cell.FirstLink + n]];
        out.append("<A HREF=\"");
        AppendAddress(out, entry.URL.View());
        out.append("\">");
        AppendEscaped(out, entry.Name.View());
        out.append("</A><BR>");
    }
    out.append("</FONT>");
    AppendLine(out, "</TD>");
}

void AppendRows(std::string& out, const MenuPlan& plan)
{
    const ColorTexts colors{ColorToHex(Color1), ColorToHex(Color2), ColorToHex(clBlack), ColorToHex(LinkColor)};
    const int rows = plan.CellCount / MenuColumns + (plan.CellCount % MenuColumns > 0 ? 1 : 0);
    for (int r = 1; r <= rows; ++r) {
        const int first = MenuColumns * (r - 1) + 1;
        AppendLine(out, "<TR>");
        for (int c = first; c < first + MenuColumns; ++c) AppendHeadingLine(out, plan, c);
        AppendLine(out, "</TR>");
        AppendLine(out, "<TR>");
        for (int c = first; c < first + MenuColumns; ++c) AppendLinkLine(out, plan, colors, c);
        AppendLine(out, "</TR>");
    }
}

}  // namespace

std::string RenderMenuPage(bool* emptyCategorySeen)
{
    MenuPlan plan;
    plan.LinkSlots.reserve(std::size_t(EntCount));
    PlanCells(plan);
    FillCells(plan);

    // Room for the whole page when no text needs an entity: head and foot,
    // each cell's two lines with a full-length heading, and per link its fixed
    // markup plus the raw name and address. Entities may grow it once more.
    constexpr std::size_t HeadAndFoot = 1024;
    constexpr std::size_t PerCell = 240;
    constexpr std::size_t PerLink = 26;
    std::string page;
    page.reserve(HeadAndFoot + std::size_t(plan.CellCount + MenuColumns) * PerCell + plan.LinkSlots.size() * PerLink +
                 plan.LinkTextBytes);

    AppendHead(page);
    AppendRows(page, plan);
    AppendFoot(page);

    if (emptyCategorySeen) *emptyCategorySeen = plan.EmptyCategorySeen;
    return page;
}

std::string RenderPage(TPageStyle style, bool* emptyCategorySeen)
{
    if (style == TPageStyle::Modern) return RenderModernPage(UserLanguage(), emptyCategorySeen);
    return RenderMenuPage(emptyCategorySeen);
}

bool BuildMenuPage()
{
    bool emptyCategorySeen = false;
    const std::string page = RenderPage(PageStyle, &emptyCategorySeen);
    WriteFileWhole(MenuFile, page);
    return emptyCategorySeen;
}

}  // namespace linkfold
