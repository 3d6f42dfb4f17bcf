// One address for every place that hands a link on: the page's HREF as a
// browser reads it, list --json's url, the export's HREF and what check asks
// for are the same, whatever form the address is stored in; the export names
// a host in another script in IDNA form, as browsers write it.
#include <map>
#include <regex>

#include "catalogue/datafiles.h"
#include "checktest.h"
#include "menupage/menupage.h"

namespace linkfold::test {
namespace {

// An attribute value as a browser reads it: every character reference the
// writers use replaced by its character.
std::string AttributeValue(const std::string& raw)
{
    static const std::regex reference("&(amp|lt|gt|quot|#39);");
    static const std::map<std::string, std::string> characters = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"#39", "'"}};
    std::string value;
    std::size_t done = 0;
    for (auto it = std::sregex_iterator(raw.begin(), raw.end(), reference); it != std::sregex_iterator(); ++it) {
        value.append(raw, done, std::size_t(it->position()) - done);
        value += characters.at((*it)[1]);
        done = std::size_t(it->position() + it->length());
    }
    EXPECT_EQ(raw.find('&', done), std::string::npos) << "another reference in " << raw;
    return value.append(raw, done);
}

// name -> the address of each link of markup, as a browser reads its HREF.
std::map<std::string, std::string> LinkTargets(const std::string& markup)
{
    static const std::regex link("<A HREF=\"([^\"]*)\">([^<]*)</A>");
    std::map<std::string, std::string> targets;
    for (auto it = std::sregex_iterator(markup.begin(), markup.end(), link); it != std::sregex_iterator(); ++it)
        targets[(*it)[2]] = AttributeValue((*it)[1]);
    return targets;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(CheckCommand, ThePageTheListTheExportAndTheCheckOpenOneAddress)
{
    struct Case {
        const char* stored;  // the bytes of entry.dat
        const char* opened;
    };
    const Case cases[] = {
        {"plain.example/a?b=1&c=2", "http://plain.example/a?b=1&c=2"},
        {"https://secure.example/", "https://secure.example/"},
        {"HTTPS://LOUD.example/x", "HTTPS://LOUD.example/x"},
        {"https:/half.example", "http://https:/half.example"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        // References stand for their characters, in the scheme too.
        {"https:&#47;&#47;y.example/", "https://y.example/"},
        {"&#104;TTPS://ref.example/", "hTTPS://ref.example/"},
        {"y&#46;example/&#112;ath?q=&#120;&#x26;r=1", "http://y.example/path?q=x&r=1"},
        {"&#1071;.example/", "http://%D0%AF.example/"},
        // Letters Windows-1252 has and those it lacks alike, as UTF-8.
        {"example.org/?q=\xE4", "http://example.org/?q=%C3%A4"},
        {"example.org/\xE4/?q=&#1071;\x80", "http://example.org/%C3%A4/?q=%D0%AF%E2%82%AC"},
        // What only looks like a reference is kept as it is.
        {"example.org/?a=1&amp;b=2&#38;#65;", "http://example.org/?a=1&amp;b=2&#65;"},
        {"example.org/&#0;&#xD800;", "http://example.org/&#0;&#xD800;"},
        // Spaces, quotes and angle brackets; an apostrophe only in the query.
        {"example.org/a b/it's?q=x y&w=it's#it's", "http://example.org/a%20b/it's?q=x%20y&w=it%27s#it's"},
        {"example.org/\"<b>\"?q=\"<b>\"", "http://example.org/%22%3Cb%3E%22?q=%22%3Cb%3E%22"},
        {"example.org/{`}#a?b'", "http://example.org/%7B%60%7D#a?b'"},
        {"example.org/%D0%AF?q=%27", "http://example.org/%D0%AF?q=%27"},
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const Case& c : cases) links.emplace_back(Numbered("L", int(links.size()) + 1), c.stored);
    WriteCatalogue(links);

    ASSERT_EQ(RunCli({"build"}).Status, 0);
    const std::map<std::string, std::string> page = LinkTargets(ReadBytes(MenuFile));
    ASSERT_EQ(RunCli({"export-bookmarks", "out.html"}).Status, 0);
    const std::map<std::string, std::string> exported = LinkTargets(ReadBytes("out.html"));
    const Json list = Json::parse(ListJson());
    std::map<std::string, std::string> listed;
    for (const Json& link : list["categories"][0]["links"]) listed[link["name"]] = link["url"];
    // No name resolves (none ends in ".test"): every link is reported at once.
    const CliResult check = RunCli({"check", "--json"});
    ASSERT_EQ(check.Status, 1) << check.Err;
    const Json checked = Json::parse(check.Out);

    const std::map<std::string, std::string> inIdnaForm = {{"http://%D0%AF.example/", "http://xn--41a.example/"}};
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string& name = links[i].first;
        SCOPED_TRACE(links[i].second);
        ASSERT_TRUE(page.count(name) && exported.count(name) && listed.count(name));
        // ASCII, so the page's own character set cannot change what is sent.
        EXPECT_TRUE(IsAscii(page.at(name))) << page.at(name);
        EXPECT_EQ(page.at(name), cases[i].opened);
        EXPECT_EQ(listed.at(name), cases[i].opened);
        const auto idna = inIdnaForm.find(cases[i].opened);
        EXPECT_EQ(exported.at(name), idna == inIdnaForm.end() ? cases[i].opened : idna->second);
        EXPECT_EQ(LinkNamed(checked, name)["url"], cases[i].opened);
    }
}

// What check asks the server for is the address it reports, byte for byte:
// nothing is encoded again or left raw on the way.
TEST_F(CheckCommand, AsksForTheAddressItReports)
{
    std::mutex mutex;
    std::vector<std::string> targets;
    RawSite raw([&](int fd, int) {
        const std::string head = ReadRequestHead(fd);
        {
            const std::lock_guard<std::mutex> guard(mutex);
            targets.push_back(head.substr(0, head.find("\r\n")));
        }
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    const std::string host = "127.0.0.1:" + std::to_string(raw.Port());
    WriteCatalogue({{"Search", host + "/\xE4 x/?q=\xE4&#1071; y&w=it's"}});

    const CliResult result = RunCli({"check", "--json"});
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string url = LinkNamed(Json::parse(result.Out), "Search")["url"];
    EXPECT_EQ(url, "http://" + host + "/%C3%A4%20x/?q=%C3%A4%D0%AF%20y&w=it%27s");
    const std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(targets, (std::vector<std::string>{"HEAD " + url.substr(url.find('/', 7)) + " HTTP/1.1"}));
}

}  // namespace
}  // namespace linkfold::test
