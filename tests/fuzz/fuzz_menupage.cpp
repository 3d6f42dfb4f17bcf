// Arbitrary catalogues through both page builders: they must never crash,
// and each page must stay well-formed: only the page's own tags, every link
// element closed, no byte of a name or address forming markup, and every
// link's address plain ASCII that a browser sends as it stands. The modern
// page is UTF-8 throughout.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/asciicase.h"
#include "catalogue/cataloguetext.h"
#include "catalogue/invariants.h"
#include "catalogue/tables.h"
#include "fuzzsupport.h"
#include "menupage/menupage.h"
#include "menupage/modernpage.h"
#include "settings/colors.h"

using namespace linkfold;

namespace {

// Turns the input into rows of CatTable and EntTable, both filled from index 1. Once the input is
// used up, the provider gives the lowest value of a range and empty strings, so even empty input
// makes a catalogue: one without categories or links. Nothing here enforces the rules of the
// tables; the caller drops a catalogue that CheckInvariants refuses.
void FillCatalogue(FuzzedDataProvider& in)
{
    ResetCatalogue();
    const int categories = in.ConsumeIntegralInRange(0, MaxCats);
    for (int i = 1; i <= categories; ++i) {
        TCategory& c = CatTable[++CatCount];
        // Categories and links draw their IDs from the same narrow range, so links often meet a
        // category, while repeated IDs and links without a category turn up too.
        c.ID = in.ConsumeIntegralInRange(-2, 24);
        SetCategoryName(c, in.ConsumeRandomLengthString(60));
        if (c.ID > LastCatID) LastCatID = c.ID;
    }
    const int entries = in.ConsumeIntegralInRange(0, MaxEnts);
    for (int i = 1; i <= entries; ++i) {
        TEntry& e = EntTable[++EntCount];
        e.CatID = in.ConsumeIntegralInRange(-2, 24);
        SetEntryName(e, in.ConsumeRandomLengthString(60));
        e.URL.Assign(in.ConsumeRandomLengthString(300));
        e.Slot = EntCount;
        e.Deleted = in.ConsumeBool();
    }
    // Links count toward the last category with their ID, as a load counts them.
    for (int e = 1; e <= EntCount; ++e) {
        int owner = 0;
        for (int c = 1; c <= CatCount; ++c)
            if (CatTable[c].ID == EntTable[e].CatID) owner = c;
        // An owner of 0 means that no category has the link's ID, since the rows start at 1. Such
        // a link raises no count, and neither does a deleted one.
        if (owner && !EntTable[e].Deleted) ++CatTable[owner].NumEntries;
    }
    Color1 = Palette[in.ConsumeIntegralInRange(0, 15)].Value;
    Color2 = Palette[in.ConsumeIntegralInRange(0, 15)].Value;
    LinkColor = Palette[in.ConsumeIntegralInRange(0, 15)].Value;
}

// Works out from the tables how many links each page must show: those not deleted whose category
// exists. A link counts once even if several categories were to carry its ID.
int LinkedEntries()
{
    int count = 0;
    for (int e = 1; e <= EntCount; ++e) {
        bool owned = false;
        for (int c = 1; c <= CatCount; ++c) owned = owned || CatTable[c].ID == EntTable[e].CatID;
        if (owned && !EntTable[e].Deleted) ++count;
    }
    return count;
}

// Rows of cells the classic page needs: five links to a cell and four cells to a row, both rounded
// up. Categories of 7 and 3 links take 2 + 1 = 3 cells, hence 1 row; an empty category takes no
// cell.
int CellRows()
{
    int cells = 0;
    for (int c = 1; c <= CatCount; ++c) cells += (CatTable[c].NumEntries + 4) / 5;
    return (cells + 3) / 4;
}

// The position may be at most the text's size, as compare throws beyond it. A text that ends
// before the prefix does is simply no match.
bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Text outside tags may hold no '>' and only the entities the builder
// writes: on the classic page the four and the numeric references the
// catalogue stores; on the modern page, in UTF-8, the five of HTML text.
void CheckText(std::string_view text, bool modern = false)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both callers cut the text at the next '<', so that character needs no test here.
        if (text[i] == '>' || text[i] == '"' || (modern && text[i] == '\'')) fuzz::Broken("markup character in text");
        if (text[i] == '&' && !StartsWith(text, i, "&amp;") && !StartsWith(text, i, "&lt;") &&
            !StartsWith(text, i, "&gt;") && !StartsWith(text, i, "&quot;") &&
            !(modern ? StartsWith(text, i, "&#39;") : ReferenceAt(text, i) > 0))
            fuzz::Broken("bare ampersand in text");
    }
}

// A link's HREF value: an http or https address of printable ASCII without
// spaces, quotes or angle brackets, each "&" written as "&amp;".
void CheckAddress(std::string_view href)
{
    if (!StartsWith(href, 0, "http://") && LowerAscii(href.substr(0, 8)) != "https://")
        fuzz::Broken("link address without its scheme");
    for (std::size_t i = 0; i < href.size(); ++i) {
        // As unsigned char, bytes from 0x80 up are caught by the upper bound instead of turning
        // negative where char is signed.
        const auto byte = static_cast<unsigned char>(href[i]);
        if (byte <= 0x20 || byte >= 0x7F || href[i] == '"' || href[i] == '<' || href[i] == '>')
            fuzz::Broken("link address holds a byte a browser would not send as it stands");
        if (href[i] == '&' && !StartsWith(href, i, "&amp;")) fuzz::Broken("bare ampersand in a link address");
    }
}

// Walks from one '<' to the next: the text before it is checked, then the comment, link or other
// tag is stepped over and counted where it matters. The expected numbers of links and rows come
// from the tables, not from the page, so a link dropped or written twice shows up as a difference.
void CheckPage(std::string_view page, int anchors, int rows)
{
    static constexpr std::string_view PageTags[] = {"HTML",  "/HTML",  "HEAD",    "/HEAD", "META",  "TITLE",  "/TITLE",
                                                    "STYLE", "/STYLE", "BODY",    "/BODY", "TABLE", "/TABLE", "TR",
                                                    "/TR",   "TD",     "/TD",     "FONT",  "/FONT", "/A",     "BR",
                                                    "HR",    "CENTER", "/CENTER", "I",     "/I"};
    int opened = 0, closed = 0, rowTags = 0, cellTags = 0;
    bool inStyle = false;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t lt = page.find('<', at);
        const std::string_view text = page.substr(at, lt == std::string_view::npos ? std::string_view::npos : lt - at);
        // Style rules are not HTML text, so what stands between STYLE and /STYLE is exempt from
        // the text rules.
        if (!inStyle) CheckText(text);
        if (lt == std::string_view::npos) break;

        if (StartsWith(page, lt, "<!--")) {
            const std::size_t end = page.find("-->", lt);
            if (end == std::string_view::npos) fuzz::Broken("open comment");
            at = end + 3;
            continue;
        }
        if (StartsWith(page, lt, "<A HREF=\"")) {
            // The link's opening up to its first quote is 9 bytes long. PageTags has no plain A,
            // so a link opened in any other form falls through to the unknown tag below.
            const std::size_t valueAt = lt + 9;
            const std::size_t quote = page.find('"', valueAt);
            if (quote == std::string_view::npos || !StartsWith(page, quote, "\">"))
                fuzz::Broken("link address breaks out of its attribute");
            CheckAddress(page.substr(valueAt, quote - valueAt));
            ++opened;
            at = quote + 2;
            continue;
        }
        const std::size_t gt = page.find('>', lt);
        if (gt == std::string_view::npos) fuzz::Broken("unclosed tag");
        const std::string_view tag = page.substr(lt + 1, gt - lt - 1);
        // Attributes are cut off at the first space; without one, find gives npos and the whole
        // tag is the name.
        const std::string_view name = tag.substr(0, tag.find(' '));
        bool known = false;
        for (std::string_view t : PageTags) known = known || name == t;
        if (!known) fuzz::Broken("unknown tag <" + std::string(name) + ">");
        if (tag.find('<') != std::string_view::npos) fuzz::Broken("'<' inside a tag");
        if (name == "/A") ++closed;
        if (name == "TR") ++rowTags;
        if (name == "TD") ++cellTags;
        if (name == "STYLE") inStyle = true;
        if (name == "/STYLE") inStyle = false;
        at = gt + 1;
    }
    if (opened != closed) fuzz::Broken("link elements not all closed");
    if (opened != anchors)
        fuzz::Broken("links on the page: " + std::to_string(opened) + ", expected " + std::to_string(anchors));
    // Each row of four cells is expected as two TR and eight TD. For example, 21 links in one
    // category make 5 cells, so 2 rows, 4 TR and 16 TD.
    if (rowTags != 2 * rows || cellTags != 8 * rows) fuzz::Broken("table shape does not match the plan");
}

// The lead byte gives the length of a sequence, 0 for a byte that cannot start one, and every byte
// after it must have 10 as its top bits. So 0xC3 0xA9 passes as one character, while 0xC3 as the
// last byte fails because its sequence runs past the end.
bool ValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// The modern page's <main>: sections of headings and lists of links, their
// text escaped, each address printable ASCII with its '&' and '\'' escaped.
void CheckModernPage(std::string_view page, int anchors)
{
    // The encoding is checked over the whole page, the tags and text only inside <main>.
    if (!ValidUtf8(page)) fuzz::Broken("the modern page is not UTF-8");
    const std::size_t begin = page.find("<main>\n"), end = page.find("</main>\n");
    if (begin == std::string_view::npos || end == std::string_view::npos ||
        page.find("<main>", begin + 1) != std::string_view::npos)
        fuzz::Broken("no single <main>");
    static constexpr std::string_view Tags[] = {"section", "/section", "h2", "/h2", "ul", "/ul",
                                                "li",      "/li",      "a",  "/a",  "p",  "/p"};
    int opened = 0, closed = 0;
    // Starts behind the 7 bytes of the opening tag and its newline.
    for (std::size_t at = begin + 7; at < end;) {
        const std::size_t lt = page.find('<', at);
        CheckText(page.substr(at, std::min(lt, end) - at), true);
        if (lt >= end) break;
        if (StartsWith(page, lt, "<a href=\"")) {
            const std::size_t valueAt = lt + 9;
            const std::size_t quote = page.find('"', valueAt);
            if (quote == std::string_view::npos || !StartsWith(page, quote, "\">"))
                fuzz::Broken("link address breaks out of its attribute");
            std::string href(page.substr(valueAt, quote - valueAt));
            // CheckAddress accepts an ampersand only as "&amp;", so escaped apostrophes are turned
            // back first. Each pass shortens the address by four bytes, so the loop ends.
            for (std::size_t q; (q = href.find("&#39;")) != std::string::npos;) href.replace(q, 5, "'");
            CheckAddress(href);
            ++opened;
            at = quote + 2;
            continue;
        }
        const std::size_t gt = page.find('>', lt);
        if (gt == std::string_view::npos || gt > end) fuzz::Broken("unclosed tag");
        const std::string_view tag = page.substr(lt + 1, gt - lt - 1);
        const std::string_view name = tag.substr(0, tag.find(' '));
        bool known = false;
        for (std::string_view t : Tags) known = known || name == t;
        if (!known) fuzz::Broken("unknown tag <" + std::string(name) + "> in <main>");
        if (tag.find('<') != std::string_view::npos) fuzz::Broken("'<' inside a tag");
        if (name == "/a") ++closed;
        at = gt + 1;
    }
    if (opened != closed) fuzz::Broken("modern link elements not all closed");
    if (opened != anchors)
        fuzz::Broken("links on the modern page: " + std::to_string(opened) + ", expected " + std::to_string(anchors));
}

}  // namespace

// Builds both pages from one catalogue and holds them to numbers worked out here from the tables.
// The catalogue must stay untouched between the builds, since the same counts and the same notice
// are expected of both pages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    FillCatalogue(in);
    if (const std::string broken = CheckInvariants(); !broken.empty()) return 0;  // not a reachable catalogue

    bool emptySeen = false;
    const std::string page = RenderMenuPage(&emptySeen);
    CheckPage(page, LinkedEntries(), CellRows());

    bool anyEmpty = false;
    // Deleted links are not in NumEntries, so a category with nothing but deleted links counts as
    // empty.
    for (int c = 1; c <= CatCount; ++c) anyEmpty = anyEmpty || CatTable[c].NumEntries == 0;
    if (emptySeen != anyEmpty) fuzz::Broken("empty-category notice wrong");
    // The second build leaves out the notice argument: the page must depend neither on that
    // argument nor on anything the first build left behind.
    if (RenderMenuPage() != page) fuzz::Broken("two builds differ");

    bool modernEmptySeen = false;
    const std::string modern = RenderModernPage("en", &modernEmptySeen);
    CheckModernPage(modern, LinkedEntries());
    if (modernEmptySeen != anyEmpty) fuzz::Broken("empty-category notice of the modern page wrong");
    if (RenderModernPage("en") != modern) fuzz::Broken("two modern builds differ");
    return 0;
}
