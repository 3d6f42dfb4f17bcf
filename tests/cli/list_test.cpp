/*
 * Runs the list command on small data files and compares its text and JSON output with exact
 * expected strings. Most tests write raw category and entry records, call RunCli and check the
 * status, standard output and standard error. ListCommand prepares one shared catalogue for the
 * two tests of the output layout, while the CliTest tests bring their own data. Two of those also
 * run build, so that the page can be held against the listing for addresses and for order. The
 * escaping functions behind terminal output are tested directly as well, without a catalogue.
 */
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/cataloguetext.h"
#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "core/scriptnames.h"
#include "menupage/menupage.h"
#include "terminaltext.h"

namespace linkfold {
namespace {

using namespace test;

class ListCommand : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // The categories are stored out of order, so the expected order cannot come from the file.
        // Byte 0xE9 is é in Windows-1252 and has to come out as the UTF-8 bytes C3 A9. The quotes
        // and the backslash are there for JSON to escape and for the text listing to leave alone.
        WriteBytes(CategoryFile,
                   CategoryBytes(2, "tools") + CategoryBytes(4, "Quiet") + CategoryBytes(1, "Caf\xE9 \"A\\B\""));
        // The first argument is the ID of the link's category: one link goes to 1 and three go to
        // 2. None names category 4, which makes Quiet the empty category. Alpha and alpha differ
        // only in case and must both come before beta, though beta is stored first.
        WriteBytes(EntryFile, EntryBytes(2, "beta", "b.example") + EntryBytes(1, "Tab\there", "t.example/\x80") +
                                  EntryBytes(2, "Alpha", "a1.example") + EntryBytes(2, "alpha", "a2.example"));
    }
};

TEST_F(ListCommand, PrintsCategoriesAndLinksInListOrderAsUtf8)
{
    const CliResult result = RunCli({"list"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    // A name and an address are made printable in different ways. The tab in the name is shown as
    // a backslash and a t, whereas byte 0x80 of the address, the euro sign, becomes its UTF-8
    // bytes percent-encoded, %E2%82%AC.
    EXPECT_EQ(result.Out, "Caf\xC3\xA9 \"A\\B\"\n"
                          "  Tab\\there - http://t.example/%E2%82%AC\n"
                          "Quiet\n"
                          "  (no links)\n"
                          "tools\n"
                          "  Alpha - http://a1.example\n"
                          "  alpha - http://a2.example\n"
                          "  beta - http://b.example\n");
}

TEST_F(ListCommand, JsonHoldsTheSameWithEveryStringEscaped)
{
    const CliResult result = RunCli({"list", "--json"});
    EXPECT_EQ(result.Status, 0);
    // Comparing the whole text fixes the key order, the indentation, the empty array on one line
    // and the final newline. The address keeps the euro sign as a UTF-8 character and only the url
    // is percent-encoded, so the two fields differ for this link.
    EXPECT_EQ(result.Out, "{\n"
                          "  \"categories\": [\n"
                          "    {\n"
                          "      \"name\": \"Caf\xC3\xA9 \\\"A\\\\B\\\"\",\n"
                          "      \"links\": [\n"
                          "        {\n"
                          "          \"name\": \"Tab\\there\",\n"
                          "          \"address\": \"t.example/\xE2\x82\xAC\",\n"
                          "          \"url\": \"http://t.example/%E2%82%AC\"\n"
                          "        }\n"
                          "      ]\n"
                          "    },\n"
                          "    {\n"
                          "      \"name\": \"Quiet\",\n"
                          "      \"links\": []\n"
                          "    },\n"
                          "    {\n"
                          "      \"name\": \"tools\",\n"
                          "      \"links\": [\n"
                          "        {\n"
                          "          \"name\": \"Alpha\",\n"
                          "          \"address\": \"a1.example\",\n"
                          "          \"url\": \"http://a1.example\"\n"
                          "        },\n"
                          "        {\n"
                          "          \"name\": \"alpha\",\n"
                          "          \"address\": \"a2.example\",\n"
                          "          \"url\": \"http://a2.example\"\n"
                          "        },\n"
                          "        {\n"
                          "          \"name\": \"beta\",\n"
                          "          \"address\": \"b.example\",\n"
                          "          \"url\": \"http://b.example\"\n"
                          "        }\n"
                          "      ]\n"
                          "    }\n"
                          "  ]\n"
                          "}\n");
}

// Each address as stored, and as the page opens it: the same address the
// page's link has.
TEST_F(CliTest, JsonGivesEveryAddressAsStoredAndAsThePageOpensIt)
{
    struct Case {
        const char* stored;
        const char* opened;
    };
    const Case cases[] = {
        {"plain.example/a?b=1&c=2", "http://plain.example/a?b=1&c=2"},
        {"https://secure.example/", "https://secure.example/"},
        {"HTTPS://LOUD.example/x", "HTTPS://LOUD.example/x"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"https:/half.example", "http://https:/half.example"},
    };
    AddCategory(1, "All");
    int n = 0;
    // The names are numbered in the order of the cases, so the listing, which sorts by name,
    // returns the links in that same order and they can be matched by index below.
    for (const Case& c : cases) AddEntry(1, Numbered("L", ++n), c.stored);
    SaveCatalogue();
    // The tables in memory are dropped after the save, so the commands have to work from the saved
    // files.
    ResetCatalogue();
    ASSERT_EQ(RunCli({"build"}).Status, 0);
    const std::string page = ReadBytes(MenuFile);

    const nlohmann::json links = nlohmann::json::parse(ListJson())["categories"][0]["links"];
    ASSERT_EQ(links.size(), std::size(cases));
    n = 0;
    for (const Case& c : cases) {
        const nlohmann::json& link = links[std::size_t(n++)];
        EXPECT_EQ(link["address"], c.stored);
        EXPECT_EQ(link["url"], c.opened);
        // The very address the page's link has.
        std::string href = "<A HREF=\"" + std::string(c.opened) + "\">";
        // The page writes & as &amp;, so the expected HREF must too: a?b=1&c=2 becomes
        // a?b=1&amp;c=2. The search resumes one past the & just handled; starting at it again
        // would find the same one forever.
        for (std::size_t at = href.find('&'); at != std::string::npos; at = href.find('&', at + 1))
            href.insert(at + 1, "amp;");
        EXPECT_NE(page.find(href), std::string::npos) << href;
    }
}

TEST_F(CliTest, ControlCharactersFromTheDataFilesAreEscapedInEveryOutput)
{
    // ESC [31m would switch a terminal to red, and the ESC ]0; sequence ended by 0x07 in the
    // entries below would change its window title. Printed raw, a name from the data file could
    // thus control the terminal.
    WriteBytes(CategoryFile, CategoryBytes(1, "Red\x1b[31m"));
    WriteBytes(EntryFile, EntryBytes(1, "Two\nlines\r", "del\x7f.example/\ttab") +
                              EntryBytes(1, "Odd\x81\x1b]0;title\x07", "o.example"));

    const CliResult text = RunCli({"list"});
    EXPECT_EQ(text.Status, 0);
    // 0x81, a byte without a Windows-1252 character, stands for the control
    // character U+0081.
    EXPECT_EQ(text.Out, "Red\\x1b[31m\n"
                        "  Odd\\u0081\\x1b]0;title\\x07 - http://o.example\n"
                        "  Two\\nlines\\r - http://del%7F.example/%09tab\n");
    EXPECT_EQ(text.Err, "");

    const CliResult json = RunCli({"list", "--json"});
    EXPECT_EQ(json.Status, 0);
    EXPECT_NE(json.Out.find("\"name\": \"Red\\u001b[31m\""), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"name\": \"Two\\nlines\\r\""), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"address\": \"del\\u007f.example/\\ttab\""), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("\"name\": \"Odd\\u0081\\u001b]0;title\\u0007\""), std::string::npos) << json.Out;
    EXPECT_EQ(json.Err, "");

    // The newline is the one control byte allowed, since it ends the lines of both outputs. The
    // cast matters where char is signed: the bytes of a UTF-8 character from 0x80 up would be
    // negative there and count as below 0x20.
    for (const CliResult* result : {&text, &json})
        for (const char c : result->Out + result->Err)
            EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f')
                << "raw control byte " << static_cast<int>(static_cast<unsigned char>(c));
}

TEST(Printable, EscapesEveryControlCharacterAndNothingElse)
{
    struct Case {
        const char* utf8;
        const char* shown;
    };
    const Case cases[] = {
        {"plain text, \"quotes\" and \\ stay", "plain text, \"quotes\" and \\ stay"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"\x01\x1b[2J\x1f\x7f", "\\x01\\x1b[2J\\x1f\\x7f"},
        {"C1: \xC2\x80 \xC2\x85 \xC2\x9B \xC2\x9F", "C1: \\u0080 \\u0085 \\u009b \\u009f"},
        {"Latin-1: \xC2\xA0\xC2\xA9 \xC3\xA9 \xE2\x82\xAC", "Latin-1: \xC2\xA0\xC2\xA9 \xC3\xA9 \xE2\x82\xAC"},
        // The bidirectional controls: overrides and embeddings (U+202A..U+202E),
        // isolates (U+2066..U+2069) and marks (U+200E, U+200F, U+061C).
        {"evil\xE2\x80\xAEtxt.exe \xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
         "evil\\u202etxt.exe \\u202a\\u202b\\u202c\\u202d"},
        {"\xE2\x81\xA6"
         "a\xE2\x81\xA7"
         "b\xE2\x81\xA8"
         "c\xE2\x81\xA9",
         "\\u2066a\\u2067b\\u2068c\\u2069"},
        {"\xE2\x80\x8E|\xE2\x80\x8F|\xD8\x9C", "\\u200e|\\u200f|\\u061c"},
        // Their neighbours, Arabic and Hebrew letters and cut-off bytes stay.
        {"\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA \xD8\x9B\xD8\xB9 \xD7\x90 \xE2\x80",
         "\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA \xD8\x9B\xD8\xB9 \xD7\x90 \xE2\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::Printable(c.utf8), c.shown) << c.utf8;
}

TEST(TerminalSafeJson, EscapesDelC1AndBidirectionalControlsThatJsonLetsStand)
{
    struct Case {
        const char* json;
        const char* safe;
    };
    const Case cases[] = {
        {"{\"a\": \"plain \\u001b \xC3\xA9 \xC2\xA0\"}", "{\"a\": \"plain \\u001b \xC3\xA9 \xC2\xA0\"}"},
        {"[\"\x7F\", \"x\xC2\x85y\xC2\x9B\", \"\xC2\x80\xC2\x9F\xC2\xBF\"]",
         "[\"\\u007f\", \"x\\u0085y\\u009b\", \"\\u0080\\u009f\xC2\xBF\"]"},
        {"[\"a\xE2\x80\xAE"
         "b\xE2\x81\xA6"
         "c\xE2\x80\x8F\xD8\x9C\", \"\xE2\x80\x94\xD8\xB9\"]",
         "[\"a\\u202eb\\u2066c\\u200f\\u061c\", \"\xE2\x80\x94\xD8\xB9\"]"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::TerminalSafeJson(c.json), c.safe) << c.json;
}

// list, its JSON and the page's categories, from a file in reverse order:
// names in every script in the order of their characters.
TEST_F(CliTest, NamesInEveryScriptListAndBuildInTheOrderOfTheirCharacters)
{
    const int count = static_cast<int>(std::size(NamesInOrder));
    std::string categories;
    std::string entries;
    // Counting down writes both files in exactly the reverse of the expected order, so a listing
    // in file order would fail. Each ID is the name's position counted from 1, hence the id - 1.
    for (int id = count; id >= 1; --id) {
        categories += CategoryBytes(id, Utf8ToCatalogue(NamesInOrder[id - 1]).Text);
        entries += EntryBytes(id, "link", "l.example/" + std::to_string(id));
    }
    WriteBytes(CategoryFile, categories);
    WriteBytes(EntryFile, entries);
    const std::vector<std::string> expected(std::begin(NamesInOrder), std::end(NamesInOrder));

    const CliResult listed = RunCli({"list"});
    ASSERT_EQ(listed.Status, 0) << listed.Err;
    std::vector<std::string> lines;
    std::istringstream text(listed.Out);
    // Link lines are indented by two spaces and category lines are not. With position 0, rfind
    // only tests whether the line starts with the spaces, so what remains are the category names.
    for (std::string line; std::getline(text, line);)
        if (line.rfind("  ", 0) != 0) lines.push_back(line);
    EXPECT_EQ(lines, expected);

    std::vector<std::string> inJson;
    const nlohmann::json json = nlohmann::json::parse(ListJson());
    for (const auto& category : json["categories"]) inJson.push_back(category["name"].get<std::string>());
    EXPECT_EQ(inJson, expected);

    ASSERT_EQ(RunCli({"build"}).Status, 0);
    const std::string page = ReadBytes(MenuFile);
    std::size_t previous = 0;
    for (const char* name : NamesInOrder) {
        // The page is searched for the name in its catalogue form, not in UTF-8. The > and <
        // around it keep a name from being found inside a longer one.
        std::string cell = ">";
        cell += Utf8ToCatalogue(name).Text;
        cell += '<';
        const std::size_t at = page.find(cell);
        // This has to end the test: npos is the largest value, so it would pass the comparison
        // below and then make every later name fail.
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
}

// The test itself adds no category or link. The text listing says so in a sentence, while the JSON
// keeps its usual shape with an empty array, so a reader of it needs no special case.
TEST_F(CliTest, AnEmptyCatalogueListsAsSuch)
{
    EXPECT_EQ(RunCli({"list"}).Out, "No categories.\n");
    EXPECT_EQ(ListJson(), "{\n  \"categories\": []\n}\n");
}

}  // namespace
}  // namespace linkfold
