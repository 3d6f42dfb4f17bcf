/*
 * Drives the import-bookmarks command from end to end and checks what it does with a browser's
 * bookmarks file. A test builds a small file or takes a fixture, runs the command through RunCli
 * or ImportItems, then compares the exit status, the exact messages and what the catalogue holds
 * afterwards. The catalogue is looked at in two ways: through other commands such as list, and by
 * emptying the global tables and loading "category.dat" and "entry.dat" into them again. In these
 * tests status 0 means that no link was left out, 1 that some were, and 2 that the command failed.
 * Several tests run a table of cases in one folder, so they delete the data files between cases.
 */
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "bookmarks/bookmarkfile.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/safewrite.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "menupage/menupage.h"

namespace linkfold {
namespace {

using namespace test;

// The names in "category.dat" in file order, and whether the tables it and
// "entry.dat" load into keep every rule.
std::vector<std::string> SavedCategoryNames()
{
    // The tables are global, so whatever a test left in them is dropped before loading; otherwise
    // the check could pass on memory instead of on the files. Categories are loaded before
    // entries, as in each test below that reads the tables.
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    EXPECT_EQ(CheckInvariants(), "");
    EXPECT_TRUE(CatalogueLoadedWhole());
    std::vector<std::string> names;
    // Slots count from 1, so the loop runs from 1 up to and including CatCount. The same numbering
    // holds for EntTable further down.
    for (int i = 1; i <= CatCount; ++i) names.emplace_back(CatTable[i].Name.View());
    // Leaves the tables empty again, so a test can call this in the middle of its steps without
    // the loaded catalogue leaking into what follows.
    ResetCatalogue();
    return names;
}

TEST_F(CliTest, ImportsAFirefoxExport)
{
    const CliResult result = RunCli({"import-bookmarks", DataPath("firefox.html")});
    // Five links were left out: done in part.
    EXPECT_EQ(result.Status, 1) << result.Err;
    // The toolbar holds only folders, so its folders become the categories,
    // "Local" inside "News" one of its own; the links outside any folder
    // take the title.
    EXPECT_EQ(
        ListJson(),
        "{\n  \"categories\": [\n"
        "    {\n      \"name\": \"Bookmarks Menu\",\n      \"links\": [\n"
        "        {\n          \"name\": \"Debian \xE2\x80\x94 The Universal OS\",\n          \"address\": \"https://www.debian.org/\",\n"
        "          \"url\": \"https://www.debian.org/\"\n        }\n"
        "      ]\n    },\n"
        "    {\n      \"name\": \"Local\",\n      \"links\": [\n"
        "        {\n          \"name\": \"Die Zeit \xE2\x80\x93 Nachrichten\",\n          \"address\": \"https://www.zeit.de/\",\n"
        "          \"url\": \"https://www.zeit.de/\"\n        }\n"
        "      ]\n    },\n"
        "    {\n      \"name\": \"News\",\n      \"links\": [\n"
        "        {\n          \"name\": \"Example & Co. <News>\",\n          \"address\": \"www.example.com/news?a=1&b=2\",\n"
        "          \"url\": \"http://www.example.com/news?a=1&b=2\"\n        },\n"
        "        {\n          \"name\": \"LWN.net\",\n          \"address\": \"https://lwn.net/\",\n"
        "          \"url\": \"https://lwn.net/\"\n        }\n"
        "      ]\n    },\n"
        "    {\n      \"name\": \"Tools\",\n      \"links\": [\n"
        "        {\n          \"name\": \"Caf\xC3\xA9 cr\xC3\xA8me\",\n          \"address\": \"https://www.caf\xC3\xA9.example/\",\n"
        "          \"url\": \"https://www.caf%C3%A9.example/\"\n        },\n"
        "        {\n          \"name\": \"GCC\",\n          \"address\": \"gcc.gnu.org/\",\n"
        "          \"url\": \"http://gcc.gnu.org/\"\n        },\n"
        "        {\n          \"name\": \"Stars \xE2\x98\x85 here\",\n          \"address\": \"https://emoji.example/\",\n"
        "          \"url\": \"https://emoji.example/\"\n        }\n"
        "      ]\n    }\n  ]\n}\n");
    // Skipped links are reported before the folders that made no category, and the totals come
    // last. Only links count as left out: place:, ftp:, javascript: and file: make 4, while the
    // two empty folders add nothing to that number.
    EXPECT_EQ(result.Err,
              "Skipped \"Recently Bookmarked\" (outside any folder): its address place:parent=toolbar_____&sort=12 "
              "has the scheme \"place:\"; only http:// and https:// addresses can be stored.\n"
              "Skipped \"GNU FTP\" (in Bookmarks Toolbar > Tools): its address ftp://ftp.gnu.org/gnu/ has the "
              "scheme \"ftp:\"; only http:// and https:// addresses can be stored.\n"
              "Skipped \"Bookmarklet\" (in Bookmarks Toolbar > Tools): its address javascript:alert(1) has the "
              "scheme \"javascript:\"; only http:// and https:// addresses can be stored.\n"
              "Skipped \"Notes\" (in Bookmarks Toolbar > Tools): its address file:///home/me/notes.txt has the "
              "scheme \"file:\"; only http:// and https:// addresses can be stored.\n"
              "Made no category for the folder \"Empty\" (in Bookmarks Toolbar): it holds no links.\n"
              "Made no category for the folder \"Other Bookmarks\": it holds no links.\n"
              "Added 7 links to 4 categories (4 of them new).\n"
              "4 links were left out (see the messages above).\n");
    // Reports go to standard error, also when links were skipped, so standard output stays empty
    // for a caller that reads it.
    EXPECT_EQ(result.Out, "");
    // The JSON came from a separate run of the command; this reads the saved files directly and
    // also checks the rules the loaded tables must keep.
    EXPECT_EQ(SavedCategoryNames(), (std::vector<std::string>{"Bookmarks Menu", "Local", "News", "Tools"}));
}

// Unlike the Firefox fixture, nothing is skipped here, so the status is 0. The empty folder "Other
// bookmarks" is still reported, which shows that a folder without links does not by itself change
// the status.
TEST_F(CliTest, ImportsAChromeExportWithItsToolbarFolder)
{
    const CliResult result = RunCli({"import-bookmarks", DataPath("chrome.html")});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(RunCli({"list"}).Out, "Reading\n"
                                    "  Project Gutenberg - https://www.gutenberg.org/\n"
                                    "  Wikipedia, the free encyclopedia - https://en.wikipedia.org/wiki/Main_Page\n"
                                    "Shops & Offers\n"
                                    "  \xC3\x9C"
                                    "ber-Deals - https://www.example.org/deals\n");
    EXPECT_EQ(result.Err, "Made no category for the folder \"Other bookmarks\": it holds no links.\n"
                          "Added 3 links to 2 categories (2 of them new).\n");
    EXPECT_EQ(result.Out, "");
    // The non-ASCII name went into the catalogue as its Windows-1252 byte.
    ResetCatalogue();
    // The commands print UTF-8, so the listing above cannot show which bytes were stored. Loading
    // the files and reading the raw name can.
    LoadCategories({});
    LoadEntries();
    // The literal is split after \xDC because a hex escape takes every hex digit that follows, and
    // the "b" of "ber" is one. The third entry is meant: the two links of "Reading" fill slots 1
    // and 2.
    EXPECT_EQ(EntTable[3].Name.View(), "\xDC"
                                       "ber-Deals");
}

// What list prints, without the empty categories "Filler NN" a case began with.
std::string ListedWithoutFillers()
{
    // The pattern takes a filler out only together with its "(no links)" line. If an import
    // wrongly put a link into a filler, its heading would stay in the text and the comparison with
    // the expected list would fail.
    return std::regex_replace(RunCli({"list"}).Out, std::regex("Filler [0-9]+\n  \\(no links\\)\n"), "");
}

// Covers how folders are matched to at most 20 categories: which get one of their own, which fold
// into a folder above, and how names are made when two folders share one. Each case starts from a
// catalogue with a chosen number of free places.
TEST_F(CliTest, NestedFoldersKeepTheirStructureWhileRoomRemains)
{
    // Five links in four groups: "Loose" outside any folder, T1 and T2 in "Toolbar", D1 in "Deep"
    // and D2 in "Deeper". With no fillers that makes four categories. With 18 fillers two places
    // are left: they go to "Bookmarks" and "Toolbar", and D1 and D2 move up into "Toolbar".
    const std::string toolbar =
        Link("http://loose.example", "Loose") +
        Folder("Toolbar",
               Link("http://t1.example", "T1") +
                   Folder("Deep", Link("http://d1.example", "D1") + Folder("Deeper", Link("http://d2.example", "D2"))) +
                   Link("http://t2.example", "T2"));
    // The lengths are picked for the 50-character limit. "Parent..." has 40 characters and
    // "Child..." 30, so with " / " between them they would take 73. The child stays whole and the
    // parent gives way: 17 + 3 + 30 = 50.
    const std::string parent40 = "Parent" + std::string(34, 'p');
    const std::string second40 = "Second" + std::string(34, 'q');
    const std::string child30 = "Child" + std::string(25, 'c');
    // At 60 characters this name is over the limit on its own, so cutting the parent alone cannot
    // help. The short parent stays whole instead: "Alpha / " takes 8, leaving 42 for the child,
    // and "Beta / " takes 7, leaving 43. The two results still differ, so the links of the two
    // folders stay apart.
    const std::string child60 = "Long" + std::string(56, 'l');
    const char* const noRoom = ": the catalogue holds no more than 20 categories.";
    // One import into a catalogue prepared with fillers and existing names. The expected error
    // output is put together from messages, each with a line break added, followed by summary,
    // which carries its own line breaks.
    struct Case {
        const char* what;
        int fillers;                        // empty categories the catalogue holds before
        std::vector<std::string> existing;  // and these, empty too
        std::string items;
        int status;
        std::string list;                   // without the fillers
        std::vector<std::string> messages;  // lines of standard error, besides the summary
        std::string summary;                // its last lines
        const char* page = nullptr;         // a piece of the page built afterwards
    };
    // Places are given out level by level. With 17 fillers three are free: the outermost folders
    // "A" and "B" take two, and "A1", first in the file on the next level, takes the last. "A2"
    // then folds into "A", and "A11" into "A1", the nearest folder above it that has a category,
    // not into "A".
    const Case cases[] = {
        {"every folder with links of its own is a category while room remains",
         0,
         {},
         toolbar,
         0,
         "Bookmarks\n  Loose - http://loose.example\nDeep\n  D1 - http://d1.example\nDeeper\n  D2 - http://d2.example\n"
         "Toolbar\n  T1 - http://t1.example\n  T2 - http://t2.example\n",
         {},
         "Added 5 links to 4 categories (4 of them new).\n"},
        {"sub-folders fold into their parent once the room is taken",
         18,
         {},
         toolbar,
         0,
         "Bookmarks\n  Loose - http://loose.example\nToolbar\n  D1 - http://d1.example\n  D2 - http://d2.example\n"
         "  T1 - http://t1.example\n  T2 - http://t2.example\n",
         {std::string("Folded the folder \"Deep\" (in Toolbar) into the category \"Toolbar\"") + noRoom,
          std::string("Folded the folder \"Deeper\" (in Toolbar > Deep) into the category \"Toolbar\"") + noRoom},
         "Added 5 links to 2 categories (2 of them new).\n"
         "2 folders were folded into the category of a folder above (see the messages above).\n",
         // Folded links stand in the page where the file has them.
         ">T1</A><BR><A HREF=\"http://d1.example\">D1</A><BR><A HREF=\"http://d2.example\">D2</A><BR>"
         "<A HREF=\"http://t2.example\">T2<"},
        {"room goes to the outermost folders, then level by level in file order",
         17,
         {},
         Folder("A", Link("http://a.example", "a") +
                         Folder("A1", Link("http://x.example", "x") + Folder("A11", Link("http://y.example", "y"))) +
                         Folder("A2", Link("http://z.example", "z"))) +
             Folder("B", Link("http://b.example", "b")),
         0,
         "A\n  a - http://a.example\n  z - http://z.example\nA1\n  x - http://x.example\n  y - http://y.example\n"
         "B\n  b - http://b.example\n",
         {std::string("Folded the folder \"A11\" (in A > A1) into the category \"A1\"") + noRoom,
          std::string("Folded the folder \"A2\" (in A) into the category \"A\"") + noRoom},
         "Added 5 links to 3 categories (3 of them new).\n"
         "2 folders were folded into the category of a folder above (see the messages above).\n"},
        {"folders of one name are told apart by the folder they stand in",
         0,
         {},
         Folder("Work", Folder("News", Link("http://w.example", "w"))) +
             Folder("Home", Folder("News", Link("http://h.example", "h"))) +
             Folder("News", Link("http://n.example", "n")),
         0,
         "Home / News\n  h - http://h.example\nNews\n  n - http://n.example\nWork / News\n  w - http://w.example\n",
         {},
         "Added 3 links to 3 categories (3 of them new).\n"},
        {"a name of two folders keeps within 50 characters, the parent shortened first",
         0,
         {},
         Folder(parent40, Folder(child30, Link("http://p.example", "p"))) +
             Folder(second40, Folder(child30, Link("http://s.example", "s"))),
         0,
         parent40.substr(0, 17) + " / " + child30 + "\n  p - http://p.example\n" + second40.substr(0, 17) + " / " +
             child30 + "\n  s - http://s.example\n",
         {},
         "Added 2 links to 2 categories (2 of them new).\n"},
        {"a long folder name keeps some of its parent's in front",
         0,
         {},
         Folder("Alpha", Folder(child60, Link("http://a.example", "a"))) +
             Folder("Beta", Folder(child60, Link("http://b.example", "b"))),
         0,
         "Alpha / " + child60.substr(0, 42) + "\n  a - http://a.example\nBeta / " + child60.substr(0, 43) +
             "\n  b - http://b.example\n",
         {"Cut the name of the folder \"" + child60 + "\" (in Alpha) to its first 50 characters.",
          "Cut the name of the folder \"" + child60 + "\" (in Beta) to its first 50 characters."},
         "Added 2 links to 2 categories (2 of them new).\n"},
        {"a name the catalogue has needs no room",
         19,
         {"Deep"},
         Folder("Top", Link("http://t.example", "t") + Folder("Deep", Link("http://d.example", "d"))),
         1,
         "Deep\n  d - http://d.example\n",
         {std::string("Left out the folder \"Top\" with 1 link") + noRoom},
         "Added 1 link to 1 category (0 of them new).\n1 link was left out (see the messages above).\n"},
        {"a folder whose name cannot be stored folds into the one above it",
         0,
         {},
         Folder("A", Link("http://a.example", "a") + Folder("Bell&#7;", Link("http://b.example", "b"))),
         0,
         "A\n  a - http://a.example\n  b - http://b.example\n",
         {"Folded the folder \"Bell\\x07\" (in A) into the category \"A\": its name cannot be stored, it holds a "
          "control character."},
         "Added 2 links to 1 category (1 of them new).\n"
         "1 folder was folded into the category of a folder above (see the messages above).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in the same folder, so the data files of the case before must go first.
        // Otherwise its categories would take up places and its links would count as already
        // present.
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        ResetCatalogue();
        // Numbers start at 11, so with at most 19 fillers each has two digits and the names sort
        // in the order they were added. The number passed first matches the running count, so no
        // two fillers share one.
        for (int f = 1; f <= c.fillers; ++f) AddCategory(f, Numbered("Filler ", 10 + f));
        // In the case with 19 fillers, "Deep" brings the catalogue to 20. The import then has no
        // place for "Top", which has no folder above to fold into and is left out with its link,
        // while "Deep" inside it already has a category and still receives its own link.
        for (const std::string& name : c.existing) AddCategory(CatCount + 1, name);
        // With nothing added, no files are written, so those cases import into a folder that has
        // no catalogue yet.
        if (CatCount > 0) SaveCatalogue();
        // The tables are emptied so that the import has to work from the saved files and not from
        // what the setup left in memory.
        ResetCatalogue();

        const CliResult result = ImportItems(c.items);
        // Folding moves links without losing them and keeps status 0, also when the folder's own
        // name cannot be stored. Status 1 is expected just where "Top" is left out with its link.
        EXPECT_EQ(result.Status, c.status) << result.Err;
        EXPECT_EQ(ListedWithoutFillers(), c.list);
        std::string expected;
        for (const std::string& line : c.messages) expected += line + "\n";
        EXPECT_EQ(result.Err, expected + c.summary);
        EXPECT_EQ(result.Out, "");
        if (c.page) {
            // Stops the test if the page was not built, since there would be no page worth
            // searching.
            ASSERT_EQ(RunCli({"build"}).Status, 0);
            // The page and the list order links differently. The list sorts by name and shows D1,
            // D2, T1, T2; the page keeps the order of the file, so the folded D1 and D2 stand
            // between T1 and T2, where their folder was.
            EXPECT_NE(ReadBytes(MenuFile).find(c.page), std::string::npos);
        }
    }
}

TEST_F(CliTest, LinksOutsideAnyFolderWithoutATitleGoToBookmarks)
{
    // The file has a header but no title and no folder, so the fallback name "Bookmarks" is used.
    // The link's name is written with character references, which must arrive decoded as a quote
    // and angle brackets.
    WriteBytes("plain.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n" +
                                 Link("http://x.example", "X &#39;quoted&#39; &lt;b&gt;") + "</DL>\n");
    ASSERT_EQ(RunCli({"import-bookmarks", "plain.html"}).Status, 0);
    EXPECT_EQ(RunCli({"list"}).Out, "Bookmarks\n  X 'quoted' <b> - http://x.example\n");
}

// Sets the stored form of an address against what the file held. An http scheme is dropped in any
// letter case, an https scheme is kept exactly as written, white space around the address is
// trimmed, and whatever cannot be stored is reported by the link's name.
TEST_F(CliTest, TakesOnlyWebAddressesAndNamesEveryOtherLink)
{
    // A case is either stored or reported, never both. The report text is searched for in the
    // whole error output and must occur on exactly one line, so no two skipped cases may share the
    // same text.
    struct Case {
        const char* href;
        const char* stored;  // the address stored, or nullptr when the link is skipped
        const char* report;  // the line on standard error, or ""
    };
    // Ten of these are skipped. The command names the first ten links of a kind and only counts
    // the rest, so ten still get a line each. Another skipped address could turn a named link into
    // a counted one and break the checks below.
    const Case cases[] = {
        {"http://plain.example/a?b=1", "plain.example/a?b=1", ""},
        {"HTTP://upper.example", "upper.example", ""},
        {"https://secure.example/", "https://secure.example/", ""},
        {"HttpS://mixed.example", "HttpS://mixed.example", ""},
        {"  https://spaced.example/s  ", "https://spaced.example/s", ""},
        {"  http://spaced.example  ", "spaced.example", ""},
        {"ftp://files.example/", nullptr, "has the scheme \"ftp:\""},
        {"file:///etc/hosts", nullptr, "has the scheme \"file:\""},
        {"javascript:void(0)", nullptr, "has the scheme \"javascript:\""},
        {"place:sort=8&maxResults=10", nullptr, "has the scheme \"place:\""},
        {"data:text/html,hello", nullptr, "has the scheme \"data:\""},
        {"mailto:me@example.org", nullptr, "has the scheme \"mailto:\""},
        {"http://", nullptr, "is empty behind the scheme"},
        {"www.noscheme.example", nullptr, "\"www.noscheme.example\" is not an http:// or https:// address"},
        {"http:halfway.example", nullptr, "\"http:halfway.example\" is not an http:// or https:// address"},
        {"http://HTTPS://inner.example", nullptr, "holds a second scheme behind http://"},
    };
    std::string items;
    int n = 0;
    // The names L1, L2 and so on follow the position in the table. The loop that checks the result
    // counts the same way, so a name leads back to its case.
    for (const Case& c : cases) items += Link(c.href, Numbered("L", ++n));
    // This link has a FEEDURL but no HREF, so it is reported as having no address. Together with
    // the ten skipped cases it makes the 11 links left out.
    items += "<DT><A FEEDURL=\"http://feed.example\">No address</A>\n";
    const CliResult result = ImportItems(Folder("Mixed", items));
    EXPECT_EQ(result.Status, 1) << result.Err;

    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    // Two counters run side by side: n moves with every case and gives the name, while slot moves
    // only for stored links and gives their place in EntTable. This works because the links of the
    // folder are stored in file order.
    int slot = 0;
    n = 0;
    for (const Case& c : cases) {
        const std::string name = Numbered("L", ++n);
        const bool reported = LinesWith(result.Err, "\"" + name + "\" (in Mixed)") == 1;
        if (c.stored) {
            // Checked before slot is raised, so a missing link ends the test here instead of
            // reading a slot beyond the loaded entries.
            ASSERT_LT(slot, EntCount) << c.href;
            EXPECT_EQ(EntTable[++slot].URL.View(), c.stored);
            EXPECT_EQ(EntTable[slot].Name.View(), name);
            EXPECT_FALSE(reported) << c.href;
        } else {
            EXPECT_EQ(LinesWith(result.Err, "Skipped \"" + name + "\" (in Mixed): its address"), 1) << c.href;
            EXPECT_EQ(LinesWith(result.Err, c.report), 1) << c.href << "\n" << result.Err;
        }
    }
    // After the loop slot equals the number of links expected to be stored, so this catches a
    // skipped link that was stored all the same.
    EXPECT_EQ(EntCount, slot);
    EXPECT_EQ(LinesWith(result.Err, "Skipped \"No address\" (in Mixed): it has no address."), 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(LinesWith(result.Err, "11 links were left out (see the messages above)."), 1);
}

// Keeps the error output readable for a file with a huge number of faults: each kind of message
// has its own limit of ten named lines, followed by one line with the number of the rest.
TEST_F(CliTest, TheFirstTenOfEachKindAreNamedAndTheRestCounted)
{
    // Three kinds are mixed, each above ten: 100,000 links without an address, 13 with an ftp
    // address and 12 empty folders. One good link at the end proves that the import still goes
    // through after so many skipped ones.
    std::string items;
    for (int n = 1; n <= 100000; ++n) items += "<a>" + Numbered("Bare ", n) + "</a>\n";
    for (int n = 1; n <= 13; ++n) items += Link(Numbered("ftp://files.example/", n), Numbered("F", n));
    for (int n = 1; n <= 12; ++n) items += Folder(Numbered("Empty ", n), "");
    items += Folder("Kept", Link("http://kept.example", "K"));
    const CliResult result = ImportItems(items);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(LinesWith(result.Err, "Skipped \"Bare "), 10);
    EXPECT_EQ(LinesWith(result.Err, "Skipped \"Bare 10\" (outside any folder): it has no address."), 1) << result.Err;
    EXPECT_EQ(LinesWith(result.Err, "Skipped \"F"), 10);
    EXPECT_EQ(LinesWith(result.Err, "Made no category for the folder \"Empty "), 10);
    EXPECT_EQ(LinesWith(result.Err, "Made no category for the folder \"Empty 10\": it holds no links."), 1);
    // Takes everything from the first "... and" line to the end, so the order and wording of the
    // closing lines are checked as one block. The numbers are 100000 - 10, 13 - 10 and 12 - 10.
    // Links left out are 100000 + 13; the empty folders are not counted there.
    const std::string summary = result.Err.substr(result.Err.find("... and"));
    EXPECT_EQ(summary, "... and 99990 more links without an address were skipped.\n"
                       "... and 3 more links whose addresses are not http:// or https:// addresses were skipped.\n"
                       "... and 2 more folders that hold no links made no category.\n"
                       "Added 1 link to 1 category (1 of them new).\n"
                       "100013 links were left out (see the messages above).\n");
    // An empty search text matches every line, so this counts all of them: three kinds with ten
    // named lines each, then three "... and" lines and two lines of totals. A stray extra message
    // would show here.
    EXPECT_EQ(LinesWith(result.Err, ""), 30 + 5);
    EXPECT_EQ(RunCli({"list"}).Out, "Kept\n  K - http://kept.example\n");
}

// Works at both sides of the limits of 50 bytes for a name and 255 for an address. The limits
// apply to the stored form, in Windows-1252 with references, not to the UTF-8 text of the file.
// Cutting is reported but leaves the status at 0, because the link itself is kept.
TEST_F(CliTest, CutsLongNamesAndAddressesAndSaysSo)
{
    const std::string longName(60, 'n');
    // Each of these characters takes two bytes in UTF-8 but one in Windows-1252, so the stored
    // name is exactly 50 bytes. Measuring the UTF-8 text would cut it in half for no reason.
    const std::string accented = [] {  // 50 characters in 100 UTF-8 bytes: not too long
        std::string text;
        for (int i = 0; i < 50; ++i) text += "\xC3\xA9";
        return text;
    }();
    // 13 + 300 = 313 characters without the scheme, so the address is cut to 255.
    const std::string longAddress = "long.example/" + std::string(300, 'p');
    const std::string folderName(55, 'F');
    // The https scheme is stored and so counts towards the limit: 8 + 247 = 255 fits, and one more
    // "/" makes 256 and is cut off again, which leaves the same address. An http scheme is not
    // stored, so 255 characters may follow it, as the link "Exact" shows.
    const std::string secure = "https://" + std::string(247, 's');  // 255 with its scheme
    const std::string ya = "\xD0\xAF";                              // stored as "&#1071;", 7 bytes
    const std::string smile = "\xF0\x9F\x99\x82";                   // stored as "&#128578;", 9 bytes
    // Each reference is tried once where it just fits and once where it is one byte too long. In a
    // name, 43 + 7 = 50 fits and 44 + 7 = 51 does not; in an address, 246 + 9 = 255 fits and 247 +
    // 9 = 256 does not. Where it does not fit, the text ends before the reference.
    const CliResult result = ImportItems(
        Folder(folderName, Link("http://" + longAddress, longName) + Link("http://accent.example", accented) +
                               Link("http://" + std::string(255, 'u'), "Exact") + Link(secure, "Secure") +
                               Link(secure + "/", "Longer") + Link("http://ya.example", std::string(43, 'y') + ya) +
                               Link("http://ya2.example", std::string(44, 'z') + ya) +
                               Link("http://" + std::string(246, 'e') + smile, "Smile") +
                               Link("http://" + std::string(247, 'f') + smile, "Smile too far")));
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(LinesWith(result.Err, "Cut the name of \"" + longName + "\""), 1);
    EXPECT_EQ(LinesWith(result.Err,
                        "Cut the address of \"" + longName + "\" (in " + folderName + ") to its first 255 characters"),
              1);
    EXPECT_EQ(LinesWith(result.Err, "Cut the name of the folder \"" + folderName + "\" to its first 50 characters."),
              1);
    EXPECT_EQ(LinesWith(result.Err, "Cut the address of \"Longer\" (in " + folderName + ") to its first 255"), 1);
    // A reference that would reach past the limit is left out whole.
    EXPECT_EQ(LinesWith(result.Err, "Cut the name of \"" + std::string(44, 'z') + ya + "\" (in " + folderName +
                                        ") to its first 44 characters."),
              1);
    EXPECT_EQ(LinesWith(result.Err,
                        "Cut the address of \"Smile too far\" (in " + folderName + ") to its first 247 characters"),
              1);
    // The six cuts are the folder's name, the name and the address of the first link, and one each
    // for "Longer", the name with 44 letters and "Smile too far". The links that fit exactly must
    // not be reported.
    EXPECT_EQ(LinesWith(result.Err, "Cut"), 6) << result.Err;

    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    EXPECT_EQ(CatTable[1].Name.View(), std::string(50, 'F'));
    EXPECT_EQ(EntTable[1].Name.View(), std::string(50, 'n'));
    EXPECT_EQ(EntTable[1].URL.View(), longAddress.substr(0, 255));
    EXPECT_EQ(EntTable[2].Name.View(), std::string(50, '\xE9'));
    EXPECT_EQ(EntTable[3].URL.View(), std::string(255, 'u'));
    EXPECT_EQ(EntTable[4].URL.View(), secure);
    EXPECT_EQ(EntTable[5].URL.View(), secure);
    EXPECT_EQ(EntTable[6].Name.View(), std::string(43, 'y') + "&#1071;");  // exactly 50 bytes
    EXPECT_EQ(EntTable[7].Name.View(), std::string(44, 'z'));
    EXPECT_EQ(EntTable[8].URL.View(), std::string(246, 'e') + "&#128578;");  // exactly 255 bytes
    EXPECT_EQ(EntTable[9].URL.View(), std::string(247, 'f'));
}

// Names and addresses in any script are kept (stored with references for the
// characters Windows-1252 lacks); only control characters are refused.
TEST_F(CliTest, KeepsTextInEveryScriptAndRefusesOnlyControlCharacters)
{
    // The seven links of "Mixed" try one kind of text each. The last three have a control
    // character in the name: U+0007, U+0081 and U+0085. The link "&amp;#65; typed" has a name
    // that, once decoded, only looks like a character reference and has to survive as plain text.
    const CliResult result = ImportItems(
        Folder("Mixed", Link("http://cjk.example", "\xE6\x97\xA5\xE6\x9C\xAC") +
                            Link("http://ok.example", "Fine \xE2\x82\xAC") +
                            Link("http://emoji.example/\xF0\x9F\x98\x80", "Emoji address") +
                            Link("http://amp.example", "&amp;#65; typed") + Link("http://ctl.example", "Bell&#7;") +
                            Link("http://c1.example", "C1 \xC2\x81") + Link("http://nel.example", "NEL \xC2\x85")) +
        Folder("\xE2\x98\x85 Stars", Link("http://s1.example", "S1") + Link("http://s2.example", "S2")));
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Err,
              "Skipped \"Bell\\x07\" (in Mixed): its name cannot be stored, it holds a control character.\n"
              "Skipped \"C1 \\u0081\" (in Mixed): its name cannot be stored, it holds a control character.\n"
              "Skipped \"NEL \\u0085\" (in Mixed): its name cannot be stored, it holds a control character "
              "(U+0085).\n"
              "Added 6 links to 2 categories (2 of them new).\n"
              "3 links were left out (see the messages above).\n");
    // In the order of the characters: "&" first, the euro sign as its
    // Windows-1252 byte, the characters Windows-1252 lacks after all of it.
    EXPECT_EQ(RunCli({"list"}).Out, "Mixed\n  &#65; typed - http://amp.example\n"
                                    "  Emoji address - http://emoji.example/%F0%9F%98%80\n"
                                    "  Fine \xE2\x82\xAC - http://ok.example\n"
                                    "  \xE6\x97\xA5\xE6\x9C\xAC - http://cjk.example\n"
                                    "\xE2\x98\x85 Stars\n  S1 - http://s1.example\n  S2 - http://s2.example\n");
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    // Looks the category up by its stored form, in which the star is a reference. Slots count from
    // 1, so a result above 0 is a real slot.
    EXPECT_GT(FindCatSlot("&#9733; Stars"), 0);
    // Slots follow the order of the file, while the listing above is sorted: the first link of the
    // file is the last one listed in "Mixed".
    EXPECT_EQ(EntTable[1].Name.View(), "&#26085;&#26412;");
    EXPECT_EQ(EntTable[3].URL.View(), "emoji.example/&#128512;");
    // The "&" itself is stored as "&#38;". Stored as it stands, the name would begin with "&#65;"
    // and could not be told from a reference to the letter "A".
    EXPECT_EQ(EntTable[4].Name.View(), "&#38;#65; typed");
}

// A real browser export holding titles in many scripts: every link comes in
// and goes out again as it was; the one title longer than a name's 50 bytes
// keeps the whole characters that fit.
TEST_F(CliTest, ImportsEveryLinkOfAnExportInManyScriptsAndExportsThemBack)
{
    const std::string file = DataPath("chrome-many-scripts.html");
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8";
    // Each of these characters has a five-digit number and takes 8 bytes as a reference, such as
    // "&#26085;". Six make 48 bytes and a seventh would make 56, over the limit of 50. In UTF-8
    // each takes three bytes, hence 6 * 3 for the part that is kept.
    const std::string japaneseCut = japanese.substr(0, std::size_t{6} * 3);  // six of its seven characters
    const CliResult imported = RunCli({"import-bookmarks", file});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(LinesWith(imported.Err, "Skipped"), 0) << imported.Err;
    EXPECT_EQ(LinesWith(imported.Err, "Cut the name of \"" + japanese + "\""), 1) << imported.Err;
    EXPECT_EQ(LinesWith(imported.Err, "to its first 6 characters."), 1) << imported.Err;
    EXPECT_EQ(LinesWith(imported.Err, "Cut"), 1) << imported.Err;

    // The expected pairs are read from the fixture itself with the same reader the test uses on
    // the exported file. The one title that is cut is replaced by its short form, so the two sets
    // can be compared directly.
    const bookmarks::BookmarkFile original = bookmarks::ReadBookmarkFile(file);
    std::set<std::pair<std::string, std::string>> expected;
    for (const bookmarks::BookmarkLink& link : original.Links)
        expected.insert({link.Title == japanese ? japaneseCut : link.Title, link.Href});
    // Guards the comparison below against a fixture that was read as empty or in part: two sets
    // that lack the same links would still be equal. The two lookups that follow do the same for
    // single titles and addresses.
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(expected.count({"\xD0\xAF\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81", "https://ya.ru/"}), 1u);
    EXPECT_EQ(expected.count({"Cool stuff \xF0\x9F\x99\x82", "https://emoji.example/cool?tag=%F0%9F%99%82"}), 1u);

    ASSERT_EQ(RunCli({"export-bookmarks", "out.html"}).Status, 0);
    const bookmarks::BookmarkFile exported = bookmarks::ReadBookmarkFile("out.html");
    std::set<std::pair<std::string, std::string>> back;
    for (const bookmarks::BookmarkLink& link : exported.Links) back.insert({link.Title, link.Href});
    // Sets take no account of order, so this checks that titles and addresses survive the round
    // trip, not where the links stand in the file.
    EXPECT_EQ(back, expected);

    // list and list --json give the characters as UTF-8. The one host in
    // IDNA form reads as an ASCII name ("apple" in Cyrillic): it is kept so.
    const std::string listed = RunCli({"list"}).Out;
    const std::string json = ListJson();
    for (const auto& [title, href] : expected) {
        // A link line in the list is indented by two spaces and has " - " between the name and the
        // address that opens. The expected address is the one from the fixture, still
        // percent-encoded.
        EXPECT_EQ(LinesWith(listed, std::string("  ").append(title).append(" - ").append(href)), 1) << title;
        EXPECT_EQ(LinesWith(json, "\"name\": \"" + title + "\""), 1) << title;
    }
    EXPECT_EQ(LinesWith(json, "\"address\": \"https://xn--80ak6aa92e.com/\""), 1) << json;
    // A percent-encoded character comes in as itself.
    EXPECT_EQ(LinesWith(json, "\"address\": \"https://emoji.example/cool?tag=\xF0\x9F\x99\x82\""), 1) << json;
    // Stored in the data file as Windows-1252 with references.
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    EXPECT_EQ(EntTable[1].Name.View(), "&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;");
    // The literal is split because the "d" after \xF3 would be read as part of the hex escape. The
    // name mixes both ways of storing: characters Windows-1252 has are single bytes, the others
    // are references.
    EXPECT_EQ(EntTable[3].Name.View(), "&#321;\xF3"
                                       "d&#378; \x96 miasto");
    EXPECT_EQ(EntTable[5].Name.View(), "&#26085;&#26412;&#35486;&#12398;&#12506;&#12540;");
    EXPECT_EQ(EntTable[8].Name.View(), "Caf\xE9");
}

TEST_F(CliTest, AddsNothingBeyondTwentyCategoriesAndSavesWhatFits)
{
    std::string items;
    // Three-digit numbers keep the names in the same order whether sorted as text or as numbers,
    // so the first and last saved names show that the folders kept are 101 to 120, the first
    // twenty of the file.
    for (int f = 1; f <= 25; ++f) items += Folder(Numbered("Folder ", 100 + f), Link("http://f.example", "L"));
    const CliResult result = ImportItems(items);
    EXPECT_EQ(result.Status, 1) << result.Err;
    // The last five folders are outermost ones and have no category above to fold into, so each is
    // left out with its link. The twenty that fit are saved all the same, and the status is 1.
    for (int f = 121; f <= 125; ++f)
        EXPECT_EQ(LinesWith(result.Err, "Left out the folder \"" + Numbered("Folder ", f) +
                                            "\" with 1 link: the catalogue holds no more than 20 categories."),
                  1);
    EXPECT_EQ(LinesWith(result.Err, "Added 20 links to 20 categories (20 of them new)."), 1);
    EXPECT_EQ(LinesWith(result.Err, "5 links were left out"), 1);
    const std::vector<std::string> names = SavedCategoryNames();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "Folder 101");
    EXPECT_EQ(names.back(), "Folder 120");
}

TEST_F(CliTest, AddsNothingBeyondFourHundredLinksAndSavesWhatFits)
{
    AddCategory(1, "Kept");
    // The entries share one address under different names and are all kept, so an equal address
    // alone does not make a link a double. They fill 100 of the 400 places, which leaves 300.
    for (int n = 1; n <= 100; ++n) AddEntry(1, Numbered("K", n), "kept.example");
    SaveCatalogue();
    ResetCatalogue();

    // "Big" comes first in the file and takes all 300 free places, so 20 of its 320 links are left
    // over, and the 5 of "After" find none: 25 in all. These are reported in one line with the
    // numbers for each folder, not link by link.
    std::string big, after;
    for (int n = 1; n <= 320; ++n) big += Link(Numbered("http://big.example/", n), Numbered("B", n));
    for (int n = 1; n <= 5; ++n) after += Link("http://after.example", Numbered("A", n));
    const CliResult result = ImportItems(Folder("Big", big) + Folder("After", after));
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Err, "Left out 25 links: the catalogue holds no more than 400 links (20 from \"Big\", "
                          "5 from \"After\").\n"
                          "Added 300 links to 1 category (1 of them new).\n"
                          "25 links were left out (see the messages above).\n");
    // "After" had no room for a single link, so it made no empty category.
    EXPECT_EQ(SavedCategoryNames(), (std::vector<std::string>{"Big", "Kept"}));
}

TEST_F(CliTest, MergesIntoCategoriesOfTheSameNameWithoutDoublingLinks)
{
    AddCategory(4, "News");
    AddEntry(4, "N1", "n1.example");
    SaveCatalogue();
    ResetCatalogue();

    // Two folders of one name outside any other share its category; the one
    // inside "Elsewhere" is told apart by that name.
    const std::string items = Folder("News", Link("http://n1.example", "N1") + Link("https://n2.example", "N2")) +
                              Folder("News", Link("http://n3.example", "N3")) +
                              Folder("Elsewhere", Folder("News", Link("http://n4.example", "N4")));
    const CliResult first = ImportItems(items);
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Err, "Added 3 links to 2 categories (1 of them new).\n"
                         "1 link was already in the catalogue and not added again.\n");
    EXPECT_EQ(RunCli({"list"}).Out, "Elsewhere / News\n  N4 - http://n4.example\n"
                                    "News\n  N1 - http://n1.example\n  N2 - https://n2.example\n  N3 - "
                                    "http://n3.example\n");

    const std::string categories = ReadBytes(CategoryFile);
    const std::string entries = ReadBytes(EntryFile);
    // The same file a second time must find all four links, also the one under the combined name
    // "Elsewhere / News". If that name were made differently on a second import, the link would be
    // added again.
    const CliResult again = ImportItems(items);
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Err, "No links were added; the catalogue was not changed.\n"
                         "4 links were already in the catalogue and not added again.\n");
    // Compares bytes and not just the listing, because "not changed" is meant for the files
    // themselves.
    EXPECT_EQ(ReadBytes(CategoryFile), categories);
    EXPECT_EQ(ReadBytes(EntryFile), entries);
}

TEST_F(CliTest, SomethingThatIsNoBookmarksFileIsRefusedAndNothingIsWritten)
{
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first of them, after 8 bytes instead of 18.
    const std::string binary = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    // The error text is compared from its beginning, directly behind the program's name, and may
    // stop before the end of the message.
    struct Case {
        const char* file;
        std::string bytes;  // written to file first unless empty and file is a fixture
        const char* error;
    };
    const Case cases[] = {
        {"page.html", ReadBytes(DataPath("not-bookmarks.html")),
         "page.html is not a bookmarks file: it has neither "
         "the bookmark file header"},
        {"notes.txt", "Just some notes.\nhttp://example.com\n", "notes.txt is not a bookmarks file"},
        {"empty.html", "", "empty.html is not a bookmarks file"},
        {"image.png", binary, "image.png is not a bookmarks file: it is not UTF-8 text (byte 0 is not)"},
        {"missing.html", "", "Cannot read missing.html: No such file or directory"},
        {".", "", "Cannot read .: it is not a file"},
    };
    // Runs all cases twice, first with no catalogue and then with one that holds "Old", because a
    // refused file must neither create the data files nor touch existing ones.
    for (const std::string& existing : {std::string(), CategoryBytes(1, "Old")}) {
        std::filesystem::remove(CategoryFile);
        if (!existing.empty()) WriteBytes(CategoryFile, existing);
        for (const Case& c : cases) {
            // Two names are not written: "missing.html" has to stay absent, and "." is the folder
            // itself, which can be opened by name but is not a file.
            if (std::string(c.file) != "missing.html" && std::string(c.file) != ".") WriteBytes(c.file, c.bytes);
            const CliResult result = RunCli({"import-bookmarks", c.file});
            EXPECT_EQ(result.Status, 2) << c.file;
            EXPECT_EQ(LinesWith(result.Err, std::string("linkfold-cli: ") + c.error), 1) << result.Err;
            EXPECT_EQ(result.Out, "");
        }
        EXPECT_EQ(std::filesystem::exists(CategoryFile), !existing.empty());
        if (!existing.empty()) {
            EXPECT_EQ(ReadBytes(CategoryFile), existing);
        }
        // Holds in both rounds, since the setup writes just the category file. An entry file could
        // only have come from the command.
        EXPECT_FALSE(std::filesystem::exists(EntryFile));
    }
}

TEST_F(CliTest, RefusesToSaveOverACatalogueNotReadWhole)
{
    std::string tooMany;
    // One record more than the category table has room for, which gives the "1 record that did not
    // fit" in the first case.
    for (int id = 1; id <= MaxCats + 1; ++id) tooMany += CategoryBytes(id, Numbered("C", id));
    // The raw contents of the two data files, and the part of the message that says what could not
    // be read from them.
    struct Case {
        std::string categories;
        std::string entries;  // no entry.dat when empty
        const char* shortfall;
    };
    // Three ways in which loading can fall short: a record too many, a piece of a record at the
    // end of "category.dat", and a single extra byte at the end of "entry.dat". In each the
    // records in front are good, so a save would look fine while losing the remainder.
    const Case cases[] = {
        {tooMany, "", "category.dat holds 1 record that did not fit"},
        {CategoryBytes(1, "C1") + std::string(7, 'x'), "", "category.dat ends in an incomplete record"},
        {CategoryBytes(1, "C1"), EntryBytes(1, "E", "e.example") + "x", "entry.dat ends in an incomplete record"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(EntryFile);
        WriteBytes(CategoryFile, c.categories);
        if (!c.entries.empty()) WriteBytes(EntryFile, c.entries);
        const CliResult result = ImportItems(Folder("New", Link("http://new.example", "New")));
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Err, "linkfold-cli: The catalogue in " + std::filesystem::current_path().string() +
                                  " was not read whole (" + c.shortfall +
                                  "), so saving it would lose what was not read. Nothing was changed.\n");
        EXPECT_EQ(ReadBytes(CategoryFile), c.categories);
        EXPECT_EQ(std::filesystem::exists(EntryFile), !c.entries.empty());
        // Where no "entry.dat" was written, c.entries is empty and so is what ReadBytes returns,
        // so one comparison serves both kinds of case.
        EXPECT_EQ(ReadBytes(EntryFile), c.entries);
    }
}

// The catalogue "Old" with one link, saved, and the tables emptied.
void SaveOldCatalogue()
{
    AddCategory(1, "Old");
    AddEntry(1, "O1", "old.example");
    SaveCatalogue();
    ResetCatalogue();
}

// A save becomes final once the commit record "linkfold.commit" is in place under its name. These
// cases fail at steps up to and including that rename, so the old catalogue has to stay as it was,
// byte for byte, with status 2.
TEST_F(CliTest, ASaveThatFailsBeforeItIsCommittedChangesNothing)
{
    // The hook is asked about an operation and a file name. A case picks the one pair that fails,
    // the error number to report for it and the message that must come of it.
    struct Case {
        FileOp op;
        const char* name;
        int error;
        const char* message;
    };
    const Case cases[] = {
        {FileOp::Write, EntryFile, ENOSPC, "Cannot write entry.dat: No space left on device"},
        {FileOp::Flush, CategoryFile, EIO, "Cannot flush category.dat: Input/output error"},
        {FileOp::Create, CommitFile, ENOSPC, "Cannot create linkfold.commit: No space left on device"},
        {FileOp::Rename, CommitFile, EIO, "Cannot rename linkfold.commit: Input/output error"},
    };
    SaveOldCatalogue();
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    const std::string categories = ReadBytes(CategoryFile);
    const std::string entries = ReadBytes(EntryFile);
    // Taken after "new.html" was written, so the list of files already contains it and any
    // difference later is something the command left behind.
    const std::vector<std::string> files = FolderNames(".");
    for (const Case& c : cases) {
        SetFileFaultHook(
            [&c](FileOp op, const std::string& name) { return op == c.op && name == c.name ? c.error : 0; });
        const CliResult result = RunCli({"import-bookmarks", "new.html"});
        // Taken away before anything is checked, so that the reading below and the next case work
        // with a file system that behaves normally. The hook also refers to c, which ends with
        // this turn of the loop.
        SetFileFaultHook({});
        EXPECT_EQ(result.Status, 2) << c.message;
        EXPECT_EQ(result.Err, std::string("linkfold-cli: ") + c.message + DataFolderNote() + "\n");
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(ReadBytes(CategoryFile), categories) << c.message;
        EXPECT_EQ(ReadBytes(EntryFile), entries) << c.message;
        EXPECT_EQ(FolderNames("."), files) << c.message;  // no new file or commit record left behind
    }
    // The failed saves must not have left a state that a later command would complete: "New" must
    // not turn up now.
    EXPECT_EQ(RunCli({"list"}).Out, "Old\n  O1 - http://old.example\n");
}

// The other side of the commit: here the commit record is in place and moving the new "entry.dat"
// into position fails. The save is then no longer undone but kept for later, and the next command
// that opens the catalogue carries it out.
TEST_F(CliTest, ASaveThatFailsAfterItIsCommittedIsFinishedByTheNextCommand)
{
    SaveOldCatalogue();
    // Every rename into entry.dat fails, also the retry right after.
    SetFileFaultHook(
        [](FileOp op, const std::string& name) { return op == FileOp::Rename && name == EntryFile ? EIO : 0; });
    const CliResult result = ImportItems(Folder("New", Link("http://new.example", "New")), "new.html");
    SetFileFaultHook({});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, "linkfold-cli: Cannot rename entry.dat: Input/output error. The save is recorded and "
                          "will be completed the next time the catalogue is opened" +
                              DataFolderNote() + ".\n");
    // The record must still be there, since it is what tells the next command that a save is
    // waiting.
    EXPECT_TRUE(std::filesystem::exists(CommitFile));

    // This run of list is what completes the save, with the hook gone. It has to come before the
    // check of the folder, which expects the commit record and any helper files to have been
    // cleared away.
    EXPECT_EQ(RunCli({"list"}).Out, "New\n  New - http://new.example\nOld\n  O1 - http://old.example\n");
    EXPECT_EQ(FolderNames("."), (std::vector<std::string>{CategoryFile, EntryFile, "new.html"}));
    EXPECT_EQ(SavedCategoryNames(), (std::vector<std::string>{"New", "Old"}));
}

// The bytes \xE9 and \xE8 are not valid UTF-8 here, so the file can be read only by following its
// declaration. \x80 comes out as the euro sign, which shows that a file declared as ISO-8859-1 is
// read as Windows-1252, the way browsers do it.
TEST_F(CliTest, ReadsTheCharacterSetAFileDeclares)
{
    const std::string latin1 = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n"
                               "<DL><p><DT><H3>Caf\xE9</H3><DL><p>" +
                               Link("http://cafe.example", "Cr\xE8me \x80") + "</DL><p></DL>\n";
    WriteBytes("latin1.html", latin1);
    const CliResult result = RunCli({"import-bookmarks", "latin1.html"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(RunCli({"list"}).Out, "Caf\xC3\xA9\n  Cr\xC3\xA8me \xE2\x82\xAC - http://cafe.example\n");

    // A declared character set that is not known is refused by name instead of being replaced by a
    // guess, which could store garbled names.
    WriteBytes("unknown.html", "<meta charset=\"x-no-such-set\">" + BookmarksAround(""));
    EXPECT_EQ(LinesWith(RunCli({"import-bookmarks", "unknown.html"}).Err,
                        "Cannot read unknown.html in the character set it declares: the character set "
                        "\"x-no-such-set\" is unknown."),
              1);
}

// The --dir option moves the catalogue to another folder, but the bookmarks file is still looked
// up from where the command was started. The option is accepted both behind the command's name and
// in front of it.
TEST_F(CliTest, TheBookmarksFileIsFoundWhereTheCallerStands)
{
    std::filesystem::create_directory("data");
    WriteBytes("here.html", BookmarksAround(Folder("Here", Link("http://here.example", "H"))));
    const CliResult result = RunCli({"import-bookmarks", "--dir", "data", "here.html"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(std::filesystem::exists("data/" + std::string(CategoryFile)));
    EXPECT_FALSE(std::filesystem::exists(CategoryFile));
    EXPECT_EQ(RunCli({"--dir", "data", "list"}).Out, "Here\n  H - http://here.example\n");
}

TEST_F(CliTest, UntitledLinksAndFoldersGetNames)
{
    const CliResult result = ImportItems(Folder("", Link("http://untitled.example/page", "\n  ")));
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "Named the untitled link http://untitled.example/page (in Untitled) after its address.\n"
                          "Added 1 link to 1 category (1 of them new).\n");
    EXPECT_EQ(RunCli({"list"}).Out, "Untitled\n  untitled.example/page - http://untitled.example/page\n");
}

// A title of white space that HTML does not fold away (no-break and
// ideographic spaces) is no title either.
TEST_F(CliTest, BlankTitlesAreTakenAsNone)
{
    // The second text mixes an ideographic space, a plain space and a no-break space given by
    // number, so the title has to be judged after references are decoded and by more than ASCII
    // white space.
    for (const char* blank : {"&nbsp;", "\xe3\x80\x80 &#160;"}) {
        SCOPED_TRACE(blank);
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        const CliResult result = ImportItems(Folder(blank, Link("http://blank.example/page", blank)));
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Err, "Named the untitled link http://blank.example/page (in Untitled) after its address.\n"
                              "Added 1 link to 1 category (1 of them new).\n");
        EXPECT_EQ(RunCli({"list"}).Out, "Untitled\n  blank.example/page - http://blank.example/page\n");
    }
}

TEST_F(CliTest, NestingNoBrowserWritesIsRefusedWithoutHarm)
{
    std::string deep = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    // Opens 2,000 folders and closes none, twice the depth that is accepted. The depth must be
    // what the message names, and nothing may be written.
    for (int i = 0; i < 2000; ++i) deep += "<DL><p><DT><H3>F</H3>";
    WriteBytes("deep.html", deep);
    const CliResult result = RunCli({"import-bookmarks", "deep.html"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(LinesWith(result.Err, "deep.html nests its folders more than 1000 deep"), 1) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(CategoryFile));
}

TEST_F(CliTest, AFolderDescriptionDoesNotHideItsLinks)
{
    // Between each heading and its list: a description in <DD> (which holds
    // the list as browsers read it), comments and empty paragraphs.
    const CliResult result = RunCli({"import-bookmarks", DataPath("described-folders.html")});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // Nothing but the total is expected: a description taken for a link, or a heading cut off from
    // its list, would add a message here about a skipped link or an empty folder.
    EXPECT_EQ(result.Err, "Added 3 links to 3 categories (3 of them new).\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(RunCli({"list"}).Out, "Papers\n  arXiv CS - https://arxiv.org/list/cs/new\n"
                                    "Reading\n  Project Gutenberg - http://www.gutenberg.org/\n"
                                    "Tools\n  GCC - http://gcc.gnu.org/\n");
}

std::string Lowered(std::string text)
{
    // The cast matters for UTF-8 text: where char is signed, bytes above 127 are negative, and
    // std::tolower is undefined for such values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The address a browser export holds, as it comes back out of the catalogue:
// an http address with its scheme in lower case, every other one as it is,
// but for the characters a browser would not send as they stand: these come
// back percent-encoded, as the address the link opens, and a host in
// another script in IDNA form.
std::string AsExported(const std::string& href)
{
    static const std::map<std::string, std::string> encoded = {
        {"https://www.caf\xC3\xA9.example/", "https://www.xn--caf-dma.example/"},
        {"https://quote.example/?q=\"x\"&y=<1>", "https://quote.example/?q=%22x%22&y=%3C1%3E"},
    };
    // The listed exceptions come first, because the general rule below would return them
    // unchanged.
    if (const auto it = encoded.find(href); it != encoded.end()) return it->second;
    if (href.size() >= 7 && Lowered(href.substr(0, 7)) == "http://") return "http://" + href.substr(7);
    return href;
}

TEST_F(CliTest, ImportThenExportKeepsEveryWebAddress)
{
    for (const char* name : {"firefox.html", "chrome.html", "described-folders.html", "mixed-schemes.html"}) {
        SCOPED_TRACE(name);
        // Each fixture gets a fresh folder; otherwise links of the one before would be exported
        // too and spoil the count.
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        const CliResult imported = RunCli({"--dir", "data", "import-bookmarks", DataPath(name)});
        // The fixtures differ in whether they hold links that are skipped, so the expected status
        // is worked out from the messages: 1 if the closing line about links left out is there,
        // else 0.
        ASSERT_EQ(imported.Status, LinesWith(imported.Err, " left out (") > 0 ? 1 : 0) << imported.Err;
        ASSERT_EQ(RunCli({"--dir", "data", "export-bookmarks", "out.html"}).Status, 0);

        const bookmarks::BookmarkFile original = bookmarks::ReadBookmarkFile(DataPath(name));
        const bookmarks::BookmarkFile exported = bookmarks::ReadBookmarkFile("out.html");
        std::map<std::string, std::string> hrefByTitle;
        int webLinks = 0;
        for (const bookmarks::BookmarkLink& link : original.Links) {
            // Takes the text up to and including "://". Without it, find returns npos, and adding
            // 3 wraps round to 2, so just two characters are taken: "javascript:alert(1)" gives
            // "ja", which matches neither scheme and is passed over.
            const std::string scheme = Lowered(link.Href.substr(0, link.Href.find("://") + 3));
            if (scheme != "http://" && scheme != "https://") continue;
            ++webLinks;
            // Links are matched by title, as the export has its own order. This relies on the web
            // links of a fixture having different titles: of two alike, the map would keep the
            // later address.
            hrefByTitle[link.Title] = link.Href;
        }
        for (const bookmarks::BookmarkLink& link : exported.Links) {
            // Asked before the lookup below, because operator[] on a map would add an empty
            // address for an unknown title and hide that the link was not in the original.
            ASSERT_EQ(hrefByTitle.count(link.Title), 1u) << link.Title;
            EXPECT_EQ(link.Href, AsExported(hrefByTitle[link.Title])) << link.Title;
        }
        // Every web link comes back but those whose name the catalogue cannot hold.
        EXPECT_EQ(int(exported.Links.size()), webLinks - LinesWith(imported.Err, "its name cannot be stored"));
        // Keeps the test from passing on nothing: with no links read on either side, the loop
        // would check none and the counts would agree.
        EXPECT_GE(exported.Links.size(), 3u);
    }
}

// Extreme files that are still clear in meaning are imported, and the others are refused with a
// reason. Depth counts only for folders: 100,000 nested div elements around a link are read, while
// as many nested folders are not.
TEST_F(CliTest, FilesNoBrowserWritesAreReadOrRefusedInOnePass)
{
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    // The 200,000 attributes have different names, a0=1, a1=1 and so on, and stand between two
    // HREFs of one link. The first HREF must win, as HTML keeps the first of two attributes with
    // the same name regardless of letter case.
    std::string attributes;
    for (int i = 0; i < 200000; ++i) attributes += Numbered(" a", i) + "=1";
    // Exactly one of error and list is set in a case, and error decides which checks are run. Its
    // text has to begin directly behind the file name in the message.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: imported, giving list
        const char* list;
    };
    const Case cases[] = {
        {"100,000 elements inside each other around a link",
         BookmarksAround(Folder("Deep", repeated("<div>", 100000) + Link("http://deep.example", "D"))), nullptr,
         "Deep\n  D - http://deep.example\n"},
        {"a link with 200,000 attributes, its address given twice",
         BookmarksAround(Folder("Wide", "<DT><A HREF=\"https://first.example/\"" + attributes +
                                            " href=\"http://second.example/\">W</A>\n")),
         nullptr, "Wide\n  W - https://first.example/\n"},
        {"100,000 folders inside each other", BookmarksAround(repeated("<DT><H3>F</H3>\n<DL><p>\n", 100000)),
         "nests its folders more than 1000 deep, which no browser writes; it was not read.", nullptr},
        {"a file that declares UTF-7",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
         "charset=UTF-7\">\n<DL><p>" +
             Link("http://x.example", "+ADw-b+AD4-") + "</DL>\n",
         "declares the character set \"utf-7\", which is not read", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(CategoryFile);
        std::filesystem::remove(EntryFile);
        WriteBytes("odd.html", c.bytes);
        const CliResult result = RunCli({"import-bookmarks", "odd.html"});
        if (c.error) {
            EXPECT_EQ(result.Status, 2);
            EXPECT_EQ(LinesWith(result.Err, std::string("linkfold-cli: odd.html ") + c.error), 1) << result.Err;
            // Means something because the category file was deleted at the start of this turn: if
            // it exists now, the refused import wrote it.
            EXPECT_FALSE(std::filesystem::exists(CategoryFile));
        } else {
            ASSERT_EQ(result.Status, 0) << result.Err;
            EXPECT_EQ(RunCli({"list"}).Out, c.list);
        }
    }
}

}  // namespace
}  // namespace linkfold
