/*
 * Checks the bookmarks export by its exact bytes, by its behaviour when writing fails, and by
 * round trips through the import. Most round trips follow one path: fill the catalogue tables,
 * save and reset them, export, import into an empty folder, then compare the listings or a second
 * export. The reset makes the commands work from the data files rather than from tables the test
 * filled. Two helpers reduce a bookmarks file and a listing to what a round trip has to keep,
 * since empty folders and the spelling of addresses may change.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "bookmarks/bookmarkfile.h"

#include "catalogue/cataloguetext.h"
#include "catalogue/datafiles.h"
#include "catalogue/linkaddress.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "menupage/menupage.h"

namespace linkfold {
namespace {

using namespace test;

TEST_F(CliTest, ExportWritesOneFolderPerCategoryInUtf8)
{
    // Stored as Tools, Café, Empty but exported in sorted order. The links inside a folder are not
    // sorted: "zeta" stays ahead of "It's", as in the entry file.
    WriteBytes(CategoryFile,
               CategoryBytes(2, "Tools & <Toys>") + CategoryBytes(1, "Caf\xE9") + CategoryBytes(3, "Empty"));
    WriteBytes(EntryFile, EntryBytes(2, "zeta", "z.example") + EntryBytes(1, "Euro \x80", "e.example/?a=1&b=\"2\"") +
                              EntryBytes(2, "It's", "a.example") + EntryBytes(2, "Secure", "HTTPS://s.example/?a&b"));
    const CliResult result = RunCli({"export-bookmarks", "out.html"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The empty category counts as a folder too. The summary goes to standard error, which leaves
    // standard output free for an export to "-".
    EXPECT_EQ(result.Err, "Wrote 4 links in 3 folders to out.html.\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(ReadBytes("out.html"),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<!-- Written by linkfold-cli from a Linkfold catalogue. -->\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n"
              "<H1>Bookmarks</H1>\n"
              "<DL><p>\n"
              "    <DT><H3>Caf\xC3\xA9</H3>\n"
              "    <DL><p>\n"
              "        <DT><A HREF=\"http://e.example/?a=1&amp;b=%222%22\">Euro \xE2\x82\xAC</A>\n"
              "    </DL><p>\n"
              "    <DT><H3>Empty</H3>\n"
              "    <DL><p>\n"
              "    </DL><p>\n"
              "    <DT><H3>Tools &amp; &lt;Toys&gt;</H3>\n"
              "    <DL><p>\n"
              "        <DT><A HREF=\"http://z.example\">zeta</A>\n"
              "        <DT><A HREF=\"http://a.example\">It&#39;s</A>\n"
              "        <DT><A HREF=\"HTTPS://s.example/?a&amp;b\">Secure</A>\n"
              "    </DL><p>\n"
              "</DL><p>\n");
}

TEST_F(CliTest, ExportFailsOnAFileItCannotCreate)
{
    const CliResult result = RunCli({"export-bookmarks", "no/such/folder/out.html"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "linkfold-cli: Cannot create no/such/folder/out.html: No such file or directory\n");
}

// Fails the write, the flush and the rename in turn. Whichever step breaks, out.html must keep its
// earlier bytes and the folder must hold the same names as before.
TEST_F(CliTest, ExportThatCannotBeWrittenWholeLeavesTheEarlierFileAsItWas)
{
    struct Case {
        FileOp op;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {FileOp::Write, ENOSPC, "Cannot write out.html: No space left on device"},
        {FileOp::Flush, ENOSPC, "Cannot flush out.html: No space left on device"},
        {FileOp::Rename, EIO, "Cannot rename out.html: Input/output error"},
    };
    AddCategory(1, "Kept");
    AddEntry(1, "K", "k.example");
    SaveCatalogue();
    ResetCatalogue();
    const std::string earlier = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- an earlier export -->\n";
    WriteBytes("out.html", earlier);
    // Taken while out.html is already there, so that any additional name afterwards is a leftover
    // of the failed export.
    const std::vector<std::string> files = FolderNames(".");
    for (const Case& c : cases) {
        // The hook returns the error number to fail with, or 0 to let the operation go ahead. It
        // matches both operation and file name, so each round breaks exactly one step.
        SetFileFaultHook(
            [&c](FileOp op, const std::string& name) { return op == c.op && name == "out.html" ? c.error : 0; });
        const CliResult result = RunCli({"export-bookmarks", "out.html"});
        // The hook must go before the next round and before the export after the loop, which has
        // to succeed.
        SetFileFaultHook({});
        EXPECT_EQ(result.Status, 2) << c.message;
        EXPECT_EQ(result.Err, std::string("linkfold-cli: ") + c.message + "\n");
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(ReadBytes("out.html"), earlier) << c.message;
        EXPECT_EQ(FolderNames("."), files) << c.message;  // no temporary file left behind
    }
    // The same command works once no fault is injected, so the failures left nothing behind that
    // blocks a later export.
    ASSERT_EQ(RunCli({"export-bookmarks", "out.html"}).Status, 0);
    EXPECT_NE(ReadBytes("out.html").find(">Kept</H3>"), std::string::npos);
}

// A catalogue as a person builds it in the window over time: categories made
// in any order, links added between them, names that sort apart from the
// order of adding, every kind of character the catalogue holds.
void BuildVariedCatalogue()
{
    // Neither the IDs nor the names are in ascending order, so a listing that merely kept the
    // order of adding would differ from the sorted one.
    AddCategory(5, "Zebra news");
    AddCategory(2, "alpha");
    AddCategory(9, " Leading blank");
    AddCategory(3, "Quotes \"&\" <tags> 'apostrophes'");
    AddCategory(7, std::string(50, 'W'));
    AddCategory(8, "Accents \xE9\xE8\xFC \x80\x99\x9F");
    int n = 0;
    // Makes 14 links whose numbers fall as n rises: "link 19", "Link 18" and so on down to "Link
    // 6". The order of adding is thus the reverse of the order by number.
    for (const std::int32_t id : {5, 2, 5, 3, 9, 7, 8, 2, 5, 5, 5, 5, 5, 3}) {
        ++n;
        AddEntry(id, (n % 2 ? "link " : "Link ") + std::to_string(20 - n) + "  two blanks",
                 Numbered("host", n) + Numbered(".example/path?q=", n) + "&r=\"x\"#frag");
    }
    AddEntry(7, std::string(50, 'n'), std::string(255, 'u'));
    AddEntry(8, "\xC0 la carte \x85", "caf\xE9.example/\xE9");
    // Two links with one name in one category: only their order and their addresses tell them
    // apart after the round trip.
    AddEntry(2, "same", "same.example");
    AddEntry(2, "same", "same.example/other");
    AddEntry(5, "secure", "https://secure.example/?q=\"x\"&r=1");
    AddEntry(3, "Secure too", "HttpS://LOUD.example");
    SaveCatalogue();
    ResetCatalogue();
}

TEST_F(CliTest, ExportThenImportIntoAnEmptyFolderGivesTheSameCatalogue)
{
    BuildVariedCatalogue();
    // Taken from the original catalogue, as the later commands are compared with this listing and
    // with the page built next.
    const std::string listed = ListJson();
    const CliResult built = RunCli({"build", "--color1", "yellow"});
    ASSERT_EQ(built.Status, 0);
    const std::string page = ReadBytes(MenuFile);
    const CliResult exported = RunCli({"export-bookmarks", "round.html"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // The 14 links of the loop and the 6 added singly make 20.
    EXPECT_EQ(exported.Err, "Wrote 20 links in 6 folders to round.html.\n");

    std::filesystem::create_directory("fresh");
    const CliResult imported = RunCli({"--dir", "fresh", "import-bookmarks", "round.html"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Err, "Added 20 links to 6 categories (6 of them new).\n");
    EXPECT_EQ(imported.Out, "");

    // The same catalogue, each link opening the same address; an address
    // comes back as that address (without "http://"), its quotes and spaces
    // percent-encoded, its characters beyond ASCII as they were.
    nlohmann::json expected = nlohmann::json::parse(listed);
    // Counts the links whose expected address changes, to show that the adjustment below really
    // took place.
    int respelled = 0;
    for (nlohmann::json& category : expected["categories"])
        for (nlohmann::json& link : category["links"]) {
            // Both values are copied out before the address is overwritten, as the expected
            // spelling is derived from the url.
            const std::string url = link["url"];
            const std::string stored = link["address"];
            // Such an address comes back as it was stored, while its url is spelled otherwise, so
            // the expected value stays untouched. The cast matters where char is signed: bytes
            // from 0x80 up would be negative there and the test would never hold.
            if (std::any_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                continue;
            const std::string address = KeepsItsScheme(url) ? url : url.substr(std::strlen("http://"));
            // Adds 1 when the spelling differs, and has to run before the next line makes both
            // equal.
            respelled += link["address"] != address;
            link["address"] = address;
        }
    // The 14 links of the loop and "secure" have quotes in their addresses, which makes 15.
    EXPECT_EQ(respelled, 15);
    const CliResult relisted = RunCli({"--dir", "fresh", "list", "--json"});
    EXPECT_EQ(nlohmann::json::parse(relisted.Out), expected);
    ASSERT_EQ(RunCli({"--dir", "fresh", "build", "--color1", "yellow"}).Status, 0);
    EXPECT_EQ(ReadBytes("fresh/" + std::string(MenuFile)), page);
    ASSERT_EQ(RunCli({"--dir", "fresh", "export-bookmarks", "again.html"}).Status, 0);
    // The second export equals the first byte for byte, so a further round trip changes nothing
    // more.
    EXPECT_EQ(ReadBytes("again.html"), ReadBytes("round.html"));
}

// Browsers write a host in IDNA form and every other character beyond ASCII
// percent-encoded; the import reads both back, so that an address typed in
// any script comes back as it was typed. Escapes that stand for ASCII or for
// no whole character stay as they are.
TEST_F(CliTest, AddressesInAnyScriptGoOutAsBrowsersWriteThemAndComeBackAsTyped)
{
    struct Case {
        const char* typed;
        const char* exported;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xBC"
    // directly before "cher" would swallow the "c". In the last case %E3%83 is only two bytes of a
    // three-byte character and stays as it is. %E2%80%AE is a whole character, the right-to-left
    // override U+202E, yet it too comes back as its escape.
    const Case cases[] = {
        {"https://\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.example/\xE3\x83\x91\xE3\x82\xB9",
         "https://xn--wgv71a119e.example/%E3%83%91%E3%82%B9"},
        {"www.b\xC3\xBC"
         "cher.example/stra\xC3\x9F"
         "e?q=%2F%25%20%3F",
         "http://www.xn--bcher-kva.example/stra%C3%9Fe?q=%2F%25%20%3F"},
        {"https://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84/%E2%80%AE%E3%83?\xF0\x9F\x98\x80",
         "https://xn--e1afmkfd.xn--p1ai/%E2%80%AE%E3%83?%F0%9F%98%80"},
    };
    AddCategory(1, "Scripts");
    // The cases are in UTF-8 and are converted to the catalogue's own text first. All links share
    // the name "L", so they keep the order of the cases, which the comparison of addresses relies
    // on.
    for (const Case& c : cases) AddEntry(1, "L", Utf8ToCatalogue(c.typed).Text);
    SaveCatalogue();
    ResetCatalogue();
    ASSERT_EQ(RunCli({"export-bookmarks", "round.html"}).Status, 0);
    const std::string file = ReadBytes("round.html");
    for (const Case& c : cases)
        EXPECT_NE(file.find(std::string("<A HREF=\"") + c.exported + "\">"), std::string::npos) << c.exported;

    std::filesystem::create_directory("fresh");
    const CliResult imported = RunCli({"--dir", "fresh", "import-bookmarks", "round.html"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    const nlohmann::json listed = nlohmann::json::parse(RunCli({"--dir", "fresh", "list", "--json"}).Out);
    std::vector<std::string> addresses;
    for (const nlohmann::json& link : listed["categories"][0]["links"]) addresses.push_back(link["address"]);
    EXPECT_EQ(addresses, (std::vector<std::string>{cases[0].typed, cases[1].typed, cases[2].typed}));
    ASSERT_EQ(RunCli({"--dir", "fresh", "export-bookmarks", "again.html"}).Status, 0);
    EXPECT_EQ(ReadBytes("again.html"), file);
}

TEST_F(CliTest, ACategoryWithoutLinksDoesNotSurviveTheRoundTripAndIsNamed)
{
    AddCategory(1, "Kept");
    AddEntry(1, "K", "k.example");
    AddCategory(2, "Hollow");
    SaveCatalogue();
    ResetCatalogue();
    ASSERT_EQ(RunCli({"export-bookmarks", "round.html"}).Status, 0);
    std::filesystem::create_directory("fresh");
    const CliResult imported = RunCli({"--dir", "fresh", "import-bookmarks", "round.html"});
    // Status 0 although a category is lost: no link was left out, and the message names the
    // folder.
    EXPECT_EQ(imported.Status, 0);
    EXPECT_EQ(imported.Err, "Made no category for the folder \"Hollow\": it holds no links.\n"
                            "Added 1 link to 1 category (1 of them new).\n");
    EXPECT_EQ(RunCli({"--dir", "fresh", "list"}).Out, "Kept\n  K - http://k.example\n");
}

TEST_F(CliTest, ExportPutsAParentsCategoriesInsideItsFolderWhereAnImportNamesThemAgain)
{
    // Only a parent that is itself a category takes others inside. "Work / News" goes into "Work"
    // as "News", while "Salt / Pepper" stays whole at the top because there is no category "Salt".
    AddCategory(1, "Work");
    AddCategory(2, "Work / News");
    AddCategory(3, "Salt / Pepper");
    AddCategory(4, "Home / News");
    AddCategory(5, "Home");
    AddCategory(6, "Work / Notes");
    AddEntry(2, "LWN", "lwn.example");
    AddEntry(1, "Wiki", "wiki.example");
    AddEntry(3, "Spices", "spice.example");
    AddEntry(4, "Town", "town.example");
    AddEntry(6, "Pad", "pad.example");
    SaveCatalogue();
    ResetCatalogue();
    const CliResult result = RunCli({"export-bookmarks", "round.html"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "Wrote 5 links in 6 folders to round.html.\n");
    // "Notes" is no other folder's title: inside "Work", an import would
    // name it "Notes".
    EXPECT_EQ(ReadBytes("round.html"), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                       "<!-- Written by linkfold-cli from a Linkfold catalogue. -->\n"
                                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                       "<TITLE>Bookmarks</TITLE>\n"
                                       "<H1>Bookmarks</H1>\n"
                                       "<DL><p>\n"
                                       "    <DT><H3>Home</H3>\n"
                                       "    <DL><p>\n"
                                       "        <DT><H3>News</H3>\n"
                                       "        <DL><p>\n"
                                       "            <DT><A HREF=\"http://town.example\">Town</A>\n"
                                       "        </DL><p>\n"
                                       "    </DL><p>\n"
                                       "    <DT><H3>Salt / Pepper</H3>\n"
                                       "    <DL><p>\n"
                                       "        <DT><A HREF=\"http://spice.example\">Spices</A>\n"
                                       "    </DL><p>\n"
                                       "    <DT><H3>Work</H3>\n"
                                       "    <DL><p>\n"
                                       "        <DT><A HREF=\"http://wiki.example\">Wiki</A>\n"
                                       "        <DT><H3>News</H3>\n"
                                       "        <DL><p>\n"
                                       "            <DT><A HREF=\"http://lwn.example\">LWN</A>\n"
                                       "        </DL><p>\n"
                                       "    </DL><p>\n"
                                       "    <DT><H3>Work / Notes</H3>\n"
                                       "    <DL><p>\n"
                                       "        <DT><A HREF=\"http://pad.example\">Pad</A>\n"
                                       "    </DL><p>\n"
                                       "</DL><p>\n");
    std::filesystem::create_directory("fresh");
    ASSERT_EQ(RunCli({"--dir", "fresh", "import-bookmarks", "round.html"}).Status, 0);
    // "Home" had no links of its own and is gone, yet its child is still "Home / News": the title
    // "News" occurs twice, so the import puts the parent's title in front.
    EXPECT_EQ(RunCli({"--dir", "fresh", "list"}).Out, "Home / News\n  Town - http://town.example\n"
                                                      "Salt / Pepper\n  Spices - http://spice.example\n"
                                                      "Work\n  Wiki - http://wiki.example\n"
                                                      "Work / News\n  LWN - http://lwn.example\n"
                                                      "Work / Notes\n  Pad - http://pad.example\n");
}

// The folders of a bookmarks file that hold web links, each as the path of
// such folders it stands in ("Work > News"): the tree of categories an import
// can give, as folders without links of their own make no category.
std::set<std::string> FoldersWithLinks(const std::string& path)
{
    // Works in two passes: the first marks the folders that directly hold a web link, the second
    // builds a path for each marked folder. All marks must be set first, as a path depends on
    // those of its ancestors.
    const bookmarks::BookmarkFile file = bookmarks::ReadBookmarkFile(path);
    std::vector<bool> holdsLinks(file.Folders.size(), false);
    for (const bookmarks::BookmarkLink& link : file.Links) {
        const bool web = link.Href.rfind("http://", 0) == 0 || link.Href.rfind("https://", 0) == 0;
        // The check for OutsideAnyFolder comes before the index is used, since a link outside all
        // folders has no place in the vector.
        if (web && link.Folder != bookmarks::OutsideAnyFolder) holdsLinks[std::size_t(link.Folder)] = true;
    }
    // A set, so the order of the folders in the file does not matter and equal paths count once.
    std::set<std::string> paths;
    for (std::size_t f = 0; f < file.Folders.size(); ++f) {
        if (!holdsLinks[f]) continue;
        std::string folderPath = file.Folders[f].Title;
        // Climbs from the folder to the top and puts each marked ancestor in front, the separator
        // first and then the title: "News" becomes " > News" and then "Work > News". Unmarked
        // ancestors are skipped, not treated as the end.
        for (int up = file.Folders[f].Parent; up != bookmarks::OutsideAnyFolder;
             up = file.Folders[std::size_t(up)].Parent)
            if (holdsLinks[std::size_t(up)]) folderPath.insert(0, " > ").insert(0, file.Folders[std::size_t(up)].Title);
        paths.insert(folderPath);
    }
    return paths;
}

// The catalogue of a data folder as list --json gives it, each link by its
// name and the address it opens: an address may come back spelled as it is
// opened (ImportThenExportKeepsEveryWebAddress).
nlohmann::json OpenedLinks(const std::string& folder)
{
    nlohmann::json listed = nlohmann::json::parse(RunCli({"--dir", folder, "list", "--json"}).Out);
    // Both loops go by reference, so that the erase changes the document that is returned and not
    // a copy.
    for (nlohmann::json& category : listed["categories"])
        for (nlohmann::json& link : category["links"]) link.erase("address");
    return listed;
}

TEST_F(CliTest, BrowserExportsComeBackWithTheirCategoriesLinksAndNestedFolders)
{
    struct Case {
        const char* file;
        bool treeKept;  // every nested folder with links is named "Parent / Child" by the import
    };
    const Case cases[] = {
        {"chrome.html", true},        {"firefox.html", false},       {"described-folders.html", false},
        {"mixed-schemes.html", true}, {"nested-folders.html", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared at the start of a round rather than at its end: the checks after the loop still
        // need "first" and out.html from the last file in the table.
        std::filesystem::remove_all("first");
        std::filesystem::remove_all("second");
        std::filesystem::create_directory("first");
        std::filesystem::create_directory("second");
        const CliResult imported = RunCli({"--dir", "first", "import-bookmarks", DataPath(c.file)});
        // Status 1 is accepted here, as a browser's file may hold links the import leaves out.
        // Only a refused import ends the test.
        ASSERT_NE(imported.Status, 2) << imported.Err;
        ASSERT_EQ(RunCli({"--dir", "first", "export-bookmarks", "out.html"}).Status, 0);
        const CliResult again = RunCli({"--dir", "second", "import-bookmarks", "out.html"});
        // The export holds just what the first import took, so this time nothing may be left out.
        ASSERT_EQ(again.Status, 0) << again.Err;
        EXPECT_EQ(OpenedLinks("second"), OpenedLinks("first"));
        if (c.treeKept) {
            EXPECT_EQ(FoldersWithLinks("out.html"), FoldersWithLinks(DataPath(c.file)));
        }
    }
    // The last, nested, browser export: its categories as the import names
    // them, and its tree in the export.
    const std::string listed = RunCli({"--dir", "first", "list"}).Out;
    // The line ends on both sides make the name match a whole line of the listing, not a part of a
    // longer name or of a link.
    for (const char* name : {"\nHome / News\n", "\nOther bookmarks / News\n", "\nWork / News\n"})
        EXPECT_NE(listed.find(name), std::string::npos) << name;
    EXPECT_EQ(FoldersWithLinks("out.html"), (std::set<std::string>{"Home", "Home > News", "Other bookmarks",
                                                                   "Other bookmarks > News", "Work", "Work > News"}));
    // A browser's tree the import cannot name whole: "Music" holds no links,
    // so makes no category, and its "News" is "Music / News"; the export
    // gives the same categories back all the same.
    std::filesystem::remove_all("first");
    std::filesystem::remove_all("second");
    std::filesystem::create_directory("first");
    std::filesystem::create_directory("second");
    // "News" occurs twice, so the import names both by their parents. "Music" makes no category,
    // so the export has no folder to put "Music / News" in and writes it at the top under its full
    // name.
    WriteBytes("shape.html", BookmarksAround(Folder("Work", Link("https://w.example/", "W") +
                                                                Folder("News", Link("https://n.example/", "N"))) +
                                             Folder("Music", Folder("News", Link("https://m.example/", "M")))));
    ASSERT_EQ(RunCli({"--dir", "first", "import-bookmarks", "shape.html"}).Status, 0);
    ASSERT_EQ(RunCli({"--dir", "first", "export-bookmarks", "out.html"}).Status, 0);
    ASSERT_EQ(RunCli({"--dir", "second", "import-bookmarks", "out.html"}).Status, 0);
    EXPECT_EQ(RunCli({"--dir", "second", "list"}).Out, "Music / News\n  M - https://m.example/\n"
                                                       "Work\n  W - https://w.example/\n"
                                                       "Work / News\n  N - https://n.example/\n");
    EXPECT_EQ(OpenedLinks("second"), OpenedLinks("first"));
}

}  // namespace
}  // namespace linkfold
