// check --suggest-archive: a fake web archive on 127.0.0.1 is asked for each
// link that is not fine, and only then; what it answers, or fails to, is
// said below the link and changes no verdict.
#include "args.h"
#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

// The archive's answers, by how the asked link's address ends.
void AnswerAsArchive(const std::string& asked, httplib::Response& response)
{
    const auto endsWith = [&](const std::string& end) {
        return asked.size() >= end.size() && asked.compare(asked.size() - end.size(), end.size(), end) == 0;
    };
    std::string closest;
    if (endsWith("/missing?a=1&b=2"))
        closest = R"("available": true, "url": "https://archive.test/web/20200102030405/)" + asked +
                  R"(", "timestamp": "20200102030405")";
    else if (endsWith("/gone-wrongtype"))
        closest = R"("available": "yes", "url": "https://archive.test/web/2020/)" + asked + "\"";
    else if (endsWith("/gone-ftp"))
        closest = R"("available": true, "url": "ftp://archive.test/)" + asked + "\"";
    if (endsWith("/gone-garbage")) {
        response.set_content("<html><body>Temporarily unavailable", "text/html");
    } else if (endsWith("/gone-huge")) {
        response.set_content(R"({"archived_snapshots": {}, "padding": ")" + std::string(std::size_t{200} * 1024, 'x') +
                                 "\"}",
                             "application/json");
    } else if (endsWith("/gone-broken")) {
        response.status = 500;
    } else {
        response.set_content(closest.empty() ? R"({"archived_snapshots": {}})"
                                             : R"({"archived_snapshots": {"closest": {)" + closest + "}}}",
                             "application/json");
    }
}

class CheckArchive : public CheckCommand {
protected:
    CheckArchive()
        : archive_([this](const httplib::Request& request, httplib::Response& response) {
              {
                  const std::lock_guard<std::mutex> guard(mutex_);
                  asked_.push_back(request.get_param_value("url"));
              }
              AnswerAsArchive(request.get_param_value("url"), response);
          })
    {
    }

    std::string ArchiveUrl() const { return "http://127.0.0.1:" + std::to_string(archive_.Port()) + "/available"; }

    // The link addresses the archive was asked about, sorted.
    std::vector<std::string> Asked()
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        std::vector<std::string> asked = asked_;
        std::sort(asked.begin(), asked.end());
        return asked;
    }

    std::mutex mutex_;
    std::vector<std::string> asked_;
    Site archive_;
};

TEST_F(CheckArchive, SaysWhatTheArchiveHasForEachLinkNotFineAndAsksForNoOther)
{
    WriteCatalogue({{"Fine", "site.test/ok"},
                    {"Gone", "site.test/missing?a=1&b=2"},
                    {"Broken", "site.test/gone-broken"},
                    {"Ftp", "site.test/gone-ftp"},
                    {"Garbage", "site.test/gone-garbage"},
                    {"Huge", "site.test/gone-huge"},
                    {"None", "site.test/gone-none"},
                    {"WrongType", "site.test/gone-wrongtype"}});
    const CliResult text = RunCli({"check", "--suggest-archive", "--archive-url", ArchiveUrl()});
    // A link not fine is not fine, whatever the archive says.
    EXPECT_EQ(text.Status, 1) << text.Err;
    EXPECT_EQ(text.Err, "Checked 8 links: 1 fine, 7 not fine.\n");
    const struct {
        const char* name;
        std::string below;  // the line below the link's
    } expected[] = {
        {"Gone", "  archived copy: https://archive.test/web/20200102030405/http://site.test/missing?a=1&b=2 "
                 "(2020-01-02)"},
        {"Broken", "  no archived copy found (the archive answered 500 Internal Server Error)"},
        {"Ftp", "  no archived copy found (the archive named no usable address)"},
        {"Garbage", "  no archived copy found (the archive's answer was not understood)"},
        {"Huge", "  no archived copy found (the archive could not be used: an answer larger than 65536 bytes)"},
        {"None", "  no archived copy found"},
        {"WrongType", "  no archived copy found"},
    };
    for (const auto& link : expected) {
        const std::string start = std::string("Web / ") + link.name + " - http://site.test/";
        const std::size_t at = text.Out.find(start);
        ASSERT_NE(at, std::string::npos) << link.name << "\n" << text.Out;
        const std::size_t end = text.Out.find('\n', at);
        EXPECT_EQ(text.Out.substr(end + 1, text.Out.find('\n', end + 1) - end - 1), link.below) << link.name;
    }
    EXPECT_EQ(text.Out.find("Web / Fine"), std::string::npos) << text.Out;
    // Each address reached the archive whole: the fine link's never did.
    const std::vector<std::string> notFine = {"http://site.test/gone-broken",    "http://site.test/gone-ftp",
                                              "http://site.test/gone-garbage",   "http://site.test/gone-huge",
                                              "http://site.test/gone-none",      "http://site.test/gone-wrongtype",
                                              "http://site.test/missing?a=1&b=2"};
    EXPECT_EQ(Asked(), notFine);

    const CliResult json = RunCli({"check", "--json", "--suggest-archive", "--archive-url", ArchiveUrl()});
    EXPECT_EQ(json.Status, 1);
    const Json document = Json::parse(json.Out);
    const Json gone = LinkNamed(document, "Gone");
    EXPECT_EQ(gone["archived_url"], "https://archive.test/web/20200102030405/http://site.test/missing?a=1&b=2");
    EXPECT_EQ(gone["archived_at"], "2020-01-02");
    EXPECT_TRUE(gone["archive_note"].is_null());
    const Json fine = LinkNamed(document, "Fine");
    EXPECT_TRUE(fine["archived_url"].is_null() && fine["archived_at"].is_null());
    EXPECT_EQ(LinkNamed(document, "Garbage")["archive_note"], "the archive's answer was not understood");
    EXPECT_TRUE(LinkNamed(document, "None")["archived_url"].is_null());
}

// A login page or a refusal is often an address inside a company's network:
// the archive learns nothing of links that could not be checked.
TEST_F(CheckArchive, AsksNothingAboutLinksThatCouldNotBeChecked)
{
    Site refusing([](const httplib::Request& request, httplib::Response& response) {
        response.status = request.path == "/login" ? 401 : 403;
        if (response.status == 401) response.set_header("WWW-Authenticate", "Basic realm=\"staff\"");
    });
    const std::string at = refusing.At("site.test");
    WriteCatalogue({{"Login", at + "/login"}, {"Refused", at + "/refused"}, {"Gone", "site.test/missing?a=1&b=2"}});
    const CliResult result = RunCli({"check", "--suggest-archive", "--archive-url", ArchiveUrl()});
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Err, "Checked 3 links: 0 fine, 1 not fine, 2 could not check.\n");
    EXPECT_EQ(Asked(), std::vector<std::string>{"http://site.test/missing?a=1&b=2"});
    EXPECT_EQ(LinesWith(result.Out, "archived copy"), 1) << result.Out;
}

TEST_F(CheckArchive, NoArchiveIsAskedUnlessSuggestionsAreAskedFor)
{
    WriteCatalogue({{"Fine", "site.test/ok"}, {"Gone", "site.test/missing?a=1&b=2"}});
    const CliResult text = RunCli({"check"});
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(text.Out.find("archived"), std::string::npos) << text.Out;
    const CliResult json = RunCli({"check", "--json"});
    EXPECT_EQ(json.Status, 1);
    EXPECT_FALSE(LinkNamed(Json::parse(json.Out), "Gone").contains("archived_url"));
    // An archive named without asking for suggestions is a mistake worth stopping for.
    const CliResult named = RunCli({"check", "--archive-url", ArchiveUrl()});
    EXPECT_EQ(named.Status, 2);
    EXPECT_NE(named.Err.find("--archive-url names the archive that --suggest-archive asks"), std::string::npos)
        << named.Err;
    EXPECT_TRUE(Asked().empty());
}

TEST_F(CheckArchive, AnArchiveThatIsDownChangesNoVerdict)
{
    WriteCatalogue({{"Fine", "site.test/ok"}, {"Gone", "site.test/missing?a=1&b=2"}});
    const std::string down = "http://127.0.0.1:" + std::to_string(refusingPort_) + "/available";
    const CliResult result = RunCli({"check", "--suggest-archive", "--archive-url", down});
    EXPECT_EQ(result.Status, 1) << result.Err;
    EXPECT_EQ(result.Err, "Checked 2 links: 1 fine, 1 not fine.\n");
    EXPECT_EQ(LinesWith(result.Out, "Web / Gone - http://site.test/missing?a=1&b=2: 404 Not Found"), 1) << result.Out;
    EXPECT_EQ(
        LinesWith(result.Out, "  no archived copy found (the archive did not answer: the connection was refused)"), 1)
        << result.Out;
}

TEST_F(CheckArchive, RefusesAnArchiveAddressThatIsNoWebAddress)
{
    for (const char* value : {"ftp://archive.test/", "archive.test/available", "http://archive.test/a b",
                              "https://archive.test/#top", "http://archive.test/\x1b"}) {
        const CliResult result = RunCli({"check", "--suggest-archive", "--archive-url", value});
        EXPECT_EQ(result.Status, 2) << value;
        EXPECT_NE(result.Err.find("--archive-url needs an http:// or https:// address"), std::string::npos)
            << result.Err;
    }
    EXPECT_EQ(cli::ParseArguments({"check", "--suggest-archive"}).archiveUrl, "");
    EXPECT_TRUE(cli::ParseArguments({"check", "--suggest-archive"}).suggestArchive);
    EXPECT_FALSE(cli::ParseArguments({"check"}).suggestArchive);
}

}  // namespace
}  // namespace linkfold
