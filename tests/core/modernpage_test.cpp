// The modern page through its builder: what its head promises, the sections
// and links of a table of catalogues, and the script the page lets run.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <regex>
#include <string>
#include <vector>

#include "catalogue/cataloguetext.h"
#include "catalogue/linkaddress.h"
#include "catalogue/tables.h"
#include "core/testsupport.h"
#include "menupage/menupage.h"
#include "menupage/modernpage.h"
#include "menupage/pagelanguage.h"
#include "settings/colors.h"

namespace linkfold {
namespace {

using test::AddCategory;
using test::AddEntry;
using test::ReadBytes;

std::string Numbered(std::string_view prefix, int n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// Text as the window stores what a person types.
std::string Stored(const std::string& utf8)
{
    const ConvertedText stored = Utf8ToCatalogue(utf8);
    // The check is EXPECT because ASSERT cannot be used in a function that returns a value. A
    // failed conversion is reported with its text and the test goes on.
    EXPECT_TRUE(stored.Ok) << utf8;
    return stored.Text;
}

// HTML text as a browser reads it, for the references the page writes.
std::string Unescaped(std::string text)
{
    // "&amp;" must stay last. A name typed as "&lt;" stands in the page as "&amp;lt;" and has to
    // come back as "&lt;"; were "&amp;" replaced first, the "&lt;" it leaves would then turn into
    // "<".
    static const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    // Stepping on by one after each replacement passes the character just put in, so "&amp;amp;"
    // gives "&amp;" and is not reduced a second time.
    for (const auto& [reference, character] : references)
        for (std::size_t at = 0; (at = text.find(reference, at)) != std::string::npos; ++at)
            text.replace(at, std::string(reference).size(), character);
    return text;
}

struct Section {
    int Group;
    std::string Heading;
    std::vector<std::pair<std::string, std::string>> Links;  // name, address opened
    // Compares group, heading and links with their order, so one EXPECT_EQ on two vectors checks a
    // whole page.
    bool operator==(const Section&) const = default;
};
// Lets GoogleTest print a section in words when a comparison fails; it finds the operator because
// it shares the namespace of Section.
std::ostream& operator<<(std::ostream& out, const Section& s)
{
    out << "g" << s.Group << " " << s.Heading << ":";
    for (const auto& [name, url] : s.Links) out << " [" << name << " -> " << url << "]";
    return out;
}

// The sections of <main>, in order, after checking that nothing else stands
// in it but, without links, the one paragraph that says so.
std::vector<Section> SectionsOf(const std::string& page)
{
    std::vector<Section> sections;
    const std::size_t begin = page.find("<main>\n"), end = page.find("</main>\n");
    if (begin == std::string::npos || end == std::string::npos || page.find("<main>", begin + 1) != std::string::npos) {
        ADD_FAILURE() << "no single <main> in:\n" << page;
        return sections;
    }
    // 7 is the length of "<main>" and its line break.
    std::string main = page.substr(begin + 7, end - begin - 7);
    // The back reference ties the heading's id to the label of its section. At least one link is
    // required, so a section with an empty list does not match and is reported as left over, as is
    // a name with an unescaped "<".
    static const std::regex section("<section class=\"g([12])\" aria-labelledby=\"(c[0-9]+)\">\n<h2 id=\"\\2\">([^<]*)"
                                    "</h2>\n<ul>\n((?:<li><a href=\"[^\"<>]*\">[^<]*</a></li>\n)+)</ul>\n</section>\n");
    static const std::regex link("<li><a href=\"([^\"<>]*)\">([^<]*)</a></li>\n");
    int number = 0;
    std::smatch s;
    // match_continuous lets a match begin only at the start of what remains. Anything between two
    // sections therefore ends the loop instead of being skipped, and the check after it fails.
    while (std::regex_search(main, s, section, std::regex_constants::match_continuous)) {
        // Ids count the sections written, not the categories: they run c1, c2, c3 without a gap
        // even where an empty category was passed over.
        EXPECT_EQ(s[2].str(), Numbered("c", ++number));
        Section found{std::stoi(s[1].str()), Unescaped(s[3].str()), {}};
        // A named copy, because the iterator below keeps pointing into the string it walks.
        const std::string links = s[4].str();
        for (std::sregex_iterator it(links.begin(), links.end(), link), none; it != none; ++it)
            found.Links.emplace_back(Unescaped((*it)[2].str()), Unescaped((*it)[1].str()));
        sections.push_back(std::move(found));
        // Replacing main invalidates the positions held in s, so everything needed from the match
        // has been copied out by now.
        main = s.suffix();
    }
    EXPECT_EQ(main, sections.empty() ? "<p>There are no links on this page yet.</p>\n" : "") << "left in <main>";
    return sections;
}

std::string Base64Sha256(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr), 1);
    // Base64 writes 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a NUL. The 32
    // bytes of a SHA-256 digest need 4 * 11 + 1 = 45; the resize to the returned length, 44, drops
    // the NUL.
    std::string encoded(4 * ((size + 2) / 3) + 1, '\0');
    encoded.resize(std::size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, int(size))));
    return encoded;
}

class ModernPageTest : public test::InTempDir {};

TEST_F(ModernPageTest, TheHeadSaysWhatThePageIsAndLetsNothingBeLoaded)
{
    AddCategory(1, "News");
    AddEntry(1, "N1", "news.example");
    const std::string page = RenderModernPage("de-AT");
    // rfind from position 0 can match only at the very start, so this asks what the page begins
    // with.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de-AT\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u) << page;
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Linkfold Favorites Page</title>"), std::string::npos);
    // default-src does not cover base-uri and form-action, so the policy has to name both.
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                        "'unsafe-inline'; script-src '" +
                        std::string(FindScriptHash) + "'; base-uri 'none'; form-action 'none'\">"),
              std::string::npos);
    // One script, the one the policy names; nothing that loads anything.
    const std::string script = "<script>" + std::string(FindScript) + "</script>";
    EXPECT_NE(page.find(script), std::string::npos);
    // The first and the last "<script" being the same one means there is exactly one.
    EXPECT_EQ(page.find("<script"), page.rfind("<script"));
    for (const char* loads : {" src=", "<link", "url(", "@import", "<img", "<iframe", "<object"})
        EXPECT_EQ(page.find(loads), std::string::npos) << loads;
    // The page's own words are English in a page of another language.
    EXPECT_NE(page.find("<label for=\"find\" lang=\"en\">Find a link</label>"), std::string::npos);
    EXPECT_NE(RenderModernPage("en-GB").find("<label for=\"find\">Find a link</label>"), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
}

// A browser runs an inline script under this policy only if its hash matches, so any edit to
// FindScript needs a new FindScriptHash. The hash is computed afresh here to catch a forgotten
// one.
TEST(ModernPageScript, ThePolicyNamesTheHashOfTheScript)
{
    EXPECT_EQ(FindScriptHash, "sha256-" + Base64Sha256(FindScript));
    EXPECT_EQ(FindScript.find("</"), std::string_view::npos) << "the script would end its element";
}

TEST_F(ModernPageTest, EveryCategoryWithLinksIsASectionOfItsLinks)
{
    const struct Case {
        const char* what;
        // A plain function pointer: the lambdas below cannot capture and work on the global tables
        // alone.
        void (*fill)();
        bool notice;
        std::vector<Section> sections;
    } cases[] = {
        {"an empty catalogue", [] {}, false, {}},
        {"only empty categories", [] { AddCategory(1, "Empty"); }, true, {}},
        {"one category, links in the order they were added",
         [] {
             AddCategory(1, "Tools");
             AddEntry(1, "Zed", "zed.example");
             AddEntry(1, "Awl", "https://awl.example/a b");
         },
         false,
         {{1, "Tools", {{"Zed", "http://zed.example"}, {"Awl", "https://awl.example/a%20b"}}}}},
        {"empty categories leave no section and no change of colour; a name repeated keeps it",
         [] {
             AddCategory(1, "A");
             AddCategory(2, "Empty");
             AddCategory(3, "B");
             AddCategory(4, "B");
             AddCategory(5, "C");
             // Links are added in the reverse order of their categories, yet the sections expected
             // follow the categories. The colours go A 1, B 2, B 2.
             for (std::int32_t id : {5, 4, 3, 1}) AddEntry(id, Numbered("l", id), Numbered("x.example/", id));
             EntTable[1].Deleted = true;  // C's only link: C is empty now
             // The link was marked deleted directly in the table, so the count of its category is
             // brought into step here as well.
             CatTable[5].NumEntries = 0;
         },
         true,
         {{1, "A", {{"l1", "http://x.example/1"}}},
          {2, "B", {{"l3", "http://x.example/3"}}},
          {2, "B", {{"l4", "http://x.example/4"}}}}},
        {"names in several scripts and with markup characters, as typed",
         [] {
             AddCategory(1, Stored("\u0421\u043B\u043E\u0432\u0430 & <co>"));
             AddEntry(1, Stored("\u65E5\u672C\u8A9E \U0001F642"), Stored("jisho.org/search/\u65E5\u672C"));
             // In the address, quotes become %27 and %22 while "&" stays; in the name, all of them
             // must come back as typed.
             AddEntry(1, Stored("<b>\"not\" bold</b> it's"), Stored("q.example/?a=1&b='2'\"3\""));
             AddEntry(1, Stored("&#65; and &amp; typed"), "ref.example");
             AddEntry(1, Stored("Caf\u00E9 cr\u00E8me"), Stored("caf\u00E9.example"));
         },
         false,
         {{1,
           "\u0421\u043B\u043E\u0432\u0430 & <co>",
           {{"\u65E5\u672C\u8A9E \U0001F642", "http://jisho.org/search/%E6%97%A5%E6%9C%AC"},
            {"<b>\"not\" bold</b> it's", "http://q.example/?a=1&b=%272%27%223%22"},
            {"&#65; and &amp; typed", "http://ref.example"},
            {"Caf\u00E9 cr\u00E8me", "http://caf%C3%A9.example"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetCatalogue();
        c.fill();
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool notice = !c.notice;
        const std::string page = RenderModernPage("en", &notice);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(SectionsOf(page), c.sections);
    }
}

TEST_F(ModernPageTest, TheLargestCatalogueIsWrittenWhole)
{
    for (std::int32_t id = 1; id <= MaxCats; ++id) AddCategory(id, Numbered("Category ", id));
    // Deals the links out in turn, one to each category and then round again, so all get the same
    // number if MaxEnts is a multiple of MaxCats.
    for (int m = 1; m <= MaxEnts; ++m)
        AddEntry((m - 1) % MaxCats + 1, Numbered("Link ", m) + std::string(40, 'x'),
                 Numbered("www.example.com/", m) + "/" + std::string(230, 'y'));
    PageStyle = TPageStyle::Modern;
    EXPECT_FALSE(BuildMenuPage());
    const std::vector<Section> sections = SectionsOf(ReadBytes(MenuFile));
    // ASSERT, since the loop below indexes the sections by category.
    ASSERT_EQ(sections.size(), std::size_t(MaxCats));
    for (std::int32_t i = 0; i < MaxCats; ++i) {
        EXPECT_EQ(sections[std::size_t(i)].Group, i % 2 + 1);
        EXPECT_EQ(sections[std::size_t(i)].Heading, Numbered("Category ", i + 1));
        ASSERT_EQ(sections[std::size_t(i)].Links.size(), std::size_t(MaxEnts / MaxCats));
        for (std::size_t n = 0; n < sections[std::size_t(i)].Links.size(); ++n) {
            // Undoes the dealing above: link n, from 0, of category i + 1 lies n rounds further
            // on. The second link of category 3 is in slot 3 + MaxCats. What is expected is read
            // from the table, so it is the text as stored.
            const TEntry& entry = EntTable[i + 1 + int(n) * MaxCats];
            EXPECT_EQ(sections[std::size_t(i)].Links[n],
                      std::make_pair(std::string(entry.Name.View()), AddressToOpen(entry.URL.View())));
        }
    }
}

// The classic page stays the default: a style must be chosen.
TEST_F(ModernPageTest, BuildMenuWritesTheStyleChosen)
{
    AddCategory(1, "News");
    AddEntry(1, "N1", "news.example");
    // Must run before PageStyle is set, because it checks what is written when nobody has chosen.
    EXPECT_FALSE(BuildMenuPage());
    EXPECT_EQ(ReadBytes(MenuFile), RenderMenuPage());
    PageStyle = TPageStyle::Modern;
    EXPECT_FALSE(BuildMenuPage());
    // The language is asked for again rather than spelled out, so the result does not depend on
    // the locale of the machine.
    EXPECT_EQ(ReadBytes(MenuFile), RenderModernPage(UserLanguage()));
}

// The codeset after "." and the modifier after "@" are dropped and "_" becomes "-". An unusable
// language gives "en", but an unusable region costs only the region: de_"x gives "de". A quote
// must not get through, as the tag is written inside an attribute.
TEST(PageLanguage, TheLocaleGivesTheLanguageTag)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_AT.UTF-8@euro", "de-AT"},
        {"pt_BR", "pt-BR"},
        {"sr_RS@latin", "sr-RS"},
        {"ja_JP.eucJP", "ja-JP"},
        {"fil_PH.UTF-8", "fil-PH"},
        {"es_419", "es-419"},
        {"FR", "fr"},
        {"en_US.UTF-8", "en-US"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"\"><x", "en"},
        {"de_\"x", "de"},
        {"toolong_XX", "en"},
        {"d1_DE", "en"},
    };
    for (const auto& [locale, tag] : cases) EXPECT_EQ(LanguageOfLocale(locale), tag) << locale;
}

}  // namespace
}  // namespace linkfold
