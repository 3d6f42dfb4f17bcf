// check --upgrade: an http link is rewritten to https only when it moved
// there for good, to the same host, default port, path and query, and the
// https address itself answered a GET with success and a certificate that
// was checked.
// The network part runs without the folder's lock; the lock is taken for
// the save alone, on the catalogue read anew.
#include "catalogue/folderlock.h"
#include "checktest.h"

namespace linkfold {
namespace {

using namespace test;

TEST_F(CheckCommand, UpgradesOnlyLinksThatWorkAtTheSamePlaceOverHttps)
{
    struct Upgrade {
        const char* Name;
        std::string Stored;
        const char* UpgradedTo;  // nullptr: left as it was
    };
    const Upgrade cases[] = {
        {"Moved", "site.test/moved", "https://site.test/moved"},
        {"Moved308", "site.test/moved308", "https://site.test/moved308"},
        {"Brief", "site.test/brief", nullptr},              // temporary
        {"Elsewhere", "site.test/elsewhere", nullptr},      // permanent, but to http
        {"Gone", "site.test/tls404", nullptr},              // the https address answers 404
        {"OnlyHead", "site.test/onlyhead", nullptr},        // ... 404 to GET, success to HEAD alone
        {"Away", "site.test/away", nullptr},                // ... redirects on, to a login page
        {"Closed", "closed.test/moved", nullptr},           // nothing listens on its https port
        {"Credentials", "site.test/credentials", nullptr},  // credentials added
        {"OtherHost", "site.test/otherhost", nullptr},
        {"OtherPort", "site.test/otherport", nullptr},            // to https on another port
        {"FromPort", site_.At("site.test") + "/moved", nullptr},  // from http on another port
        {"Ok", "site.test/ok", nullptr},
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const Upgrade& c : cases) links.emplace_back(c.Name, c.Stored);
    WriteCatalogue(links);

    const CliResult result = RunCli({"check", "--upgrade", "--cacert", "trusted.pem", "--json"});
    EXPECT_EQ(result.Status, 1) << result.Err;
    const Json document = Json::parse(result.Out);
    const std::map<std::string, std::string> stored = StoredAddresses();
    for (const Upgrade& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LinkNamed(document, c.Name)["upgraded_to"], c.UpgradedTo ? Json(c.UpgradedTo) : Json());
        EXPECT_EQ(stored.at(c.Name), c.UpgradedTo ? c.UpgradedTo : c.Stored);
    }
    EXPECT_EQ(document["summary"]["upgraded"], 2);
    // Those that work at their new address but may not be rewritten are suggestions.
    EXPECT_EQ(LinkNamed(document, "FromPort")["fine"], true);
    EXPECT_EQ(LinkNamed(document, "Gone")["fine"], false);
    EXPECT_EQ(LinkNamed(document, "Closed")["failure"], "connection-refused");
    // Those whose https address works only in part are reported as any
    // moved link: by the answer to HEAD, and where it led.
    EXPECT_EQ(LinkNamed(document, "OnlyHead")["result"], "moved permanently to https://site.test/onlyhead: 200 OK");
    EXPECT_EQ(LinkNamed(document, "Away")["result"], "moved temporarily to https://secure.test/login: 200 OK");
    // The https address was asked with GET where its HEAD said success.
    const std::vector<std::string> asked = tlsSite_.Requests();
    for (const std::string path : {"/moved", "/moved308", "/onlyhead"}) {
        const auto get = [&](const std::string& request) { return request.rfind("GET " + path + " ", 0) == 0; };
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(), get), 1) << path;
    }
}

TEST_F(CheckCommand, UpgradesNothingWhoseCertificateWasNotChecked)
{
    WriteCatalogue({{"Moved", "site.test/moved"}});
    const std::string before = ReadBytes(EntryFile);
    const CliResult untrusted = RunCli({"check", "--upgrade"});
    EXPECT_EQ(untrusted.Status, 1);
    EXPECT_EQ(untrusted.Out, "Web / Moved - http://site.test/moved: moved permanently to https://site.test/moved: "
                             "TLS failure: the certificate is self-signed\n");
    const CliResult insecure = RunCli({"check", "--upgrade", "--insecure"});
    EXPECT_EQ(insecure.Status, 0);
    EXPECT_EQ(insecure.Out, "Moved permanently, fine at the new address (update these links):\n"
                            "  Web / Moved - http://site.test/moved -> https://site.test/moved\n");
    EXPECT_EQ(ReadBytes(EntryFile), before);

    const CliResult trusted = RunCli({"check", "--upgrade", "--cacert", "trusted.pem"});
    EXPECT_EQ(trusted.Status, 0);
    EXPECT_EQ(trusted.Out, "Upgraded Web / Moved to https://site.test/moved\n");
    EXPECT_EQ(trusted.Err, "Checked 1 link: 1 fine, 0 not fine, 1 upgraded to https.\n");
}

TEST_F(CheckCommand, UpgradeRefusesWhileTheFolderIsLockedAndAsksNothing)
{
    WriteCatalogue({{"Moved", "site.test/moved"}});
    const std::string before = ReadBytes(EntryFile);
    const DataFolderLock lock = DataFolderLock::Acquire();

    const CliResult refused = RunCli({"check", "--upgrade"});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_NE(refused.Err.find("is open in another Linkfold window"), std::string::npos) << refused.Err;
    EXPECT_TRUE(site_.Requests().empty());
    EXPECT_EQ(ReadBytes(EntryFile), before);

    // Checking without writing needs no lock.
    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(LinesWith(checked.Out, "Web / Moved - "), 1) << checked.Out;
}

// A window opened while the links are asked gets the folder. What happens to
// the upgrades depends on what it does: closed again, the catalogue it
// saved is upgraded where the link is still the one checked; still open,
// nothing is written, and every result is printed before the error.
TEST_F(CheckCommand, HoldsTheLockOnlyForTheSave)
{
    const std::string entries =
        EntryBytes(1, "Moved", "site.test/gatedmove") + EntryBytes(1, "Other", "site.test/moved");
    struct Meanwhile {
        const char* What;
        bool KeepOpen;     // the window is still open when the check saves
        bool ChangeOther;  // the window changed the link "Other" and saved
        int Status;
        std::string Moved, Other;  // stored afterwards
    };
    const Meanwhile cases[] = {
        {"closed again", false, false, 0, "https://site.test/gatedmove", "https://site.test/moved"},
        {"changed a link", false, true, 0, "https://site.test/gatedmove", "site.test/changed"},
        {"still open", true, false, 2, "site.test/gatedmove", "site.test/moved"},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(CategoryFile, CategoryBytes(1, "Web"));
        WriteBytes(EntryFile, entries);
        gate_.Close();
        Running check({"check", "--upgrade", "--cacert", "trusted.pem"});
        ASSERT_TRUE(Eventually([&] { return gate_.Inside() == 1; }));
        std::optional<DataFolderLock> window = DataFolderLock::TryAcquire();
        EXPECT_TRUE(window.has_value());  // not kept out by the check
        if (c.ChangeOther)
            WriteBytes(EntryFile,
                       EntryBytes(1, "Moved", "site.test/gatedmove") + EntryBytes(1, "Other", "site.test/changed"));
        if (!c.KeepOpen) window.reset();
        gate_.Open();
        const CliResult result = check.Join();
        window.reset();
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        const std::map<std::string, std::string> stored = StoredAddresses();
        EXPECT_EQ(stored.at("Moved"), c.Moved);
        EXPECT_EQ(stored.at("Other"), c.Other);
        if (c.ChangeOther) {
            EXPECT_EQ(result.Err,
                      "Not upgraded Web / Other to https://site.test/moved: the link changed while it was "
                      "checked.\nChecked 2 links: 2 fine (1 moved permanently), 0 not fine, 1 upgraded to https.\n");
        }
        if (c.KeepOpen) {
            EXPECT_EQ(result.Out, "Moved permanently, fine at the new address (update these links):\n"
                                  "  Web / Moved - http://site.test/gatedmove -> https://site.test/gatedmove\n"
                                  "  Web / Other - http://site.test/moved -> https://site.test/moved\n");
            EXPECT_EQ(result.Err.substr(0, result.Err.find('\n') + 1),
                      "Checked 2 links: 2 fine (2 moved permanently), 0 not fine.\n");
            EXPECT_NE(result.Err.find("linkfold-cli: No link was upgraded: "), std::string::npos) << result.Err;
            EXPECT_NE(result.Err.find("is open in another Linkfold window"), std::string::npos) << result.Err;
        }
    }
}

TEST_F(CheckCommand, ASaveThatFailsStillPrintsEveryResultBeforeItsError)
{
    WriteCatalogue({{"Gone", "site.test/missing"}, {"Moved", "site.test/moved"}});
    const std::string before = ReadBytes(EntryFile);
    SetFileFaultHook(
        [](FileOp op, const std::string& name) { return op == FileOp::Write && name == EntryFile ? ENOSPC : 0; });
    const CliResult result = RunCli({"check", "--upgrade", "--cacert", "trusted.pem"});
    SetFileFaultHook({});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "Web / Gone - http://site.test/missing: 404 Not Found\n"
                          "Moved permanently, fine at the new address (update these links):\n"
                          "  Web / Moved - http://site.test/moved -> https://site.test/moved\n");
    EXPECT_EQ(result.Err, "Checked 2 links: 1 fine (1 moved permanently), 1 not fine.\n"
                          "linkfold-cli: No link was upgraded: Cannot write entry.dat: No space left on device" +
                              DataFolderNote() + "\n");
    EXPECT_EQ(ReadBytes(EntryFile), before);
}

}  // namespace
}  // namespace linkfold
