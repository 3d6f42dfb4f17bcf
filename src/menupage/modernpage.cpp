#include "modernpage.h"

#include "catalogue/cataloguetext.h"
#include "catalogue/htmlescape.h"
#include "catalogue/linkaddress.h"
#include "catalogue/tables.h"
#include "colorcodes.h"
#include "modernscheme.h"
#include "settings/colors.h"
#include "settings/contact.h"

namespace linkfold {

// Finds links as one types: "/" focuses the field from anywhere, each word
// typed must stand in a link's name or address (any letter case, accents or
// none), Esc clears the field, Enter opens the first link found. Without it
// the page shows every link. A change here changes its hash: the core tests
// say the new one.
const std::string_view FindScript = R"js((() => {
  const field = document.getElementById("find");
  const found = document.getElementById("found");
  const sections = [...document.querySelectorAll("main section")];
  const items = [...document.querySelectorAll("main li")];
  const fold = (text) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
  const address = (link) => {
    const href = link.getAttribute("href");
    try { return decodeURI(href); } catch (error) { return href; }
  };
  const keys = items.map((item) => {
    const link = item.querySelector("a");
    return fold(link.textContent + "\n" + address(link));
  });
  const show = () => {
    const words = fold(field.value).split(/\s+/).filter((word) => word);
    let count = 0;
    items.forEach((item, i) => {
      const match = words.every((word) => keys[i].includes(word));
      item.hidden = !match;
      if (match) ++count;
    });
    for (const section of sections) section.hidden = !section.querySelector("li:not([hidden])");
    found.textContent = words.length ? (count === 1 ? "1 link found" : count + " links found") : "";
  };
  field.addEventListener("input", show);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      event.preventDefault();
      if (field.value) { field.value = ""; show(); } else field.blur();
    } else if (event.key === "Enter") {
      const first = document.querySelector("main li:not([hidden]) a");
      if (first && field.value.trim()) { event.preventDefault(); first.click(); }
    }
  });
  document.addEventListener("keydown", (event) => {
    if (event.key !== "/" || event.ctrlKey || event.metaKey || event.altKey || event.defaultPrevented) return;
    const target = event.target;
    if (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName)) return;
    event.preventDefault();
    field.focus();
    field.select();
  });
  if (field.value) show();
})();
)js";
const std::string_view FindScriptHash = "sha256-DJa9juLUKoXzbzrhWUfmdFWn+PcJZ8rcbgib5BbW4Sk=";

namespace {

// The page's own texts are English; where the page is in another language
// they say so, for screen readers.
struct PageText {
    std::string_view Language;
    std::string English;  // " lang=\"en\"", or nothing where the page is English
};

void AppendSchemeVariables(std::string& out, const ColorScheme& s)
{
    const std::pair<const char*, TColor> variables[] = {
        {"page", s.Page},
        {"text", s.PageText},
        {"muted", s.Muted},
        {"field", s.Field},
        {"field-text", s.FieldText},
        {"field-border", s.FieldBorder},
        {"heading", s.Heading},
        {"heading-text", s.HeadingText},
        {"g1", s.Group[0]},
        {"t1", s.LinkText[0]},
        {"g2", s.Group[1]},
        {"t2", s.LinkText[1]},
    };
    out += ":root{";
    for (const auto& [name, color] : variables)
        out.append("--").append(name).append(":#").append(ColorToHex(color)).append(";");
    out += "}";
}

// Columns of categories that fill a wide screen and fold into one on a
// phone; link targets at least 24 px high (more under a finger); text that
// wraps anywhere rather than scroll sideways.
constexpr std::string_view Layout =
    "*{box-sizing:border-box}\n"
    "body{margin:0;padding:1rem;background:var(--page);color:var(--text);"
    "font:1rem/1.5 system-ui,-apple-system,\"Segoe UI\",Roboto,\"Liberation Sans\",Arial,sans-serif}\n"
    ".skip{position:absolute;left:-100vw;top:.5rem;padding:.5rem 1rem;background:var(--text);color:var(--page)}\n"
    ".skip:focus{left:.5rem;z-index:1}\n"
    "header{display:flex;flex-wrap:wrap;align-items:center;gap:.5rem 1rem;margin:0 0 1rem}\n"
    "h1{margin:0;font-size:1.25rem}\n"
    ".find{display:flex;flex-wrap:wrap;align-items:center;gap:.25rem .75rem;flex:1 1 16rem}\n"
    ".find input{flex:1 1 12rem;min-width:0;max-width:32rem;font:inherit;padding:.375rem .5rem;"
    "background:var(--field);color:var(--field-text);border:1px solid var(--field-border);border-radius:.25rem}\n"
    "#found{margin:0;color:var(--muted)}\n"
    "main{columns:16rem;column-gap:1rem}\n"
    "section{break-inside:avoid;margin:0 0 1rem;border-radius:.375rem;overflow:hidden}\n"
    "h2{margin:0;padding:.25rem .75rem;font-size:1rem;background:var(--heading);color:var(--heading-text);"
    "overflow-wrap:anywhere}\n"
    "ul{list-style:none;margin:0;padding:.25rem 0}\n"
    ".g1 ul{background:var(--g1)}.g2 ul{background:var(--g2)}\n"
    ".g1 a{color:var(--t1)}.g2 a{color:var(--t2)}\n"
    "li a{display:block;min-height:1.5rem;padding:.125rem .75rem;text-decoration:none;overflow-wrap:anywhere}\n"
    "li a:hover{text-decoration:underline}\n"
    "a:focus-visible,input:focus-visible{outline:3px solid currentColor;outline-offset:-3px}\n"
    "[hidden]{display:none!important}\n"
    "footer{margin:1rem 0 0;color:var(--muted);font-size:.875rem}\n"
    "@media (pointer:coarse){li a{padding:.5rem .75rem}}\n";

void AppendHead(std::string& out, const PageText& text)
{
    const ModernSchemes schemes = SchemesFor(Color1, Color2, LinkColor);
    out += "<!DOCTYPE html>\n<html lang=\"";
    AppendHtmlEscaped(out, text.Language);
    out += "\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Nothing is fetched and nothing runs but the script below.
    out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src '";
    out += FindScriptHash;
    out += "'; base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\n"
           "<title>Linkfold Favorites Page</title>\n<style>\n";
    AppendSchemeVariables(out, schemes.Light);
    out += "\n@media (prefers-color-scheme:dark){";
    AppendSchemeVariables(out, schemes.Dark);
    out += "}\n";
    out += Layout;
    out += "</style>\n"
           // Without script there is nothing to find with.
           "<noscript><style>.skip,.find{display:none}</style></noscript>\n"
           "</head>\n<body>\n";
}

void AppendHeader(std::string& out, const PageText& text)
{
    out.append("<a class=\"skip\" href=\"#find\"").append(text.English).append(">Skip to search</a>\n");
    out.append("<header>\n<h1").append(text.English).append(">Favorites</h1>\n");
    out.append("<div class=\"find\" role=\"search\"><label for=\"find\"").append(text.English);
    out.append(">Find a link</label><input id=\"find\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
               "aria-describedby=\"found\"><p id=\"found\" role=\"status\"");
    out.append(text.English).append("></p></div>\n</header>\n");
}

// Whether EntTable slot m holds a live link of the category with that ID.
bool LinkOf(int m, std::int32_t id) { return EntTable[m].CatID == id && !EntTable[m].Deleted; }

// Appends stored text as the page shows it: its characters, escaped.
void AppendText(std::string& out, std::string_view stored)
{
    const std::size_t from = out.size();
    AppendCatalogueAsUtf8(out, stored);
    EscapeHtmlFrom(out, from);
}

void AppendLink(std::string& out, const TEntry& entry)
{
    out += "<li><a href=\"";
    const std::size_t from = out.size();
    if (!AppendAddressToOpen(out, entry.URL.View())) EscapeHtmlFrom(out, from);
    out += "\">";
    AppendText(out, entry.Name.View());
    out += "</a></li>\n";
}

// One section per category with links, in CatTable order, its links in
// EntTable order, as the classic page has them; a change of name starts the
// other colour. Returns whether a category without links was passed over.
bool AppendCategories(std::string& out, const PageText& text)
{
    bool emptyCategorySeen = false;
    int shown = 0, group = 1;
    std::string_view previous;
    out += "<main>\n";
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& category = CatTable[i];
        // As on the classic page, a category's count says whether it has
        // links: of two that share an ID (only a damaged file has them) the
        // last holds them.
        if (category.NumEntries < 0) continue;
        int first = 1;
        while (first <= EntCount && !LinkOf(first, category.ID)) ++first;
        if (category.NumEntries == 0 || first > EntCount) {
            emptyCategorySeen = true;
            continue;
        }
        if (shown > 0 && previous != category.Name.View()) group = 3 - group;
        previous = category.Name.View();
        const std::string id = std::to_string(++shown);
        out.append("<section class=\"g").append(group == 1 ? "1" : "2");
        out.append("\" aria-labelledby=\"c").append(id).append("\">\n<h2 id=\"c").append(id).append("\">");
        AppendText(out, category.Name.View());
        out += "</h2>\n<ul>\n";
        for (int m = first; m <= EntCount; ++m)
            if (LinkOf(m, category.ID)) AppendLink(out, EntTable[m]);
        out += "</ul>\n</section>\n";
    }
    if (shown == 0) out.append("<p").append(text.English).append(">There are no links on this page yet.</p>\n");
    out += "</main>\n";
    return emptyCategorySeen;
}

void AppendFoot(std::string& out, const PageText& text)
{
    out.append("<footer").append(text.English).append(">This menu was produced by Linkfold 1.00. Contact ");
    AppendHtmlEscaped(out, ContactAddress);
    out += " for more info.</footer>\n<script>";
    out += FindScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace

std::string RenderModernPage(std::string_view language, bool* emptyCategorySeen)
{
    const bool english = language == "en" || language.substr(0, 3) == "en-";
    const PageText text{language, english ? "" : " lang=\"en\""};
    std::string page;
    // The head and foot, and per link its markup, a long address and name.
    page.reserve(std::size_t{8192} + std::size_t(EntCount) * 400);
    AppendHead(page, text);
    AppendHeader(page, text);
    const bool empty = AppendCategories(page, text);
    AppendFoot(page, text);
    if (emptyCategorySeen) *emptyCategorySeen = empty;
    return page;
}

}  // namespace linkfold
