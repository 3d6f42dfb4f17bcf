// check tuned as the user says: the statuses to accept, the addresses to
// take or leave, the categories, the certificates to trust or not, and the
// results given as they come in.
#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

// The names of the links a check's JSON document holds, and which are fine.
std::map<std::string, bool> FineByName(const std::string& json)
{
    const Json document = Json::parse(json);
    std::map<std::string, bool> fine;
    // Keyed by name, so the order of the links is lost and a name used twice would keep only its
    // last verdict; the catalogues compared this way need distinct names.
    for (const Json& link : document["links"]) fine[link["name"]] = link["fine"];
    return fine;
}

// The same three links are checked under each list of codes, and the whole map is compared, so a
// link missing from the report fails the test just as a wrong verdict does.
TEST_F(CheckCommand, AcceptsTheStatusesItIsTold)
{
    const std::string site = site_.At("site.test");
    WriteCatalogue({{"Forbidden", site + "/head403"}, {"Gone", site + "/missing"}, {"Ok", site + "/ok"}});
    struct Accept {
        const char* Codes;  // nullptr: the default
        std::map<std::string, bool> Fine;
        int Status;
    };
    // A list given with --accept replaces the default instead of adding to it: with "404" alone,
    // Ok's 200 is no longer accepted while Gone becomes fine. One link that is not fine is enough
    // for exit status 1.
    const Accept cases[] = {
        {nullptr, {{"Forbidden", true}, {"Gone", false}, {"Ok", true}}, 1},
        {"200..299,404", {{"Forbidden", true}, {"Gone", true}, {"Ok", true}}, 0},
        {"404", {{"Forbidden", false}, {"Gone", true}, {"Ok", false}}, 1},
    };
    for (const Accept& c : cases) {
        SCOPED_TRACE(c.Codes ? c.Codes : "default");
        std::vector<std::string> args = {"check", "--json"};
        // For nullptr the option is left out altogether, which is how the default gets tested.
        if (c.Codes) args.insert(args.end(), {"--accept", c.Codes});
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(FineByName(result.Out), c.Fine);
    }
    // An accepted answer to HEAD is taken as it is: no GET follows.
    WriteCatalogue({{"Forbidden", site + "/head403"}});
    // The site has already logged the requests of the runs above, so only the growth from here
    // counts.
    const std::size_t before = site_.Requests().size();
    EXPECT_EQ(RunCli({"check", "--accept", "403"}).Status, 0);
    EXPECT_EQ(site_.Requests().size(), before + 1);
}

TEST_F(CheckCommand, TakesTheAddressesAndCategoriesItIsTold)
{
    const std::string site = site_.At("site.test");
    // Two categories are needed here; the first number of an entry ties it to its category, so
    // Daily and Old are in News and Hammer is in Tools.
    WriteBytes(CategoryFile, CategoryBytes(1, "News") + CategoryBytes(2, "Tools"));
    WriteBytes(EntryFile, EntryBytes(1, "Daily", site + "/ok") + EntryBytes(1, "Old", site + "/missing") +
                              EntryBytes(2, "Hammer", site_.At("tools.test") + "/ok"));
    struct Choice {
        std::vector<std::string> Options;
        std::vector<std::string> Checked;
        int LeftOut;
    };
    // In each row, the links checked and those left out add up to three. Several --include
    // patterns or categories widen the choice, while --exclude beats --include: "ok$" takes Daily
    // and Hammer, then "tools" drops Hammer by its host, leaving Daily and two left out.
    const Choice cases[] = {
        {{}, {"Daily", "Hammer", "Old"}, 0},
        {{"--exclude", "missing"}, {"Daily", "Hammer"}, 1},
        {{"--exclude", "missing", "--exclude", "^http://tools"}, {"Daily"}, 2},
        {{"--include", "^http://tools\\.test:"}, {"Hammer"}, 2},
        {{"--include", "ok$", "--exclude", "tools"}, {"Daily"}, 2},
        {{"--include", "tools", "--include", "missing"}, {"Hammer", "Old"}, 1},
        {{"--category", "tools"}, {"Hammer"}, 2},
        {{"--category", "Tools", "--category", "NEWS"}, {"Daily", "Hammer", "Old"}, 0},
        {{"--category", "News", "--exclude", "missing"}, {"Daily"}, 2},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Options));
        std::vector<std::string> args = {"check", "--json"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const std::size_t before = site_.Requests().size();
        const CliResult result = RunCli(args);
        const Json document = Json::parse(result.Out);
        std::vector<std::string> checked;
        for (const Json& link : document["links"]) checked.push_back(link["name"]);
        // The expected lists are written in alphabetical order, so the comparison does not depend
        // on the order of the report.
        std::sort(checked.begin(), checked.end());
        EXPECT_EQ(checked, c.Checked);
        EXPECT_EQ(document["summary"]["left_out"], c.LeftOut);
        // Old is the only link whose address is not fine, so the exit status is 1 exactly when the
        // options let it through.
        EXPECT_EQ(result.Status, std::count(checked.begin(), checked.end(), "Old") > 0 ? 1 : 0);
        // What is left out is not asked for.
        std::size_t requests = site_.Requests().size() - before;
        // The first row makes 3 + 1 = 4 requests, the second 2 + 0 = 2; a request for a link left
        // out would break the equality.
        EXPECT_EQ(requests, checked.size() + std::count(checked.begin(), checked.end(), "Old"));  // HEAD, GET for Old
    }
    const CliResult text = RunCli({"check", "--exclude", "missing"});
    EXPECT_EQ(text.Err, "Checked 2 links (1 left out): 2 fine, 0 not fine.\n");

    // A category that does not exist stops the command with status 2, apart from the 1 of a link
    // that is not fine, and leaves standard output empty.
    const CliResult unknown = RunCli({"check", "--category", "Nope"});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_EQ(unknown.Err, "linkfold-cli: The catalogue has no category \"Nope\"; it has: News, Tools.\n");
}

// The TLS site's certificate is the test's own: not trusted unless
// --cacert names it, and not looked at with --insecure.
TEST_F(CheckCommand, TrustsTheCertificatesItIsToldAndSaysWhyOthersFail)
{
    // Declared before the site that is given its address, so it is destroyed after it.
    TestCertificate expired({"expired.test"}, true);
    Site expiredSite(AnswerOverTls, &expired);
    // Trusting this very certificate rules out the self-signed failure, so that its expiry is what
    // gets reported.
    WriteBytes("expired.pem", expired.Pem());
    WriteBytes("empty.pem", "");
    const std::string expiredAddress = "https://" + expiredSite.At("expired.test") + "/";
    struct Trust {
        const char* Address;
        std::vector<std::string> Options;
        std::string Result;  // "": fine
    };
    // The option names the file relative to the working directory, but the message gives the full
    // path.
    const std::string here = std::filesystem::current_path().string();
    // An empty Address stands for the expired site, whose address is only put together at run
    // time.
    const Trust cases[] = {
        {"https://secure.test/", {}, "TLS failure: the certificate is self-signed"},
        {"https://secure.test/", {"--cacert", "trusted.pem"}, ""},
        {"https://wrong.test/", {"--cacert", "trusted.pem"}, "TLS failure: the certificate is for another name"},
        {"", {"--cacert", "expired.pem"}, "TLS failure: the certificate has expired"},
        {"https://secure.test/",
         {"--cacert", "empty.pem"},
         "TLS failure: the certificates to trust cannot be read from " + here + "/empty.pem"},
        {"https://secure.test/", {"--insecure"}, ""},
        {"https://wrong.test/", {"--insecure"}, ""},
        {"", {"--insecure"}, ""},
    };
    for (const Trust& c : cases) {
        const std::string address = *c.Address ? c.Address : expiredAddress;
        SCOPED_TRACE(address + " " + ::testing::PrintToString(c.Options));
        WriteCatalogue({{"Secure", address}});
        std::vector<std::string> args = {"check", "--json"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const CliResult result = RunCli(args);
        const Json document = Json::parse(result.Out);
        const Json& link = document["links"][0];
        EXPECT_EQ(link["fine"], c.Result.empty()) << link["result"];
        // For a link that is fine, only the flag is checked, not the wording of its result.
        if (!c.Result.empty()) {
            EXPECT_EQ(link["result"], c.Result);
        }
        // Only the first option is looked at, so a new row must put --insecure first; the test for
        // empty has to precede front().
        EXPECT_EQ(document["summary"]["certificates_checked"], c.Options.empty() || c.Options.front() != "--insecure");
    }
    // The catalogue still holds the last row's link, the expired site, which is fine here only
    // because certificates are not checked.
    const CliResult insecure = RunCli({"check", "--insecure"});
    EXPECT_EQ(insecure.Err, "Checked 1 link: 1 fine, 0 not fine; certificates were not checked (--insecure).\n");
}

// The line of a link that is not fine comes as soon as its verdict does,
// while others are still being asked; --json keeps the list order.
TEST_F(CheckCommand, PrintsEachLinkThatIsNotFineAsSoonAsItIsKnown)
{
    const std::string site = site_.At("site.test");
    WriteCatalogue({{"A", site + "/gated404"}, {"B", site + "/missing"}});
    const std::string lineOfB = "Web / B - http://" + site + "/missing: 404 Not Found\n";
    // Closed before the check starts: otherwise A could answer at once and the order of the lines
    // would be left to chance.
    gate_.Close();
    {
        Running check({"check"});
        // Comparing the whole output, not searching in it, also shows that nothing about A has
        // been printed yet.
        EXPECT_TRUE(Eventually([&] { return check.Out() == lineOfB; })) << check.Out();
        EXPECT_EQ(gate_.Inside(), 1);  // A is still being asked
        // Must come before Join, which waits for a check that cannot finish normally while A is
        // held.
        gate_.Open();
        const CliResult result = check.Join();
        EXPECT_EQ(result.Out, lineOfB + "Web / A - http://" + site + "/gated404: 404 Not Found\n");
        EXPECT_EQ(result.Status, 1);
    }
    gate_.Close();
    {
        Running check({"check", "--json"});
        // A is known to be held at the gate before it opens, so its answer is again the delayed
        // one, yet it must still come first in the document.
        EXPECT_TRUE(Eventually([&] { return gate_.Inside() == 1; }));
        gate_.Open();
        const Json document = Json::parse(check.Join().Out);
        ASSERT_EQ(document["links"].size(), 2u);
        EXPECT_EQ(document["links"][0]["name"], "A");
        EXPECT_EQ(document["links"][1]["name"], "B");
    }
}

}  // namespace
}  // namespace linkfold
