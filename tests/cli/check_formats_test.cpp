// check --format: the same results as text, JSON, Markdown for pasting and
// one HTML page to open, each with the links grouped by verdict and every
// name from the catalogue escaped.
#include <map>
#include <set>

#include "bookmarks/characterreferences.h"
#include "bookmarks/markuptokenizer.h"
#include "catalogue/asciicase.h"
#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

// The HTML report as a browser splits it: every element's name, the
// addresses of its links under the heading they stand below, and its text
// with the character references read.
class ReadReport : public bookmarks::MarkupHandler {
public:
    explicit ReadReport(const std::string& html) { bookmarks::TokenizeMarkup(html, *this); }

    std::vector<std::string> Elements;
    std::vector<std::string> Declarations;
    std::map<std::string, std::string> LinkHeadings;  // href -> the h2 above it
    std::string Words;

private:
    void Text(std::string_view text) override
    {
        const std::string read = bookmarks::DecodeCharacterReferences(text);
        Words += read;
        if (inHeading_) heading_ += read;
    }
    void Declaration(std::string_view text) override { Declarations.emplace_back(text); }
    void Element(const bookmarks::MarkupTag& tag) override
    {
        const std::string name = LowerAscii(tag.Name);
        if (!tag.End) Elements.push_back(name);
        if (name == "h2") {
            inHeading_ = !tag.End;
            if (!tag.End) heading_.clear();
        }
        if (name == "a" && !tag.End) {
            EXPECT_TRUE(tag.HasHref);
            LinkHeadings[bookmarks::DecodeCharacterReferences(tag.Href)] = heading_;
        }
    }
    bool inHeading_ = false;
    std::string heading_;
};

class CheckFormats : public CheckCommand {
protected:
    void SetUp() override
    {
        CheckCommand::SetUp();
        // Names as the catalogue keeps them: Windows-1252 bytes.
        WriteCatalogue({{"Caf\xe9 <b>menu</b>", site_.At("site.test") + "/ok"},
                        {"<script>alert(\"x\")</script>", site_.At("site.test") + "/missing"},
                        {"O'Brien & \"Co\" *x* [y](z)", site_.At("site.test") + "/head403"},
                        {"Members", members_.At("site.test") + "/"}});
        origin_ = "http://" + site_.At("site.test");
    }
    std::string origin_;
    Site members_{[](const httplib::Request&, httplib::Response& response) { response.status = 401; }};
};

TEST_F(CheckFormats, HtmlIsOnePageWithEveryLinkToOpenUnderItsVerdict)
{
    const CliResult result = RunCli({"check", "--format", "html"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    const ReadReport report(result.Out);
    EXPECT_EQ(report.Declarations, (std::vector<std::string>{"DOCTYPE html"}));
    // Only the page's own elements: nothing a name held became markup, and
    // nothing is fetched or run.
    const std::set<std::string> own = {"html", "head",    "meta",  "title", "style", "body", "h1", "h2",
                                       "p",    "section", "table", "tr",    "th",    "td",   "a"};
    for (const std::string& element : report.Elements) EXPECT_TRUE(own.count(element)) << element;
    EXPECT_EQ(result.Out.find("src="), std::string::npos);
    EXPECT_EQ(report.LinkHeadings, (std::map<std::string, std::string>{
                                       {origin_ + "/ok", "Fine (2)"},
                                       {origin_ + "/head403", "Fine (2)"},
                                       {origin_ + "/missing", "Not fine (1)"},
                                       {"http://" + members_.At("site.test") + "/", "Could not check (1)"}}));
    for (const char* name : {"Café <b>menu</b>", "<script>alert(\"x\")</script>", "O'Brien & \"Co\" *x* [y](z)"})
        EXPECT_NE(report.Words.find(name), std::string::npos) << name;
    EXPECT_NE(report.Words.find("Checked 4 links: 2 fine, 1 not fine, 1 could not check."), std::string::npos);
    EXPECT_NE(report.Words.find("could not check: the site asks for a login (401 Unauthorized); a browser may "
                                "still open it"),
              std::string::npos);
    EXPECT_EQ(result.Err, "Checked 4 links: 2 fine, 1 not fine, 1 could not check.\n");
}

TEST_F(CheckFormats, MarkdownEscapesNamesAndGivesAddressesAsLinks)
{
    const CliResult result = RunCli({"check", "--format", "markdown"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Out, "# Link check\n\n"
                          "Checked 4 links: 2 fine, 1 not fine, 1 could not check.\n\n"
                          "## Not fine (1)\n\n"
                          "- Web / \\<script\\>alert\\(\"x\"\\)\\</script\\>: <" +
                              origin_ +
                              "/missing> - "
                              "404 Not Found\n\n"
                              "## Could not check (1)\n\n"
                              "The site refuses automated checks or asks for a login: these links are not known to be "
                              "dead, and a browser may still open them.\n\n"
                              "- Web / Members: <http://" +
                              members_.At("site.test") +
                              "/> - could not check: the site "
                              "asks for a login \\(401 Unauthorized\\); a browser may still open it\n\n"
                              "## Fine (2)\n\n"
                              "- Web / Caf\xc3\xa9 \\<b\\>menu\\</b\\>: <" +
                              origin_ +
                              "/ok> - 200 OK\n"
                              "- Web / O'Brien \\& \"Co\" \\*x\\* \\[y\\]\\(z\\): <" +
                              origin_ +
                              "/head403> - "
                              "200 OK\n");
    EXPECT_EQ(result.Err, "Checked 4 links: 2 fine, 1 not fine, 1 could not check.\n");
}

TEST_F(CheckFormats, JsonIsTheSameAsJsonAlone)
{
    // Each check as the first: no failures in a row to tell, and the times
    // the history gives each link left out, as two checks differ in them.
    const auto firstCheck = [](const std::vector<std::string>& arguments) {
        std::filesystem::remove(HistoryFile);
        return RunCli(arguments);
    };
    const auto withoutTimes = [](Json document) {
        for (Json& link : document["links"]) {
            link.erase("failing_since");
            link.erase("last_fine");
        }
        return document;
    };
    const CliResult json = firstCheck({"check", "--json"});
    const CliResult format = firstCheck({"check", "--format", "json"});
    EXPECT_EQ(json.Status, 1);
    EXPECT_EQ(format.Status, 1);
    EXPECT_EQ(withoutTimes(Json::parse(format.Out)), withoutTimes(Json::parse(json.Out)));
    EXPECT_EQ(Json::parse(format.Out)["links"][0]["name"], "<script>alert(\"x\")</script>");
    EXPECT_EQ(firstCheck({"check", "--format", "text"}).Out, firstCheck({"check"}).Out);
}

TEST_F(CheckFormats, RefusesAFormatItDoesNotKnow)
{
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"check", "--format", "xml"}, "--format needs one of text, json, markdown, html, not \"xml\"."},
        {{"check", "--format"}, "--format needs a value."},
        {{"check", "--json", "--format", "html"}, "--json asks for the format json; give it or --format, not both."},
        {{"list", "--format", "html"}, "--format belongs to the command check only."},
        {{"check", "--strict=yes"}, "--strict takes no value."},
    };
    for (const auto& [args, message] : refused) {
        SCOPED_TRACE(message);
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "linkfold-cli: " + message + "\n");
    }
}

}  // namespace
}  // namespace linkfold
