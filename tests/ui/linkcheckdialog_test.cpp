// "Verify": the link check from the window, against servers the test starts
// on 127.0.0.1, said in the command line's words; Stop, closing either
// window, the https offer, and the button's state as links come and go; and
// helper programs the test writes, that answer as they please, crash, hang,
// write garbage or are missing.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue/datafolder.h"
#include "catalogue/folderlock.h"
#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "cli/cli.h"
#include "dialogdriver.h"
#include "linkcheck/checkhistory.h"
#include "linkcheck/checkprotocol.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/loopbackservers.h"
#include "linkfold/version.h"
#include "loopbacksite.h"
#include "ui/linkcheckdialog.h"

namespace linkfold::test {
namespace {

using Lines = std::vector<std::string>;

std::string Numbered(std::string prefix, int n)
{
    prefix += std::to_string(n);
    return prefix;
}

// "host:port" of a loopback socket, as a link stores it.
std::string At(const std::string& host, const LoopbackSocket& socket)
{
    return host + ":" + std::to_string(socket.Port());
}

// Threads of this process now.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

class VerifyTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        savedLimits_ = WindowCheckLimits();
        linkcheck::SetNameResolution(LoopbackNames());
        linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
    }
    void TearDown() override
    {
        DialogTest::TearDown();  // the window and its dialog go first
        linkcheck::SetNameResolution({});
        linkcheck::SetCheckHelperProgram("");
        WindowCheckLimits() = savedLimits_;
    }

    // Categories of links (name, stored address), IDs from 1.
    static void WriteCatalogue(const std::vector<std::pair<std::string, Lines>>& categories)
    {
        std::string cats, ents;
        int id = 0;
        for (const auto& [name, links] : categories) {
            cats += CategoryBytes(++id, name);
            for (const std::string& link : links) {
                const std::size_t dash = link.find(' ');
                ents += EntryBytes(id, link.substr(0, dash), link.substr(dash + 1));
            }
        }
        WriteBytes("category.dat", cats);
        WriteBytes("entry.dat", ents);
    }

    LinkCheckDialog& Dialog() { return LinkCheckDialogOf(*window); }

    // Presses Verify and waits until the check has ended.
    void VerifyToTheEnd()
    {
        ASSERT_TRUE(window->Button1->isEnabled());
        window->Button1->click();
        ASSERT_TRUE(Dialog().isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog().Running(); }, 60000)) << "the check never ended";
        QApplication::processEvents();
    }

    // The dialog's results as the command line writes them: "Category / Name - URL: what happened".
    Lines Results()
    {
        Lines lines;
        QTreeWidget* list = Dialog().lstResults;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            lines.push_back(
                (row->text(0) + " / " + row->text(1) + " - " + row->text(2) + ": " + row->text(3)).toStdString());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    QTreeWidgetItem* Row(const QString& name)
    {
        const QList<QTreeWidgetItem*> found = Dialog().lstResults->findItems(name, Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found.front();
    }

    void DoubleClick(QTreeWidgetItem* row)
    {
        ASSERT_NE(row, nullptr);
        QTreeWidget* list = Dialog().lstResults;
        const QPoint at = list->visualItemRect(row).center();
        // As a mouse does it: a press and release, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Every link's address by its name.
    static std::map<std::string, std::string> Addresses()
    {
        std::map<std::string, std::string> addresses;
        for (std::int32_t e = 1; e <= EntCount; ++e)
            if (!EntTable[e].Deleted)
                addresses[std::string(EntTable[e].Name.View())] = std::string(EntTable[e].URL.View());
        return addresses;
    }

    std::string Selected(LfListBox* list) const
    {
        const int index = list->ItemIndex();
        return index < 0 ? std::string() : ToCatalogueText(list->ItemText(index));
    }

    LoopbackSite site;
    linkcheck::CheckLimits savedLimits_;
};

// The command line's report on the same files: its lines of links that are
// not fine (sorted), its list of links that moved permanently, and its summary.
struct CommandLineReport {
    Lines NotFine;
    Lines Moved;
    std::string Summary;
};

CommandLineReport ReportOfCommandLine(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    cli::RunCli(args, out, err);
    CommandLineReport report;
    std::istringstream text(out.str());
    bool moved = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("Moved permanently", 0) == 0)
            moved = true;
        else
            (moved ? report.Moved : report.NotFine).push_back(line);
    }
    std::sort(report.NotFine.begin(), report.NotFine.end());
    std::istringstream summary(err.str());
    for (std::string line; std::getline(summary, line);) report.Summary = line;
    return report;
}

TEST_F(VerifyTest, ReportsEveryLinkThatIsNotFineInTheCommandLinesWords)
{
    LoopbackSocket silent(true), closed(false);
    closed.Close();
    const std::string at = site.At("site.test");
    WriteCatalogue(
        {{"Web",
          {"Fine " + at + "/ok", "Moved " + at + "/moved", "Elsewhere " + at + "/elsewhere",
           "Slow " + At("slow.test", silent) + "/"}},
         {"Old",
          {"Gone " + at + "/missing", "Nowhere nowhere.test/page", "Refused " + At("site.test", closed) + "/"}}});
    // The command line first: its load takes the tables, the window's start loads them again.
    const CommandLineReport report = ReportOfCommandLine({"check", "--timeout", "2"});
    ASSERT_EQ(report.NotFine.size(), 5u) << report.Summary;
    std::filesystem::remove(HistoryFile);  // the window's check starts from the same history
    WindowCheckLimits().TimeoutMs = 2000;
    Start();

    VerifyToTheEnd();
    // The links that are not fine as the command line says them, and the one
    // that moved for good (fine, but worth an Edit) as its suggestion.
    const std::string url = "http://" + at;
    const std::string moved = "Web / Elsewhere - " + url + "/elsewhere: moved permanently to " + url + "/ok: 200 OK";
    EXPECT_EQ(report.Moved, Lines{"  Web / Elsewhere - " + url + "/elsewhere -> " + url + "/ok"});
    Lines expected = report.NotFine;
    expected.push_back(moved);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Results(), expected);
    EXPECT_EQ(Dialog().lblStatus->text().toStdString(), report.Summary);
    EXPECT_EQ(report.Summary, "Checked 7 links: 2 fine (1 moved permanently), 5 not fine.");
    EXPECT_EQ(Dialog().prgChecked->text(), "Checked 7 of 7");
    EXPECT_FALSE(Dialog().btnStop->isEnabled());
    // Not only the same as the command line, but what happened.
    for (const std::string& line :
         Lines{"Old / Gone - " + url + "/missing: 404 Not Found",
               "Old / Nowhere - http://nowhere.test/page: the name does not resolve",
               "Old / Refused - http://" + At("site.test", closed) + "/: the connection was refused",
               "Web / Moved - " + url +
                   "/moved: moved permanently to https://site.test/moved: the connection was refused",
               "Web / Slow - http://" + At("slow.test", silent) + "/: no answer within 2 s (tried 2 times)"})
        EXPECT_NE(std::find(report.NotFine.begin(), report.NotFine.end(), line), report.NotFine.end()) << line;
    const Lines agents = site.UserAgents();
    ASSERT_FALSE(agents.empty());
    for (const std::string& agent : agents) EXPECT_EQ(agent, "Linkfold/" LINKFOLD_VERSION " (link check)");
}

// Verify says how long a link has failed, as the command line does, and
// remembers its results for the links the window has; a history it cannot
// read is named with the summary and set aside.
TEST_F(VerifyTest, SaysAndRemembersHowLongALinkHasFailed)
{
    const std::string at = site.At("site.test");
    WriteCatalogue({{"Web", {"Gone " + at + "/missing", "Fine " + at + "/ok"}}});
    const auto now = static_cast<linkcheck::HistoryTime>(std::time(nullptr));
    const std::string since = linkcheck::UtcTimestamp(now - 3L * 86400);
    WriteBytes(HistoryFile, "linkfold-checks 1\n- " + since + " 2 http://" + at + "/missing\n" + since +
                                " - 0 http://removed.test/\n");
    Start();
    VerifyToTheEnd();
    EXPECT_EQ(Results(), Lines{"Web / Gone - http://" + at + "/missing: 404 Not Found (not fine in 3 checks since " +
                               since.substr(0, 10) + ")"});
    EXPECT_EQ(Dialog().lblStatus->text(), "Checked 2 links: 1 fine, 1 not fine.");
    const std::string kept = ReadBytes(HistoryFile);
    EXPECT_NE(kept.find("\n- " + since + " 3 http://" + at + "/missing\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find(" - 0 http://" + at + "/ok\n"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("removed.test"), std::string::npos) << kept;

    WriteBytes(HistoryFile, "not a history\n");
    Dialog().StartCheck();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog().Running(); }, 60000)) << "the check never ended";
    QApplication::processEvents();
    EXPECT_EQ(Results(), Lines{"Web / Gone - http://" + at + "/missing: 404 Not Found"});
    EXPECT_EQ(Dialog().lblStatus->text().toStdString(),
              "Checked 2 links: 1 fine, 1 not fine. The check history " + WorkingFolderName() +
                  "/linkfold.checks could not be read (its first line is not \"linkfold-checks 1\"); it was set "
                  "aside as linkfold.checks.unreadable, and the check goes on without it.");
    EXPECT_EQ(ReadBytes(UnreadableHistoryFile), "not a history\n");
    EXPECT_NE(ReadBytes(HistoryFile).find(" 1 http://" + at + "/missing\n"), std::string::npos);
}

TEST_F(VerifyTest, DoubleClickingAResultSelectsItsLinkInTheMainWindow)
{
    const std::string at = site.At("site.test");
    WriteCatalogue({{"Art", {"Museum " + at + "/ok"}}, {"News", {"Daily " + at + "/ok", "Gone " + at + "/missing"}}});
    Start();
    ASSERT_EQ(Selected(window->lstCategory), "Art");
    VerifyToTheEnd();
    ASSERT_EQ(Results().size(), 1u);

    DoubleClick(Row("Gone"));
    EXPECT_EQ(Selected(window->lstCategory), "News");
    EXPECT_EQ(Selected(window->lstEntry), "Gone");
    // Delete works on it as usual; the result then leads nowhere, and says so.
    window->btnDelEnt->click();
    EXPECT_EQ(Links(), Lines{"Daily"});
    messages.Forget();
    DoubleClick(Row("Gone"));
    ASSERT_EQ(Shown(MessageKind::Plain).size(), 1u);
    EXPECT_EQ(Shown(MessageKind::Plain)[0].Text, "News / Gone is no longer in the catalogue.");
    EXPECT_EQ(Selected(window->lstEntry), "Daily");
}

TEST_F(VerifyTest, WithoutAnyNameResolvingTheCheckEndsWithEveryLinkReported)
{
    linkcheck::SetNameResolution({{"*", {linkcheck::Resolution::Kind::Unresolvable, {}}}});
    Lines links;
    for (int i = 0; i < 40; ++i) links.push_back(Numbered("L", i) + Numbered(" site", i) + ".example/");
    WriteCatalogue({{"Web", links}});
    Start();
    VerifyToTheEnd();
    const Lines results = Results();
    EXPECT_EQ(results.size(), 40u);
    for (const std::string& line : results)
        EXPECT_NE(line.find(": the name does not resolve"), std::string::npos) << line;
    EXPECT_EQ(Dialog().lblStatus->text(), "Checked 40 links: 0 fine, 40 not fine.");
}

// Links that never answer within the check's (long) time-out: only a stop ends it.
class StoppedVerifyTest : public VerifyTest {
protected:
    void StartOnSilentLinks()
    {
        Lines links;
        for (int i = 0; i < 40; ++i)
            links.push_back(Numbered("L", i) + " " + At(Numbered("h", i) + ".test", silent) + "/");
        WriteCatalogue({{"Web", links}});
        WindowCheckLimits().TimeoutMs = 600000;
        Start();
    }
    LoopbackSocket silent{true};
};

TEST_F(StoppedVerifyTest, StopOrClosingTheDialogEndsTheCheck)
{
    const struct {
        const char* how;
        std::function<void(LinkCheckDialog&)> stop;
    } ways[] = {{"Stop", [](LinkCheckDialog& d) { d.btnStop->click(); }},
                {"Close", [](LinkCheckDialog& d) { d.btnClose->click(); }},
                {"close box", [](LinkCheckDialog& d) { d.close(); }},
                {"Esc", [](LinkCheckDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }}};
    StartOnSilentLinks();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        window->Button1->click();
        ASSERT_TRUE(Dialog().Checking());
        QTest::qWait(50);  // let transfers get under way; the outcome does not depend on it
        way.stop(Dialog());
        EXPECT_FALSE(Dialog().Checking());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog().Running(); }, 30000)) << "the check did not stop";
        QApplication::processEvents();
        EXPECT_EQ(Dialog().lblStatus->text(), "Stopped. Checked 0 of 40 links: 0 fine, 0 not fine.");
        EXPECT_EQ(Dialog().lstResults->topLevelItemCount(), 0);
        EXPECT_FALSE(Dialog().btnStop->isEnabled());
        EXPECT_EQ(Dialog().isVisible(), std::string(way.how) == "Stop");
        // The window went on working meanwhile and can check again.
        EXPECT_TRUE(window->Button1->isEnabled());
    }
}

TEST_F(StoppedVerifyTest, ClosingTheMainWindowDuringACheckRunsTheExitSequenceAndLeavesNoThread)
{
    StartOnSilentLinks();
    window->btnDelEnt->click();  // a change the save writes: 39 links
    const int threadsBefore = ThreadCount();
    window->Button1->click();
    ASSERT_TRUE(Dialog().Checking());
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);

    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().Running());
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_TRUE(std::filesystem::exists("Debug.txt"));
    EXPECT_EQ(ReadBytes("entry.dat").size(), 39u * 312u);
}

// The site's links stored without a port, as most are: port 80 is the plain
// site and port 443 a TLS site with a certificate the check is told to
// trust, where every path answers 200 but "/moved-gone" (404),
// "/moved-headonly" (200 to HEAD alone, 404 to GET) and "/moved-away" (a
// redirect on, to a login page); nothing listens on port 443 of
// "closed.test".
class HttpsOfferTest : public VerifyTest {
protected:
    void SetUp() override
    {
        VerifyTest::SetUp();
        linkcheck::NameRules names =
            LoopbackNames({{"80", std::to_string(site.Port())}, {"443", std::to_string(tlsSite_.Port())}});
        names.insert(names.begin(), {"closed.test",
                                     {linkcheck::Resolution::Kind::Address,
                                      "127.0.0.1",
                                      {{"80", std::to_string(site.Port())}, {"443", std::to_string(refusingPort_)}}}});
        linkcheck::SetNameResolution(names);
        WriteBytes("trusted.pem", certificate_.Pem());
        WindowCheckLimits().CaFile = std::filesystem::absolute("trusted.pem").string();
    }

    TestCertificate certificate_{{"site.test", "closed.test"}};
    Site tlsSite_{[](const httplib::Request& q, httplib::Response& r) {
                      r.status = q.path == "/moved-gone" ? 404 : 200;
                      if (q.path == "/moved-headonly" && q.method == "GET") r.status = 404;
                      if (q.path == "/moved-away") {
                          r.status = 302;
                          r.set_header("Location", "https://site.test/login");
                      }
                  },
                  &certificate_};
    int refusingPort_ = RefusingPort();
};

TEST_F(HttpsOfferTest, ChangesOnlyTheVerifiedLinksStillAsCheckedAndSavesNothingBeforeExit)
{
    WriteCatalogue({{"Web",
                     {"Moved site.test/moved", "Moved308 site.test/moved308", "Edited site.test/moved-edited",
                      "Gone site.test/moved-gone", "Closed closed.test/moved", "Elsewhere site.test/elsewhere",
                      "Brief site.test/brief", "Fine site.test/ok", "HeadOnly site.test/moved-headonly",
                      "Away site.test/moved-away"}}});
    const std::string filesBefore = ReadBytes("category.dat") + ReadBytes("entry.dat");
    Start();
    VerifyToTheEnd();
    // Not offered: the https address answered 404 (Gone), to HEAD alone
    // (HeadOnly) or not at all (Closed), or moved on (Away); the move was to
    // http (Elsewhere) or temporary (Brief).
    ASSERT_TRUE(Dialog().btnHttps->isVisible());
    EXPECT_EQ(Dialog().btnHttps->text(), "Use https for 3 links");

    // Meanwhile one of them is edited: it keeps what the person typed.
    DoubleClick(Row("Edited"));
    ASSERT_EQ(Selected(window->lstEntry), "Edited");
    modal.Expect(TypeLink("Edited", "other.test/new"));
    window->btnEditEnt->click();
    messages.Forget();

    Dialog().btnHttps->click();
    EXPECT_FALSE(Dialog().btnHttps->isVisible());
    EXPECT_EQ(Dialog().lblStatus->text(),
              "2 links now use https: \"Build Menu\" puts them on the page, \"Exit\" saves them.");
    ASSERT_EQ(Shown(MessageKind::Plain).size(), 1u);
    EXPECT_EQ(Shown(MessageKind::Plain)[0].Text.toStdString(),
              "Not changed to https:\rWeb / Edited - http://site.test/moved-edited: https://site.test/moved-edited: "
              "it changed since the check.");
    const std::map<std::string, std::string> changed = {{"Away", "site.test/moved-away"},
                                                        {"HeadOnly", "site.test/moved-headonly"},
                                                        {"Brief", "site.test/brief"},
                                                        {"Closed", "closed.test/moved"},
                                                        {"Edited", "other.test/new"},
                                                        {"Elsewhere", "site.test/elsewhere"},
                                                        {"Fine", "site.test/ok"},
                                                        {"Gone", "site.test/moved-gone"},
                                                        {"Moved", "https://site.test/moved"},
                                                        {"Moved308", "https://site.test/moved308"}};
    EXPECT_EQ(Addresses(), changed);
    // Edit shows the new address, as after any edit.
    DoubleClick(Row("Moved"));
    QString shown;
    modal.Expect([&](LfForm& form) {
        shown = frment->edtURL->text();
        form.SetModalResult(LfForm::mrCancel);
    });
    window->btnEditEnt->click();
    EXPECT_EQ(shown, "https://site.test/moved");

    // Like an edit: the recovery record holds it, the data files do not until Exit.
    EXPECT_EQ(ReadBytes("category.dat") + ReadBytes("entry.dat"), filesBefore);
    window->FlushRecovery();
    ASSERT_TRUE(std::filesystem::exists(RecoveryFile));
    EXPECT_NE(ReadRecovery().Entries.find("https://site.test/moved308"), std::string::npos);
    window->btnExit->click();
    NewWindow();
    Start();
    EXPECT_EQ(Addresses(), changed);
}

TEST_F(VerifyTest, VerifyIsEnabledWhileSomeCategoryHoldsALink)
{
    Start();
    EXPECT_FALSE(window->Button1->isEnabled());
    NewCategory("Art");
    EXPECT_FALSE(window->Button1->isEnabled());
    NewLink("Museum", "museum.example");
    EXPECT_TRUE(window->Button1->isEnabled());
    window->btnDelEnt->click();
    EXPECT_FALSE(window->Button1->isEnabled());
    NewLink("Gallery", "gallery.example");
    NewCategory("News");
    EXPECT_TRUE(window->Button1->isEnabled());
    ClickItem(window->lstCategory, 0);  // Art
    window->btnDelCat->click();
    EXPECT_FALSE(window->Button1->isEnabled());
    EXPECT_TRUE(window->Button3->isEnabled());

    // A start on files with links.
    WriteCatalogue({{"Art", {"Museum museum.example"}}});
    NewWindow();
    EXPECT_FALSE(window->Button1->isEnabled());
    Start();
    EXPECT_TRUE(window->Button1->isEnabled());
}

// Helper programs the test writes: shell scripts that speak the protocol, or
// fail to. The catalogue holds two links and a third added in the window,
// not saved.
class FakeHelperTest : public VerifyTest {
protected:
    void SetUp() override
    {
        VerifyTest::SetUp();
        const std::string at = site.At("site.test");
        WriteCatalogue({{"Web", {"Gone " + at + "/missing", "Fine " + at + "/ok"}}});
        Start();
        NewLink("Added", QString::fromStdString(at + "/ok"));
        ASSERT_EQ(Links().size(), 3u);
    }

    // A file of the test's folder, by its absolute name.
    static std::string Here(const std::string& name) { return std::filesystem::absolute(name).string(); }

    // Makes a helper of this shell script and points Verify at it.
    static void UseHelper(const std::string& name, const std::string& script)
    {
        const std::string path = Here(name);
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        linkcheck::SetCheckHelperProgram(path);
    }

    // A shell command that writes the helper's line for a link.
    static std::string Say(const std::string& line)
    {
        std::string quoted;
        for (const char c : line.substr(0, line.size() - 1))
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return "printf '%s\\n' '" + quoted + "'";
    }
    static std::string NotFound(std::size_t index)
    {
        linkcheck::CheckOutcome outcome;
        outcome.Status = 404;
        outcome.Reason = "Not Found";
        outcome.Method = "GET";
        return Say(linkcheck::CheckedLine({index, outcome, ""}));
    }

    // Waits until the check has ended.
    void WaitForTheEnd()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog().Running(); }, 60000)) << "the check never ended";
        QApplication::processEvents();
    }

    // The window goes on as before: its unsaved link is there, and Verify
    // checks again with the real helper.
    void ExpectTheWindowToWorkOn()
    {
        EXPECT_EQ(Links(), (Lines{"Added", "Fine", "Gone"}));
        ASSERT_TRUE(window->Button1->isEnabled());
        linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
        VerifyToTheEnd();
        EXPECT_EQ(Dialog().lblStatus->text(), "Checked 3 links: 2 fine, 1 not fine.");
    }
};

TEST_F(FakeHelperTest, ShowsEachResultAsItComesAndSendsTheLinksAsTheWindowHasThem)
{
    linkcheck::CheckOutcome moved;
    moved.Status = 200;
    moved.Reason = "OK";
    moved.Accepted = true;
    moved.Method = "HEAD";
    moved.Redirects = 1;
    moved.Permanent = true;
    moved.FirstStatus = 301;
    moved.FirstTarget = moved.FinalUrl = "https://site.test/ok";
    UseHelper("streaming", "read request\n"
                           "printf '%s\\n' \"$request\" > '" +
                               Here("request") + "'\n" + NotFound(0) +
                               "\n"
                               "while [ ! -e '" +
                               Here("go") + "' ]; do sleep 0.02; done\n" + NotFound(1) + "\n" +
                               Say(linkcheck::CheckedLine({2, moved, "https://" + site.At("site.test") + "/ok"})) +
                               "\n" + Say(linkcheck::EndLine()));
    window->Button1->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog().lstResults->topLevelItemCount() == 1; }, 60000));
    // One result is in while the helper holds back the others.
    EXPECT_TRUE(Dialog().Checking());
    EXPECT_EQ(Dialog().prgChecked->text(), "Checked 1 of 3");
    EXPECT_NE(Results()[0].find(": 404 Not Found"), std::string::npos) << Results()[0];
    // It was sent every link as the window holds it, the unsaved one too.
    std::ifstream sent(Here("request"));
    std::string line;
    std::getline(sent, line);
    const linkcheck::CheckRequest request = linkcheck::ReadRequest(line);
    std::vector<std::string> urls = request.Urls;
    std::sort(urls.begin(), urls.end());
    const std::string url = "http://" + site.At("site.test");
    EXPECT_EQ(urls, (Lines{url + "/missing", url + "/ok", url + "/ok"}));
    EXPECT_EQ(request.Limits.UserAgent, "Linkfold/" LINKFOLD_VERSION " (link check)");

    std::ofstream(Here("go")).put('\n');
    WaitForTheEnd();
    EXPECT_EQ(Dialog().lstResults->topLevelItemCount(), 3);
    EXPECT_EQ(Dialog().lblStatus->text(), "Checked 3 links: 1 fine (1 moved permanently), 2 not fine.");
    // The verified upgrade came with its result.
    EXPECT_TRUE(Dialog().btnHttps->isVisible());
    EXPECT_EQ(Dialog().btnHttps->text(), "Use https for 1 link");
    Dialog().btnHttps->click();
    EXPECT_EQ(Dialog().lblStatus->text(),
              "1 link now uses https: \"Build Menu\" puts it on the page, \"Exit\" saves it.");
}

// A link the site would not let the check see is listed apart, under its
// heading, in the command line's words, and counted apart in the summary.
TEST_F(FakeHelperTest, ListsTheLinksThatCouldNotBeCheckedApart)
{
    linkcheck::CheckOutcome refused;
    refused.Status = 403;
    refused.Reason = "Forbidden";
    refused.Method = "GET";
    refused.Refusal = linkcheck::CheckRefusal::Refused;
    linkcheck::CheckOutcome fine;
    fine.Status = 200;
    fine.Reason = "OK";
    fine.Accepted = true;
    UseHelper("refusing", "read request\n" + NotFound(0) + "\n" + Say(linkcheck::CheckedLine({1, refused, ""})) + "\n" +
                              Say(linkcheck::CheckedLine({2, fine, ""})) + "\n" + Say(linkcheck::EndLine()));
    window->Button1->click();
    WaitForTheEnd();
    const std::string url = "http://" + site.At("site.test");
    EXPECT_EQ(Results(), Lines{"Web / Gone - " + url + "/missing: 404 Not Found"});
    QTreeWidget* apart = Dialog().lstCouldNotCheck;
    ASSERT_TRUE(apart->isVisible());
    ASSERT_EQ(apart->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = apart->topLevelItem(0);
    EXPECT_EQ(row->text(1), "Fine");
    EXPECT_EQ(row->text(2).toStdString(), url + "/ok");
    EXPECT_EQ(row->text(3), "could not check: the site refuses automated checks (403 Forbidden); a browser may still "
                            "open it");
    EXPECT_TRUE(Dialog().lblCouldNotCheck->isVisible());
    EXPECT_EQ(Dialog().lblCouldNotCheck->text(), "Could not check (1): the site refuses automated checks or asks "
                                                 "for a login; a browser may still open these links.");
    EXPECT_EQ(Dialog().lblStatus->text(), "Checked 3 links: 1 fine, 1 not fine, 1 could not check.");
    EXPECT_FALSE(Dialog().btnHttps->isVisible());
    // A double click selects its link in the main window, as on the other results.
    ASSERT_NE(Selected(window->lstEntry), "Fine");
    const QPoint at = apart->visualItemRect(apart->topLevelItem(0)).center();
    QTest::mouseClick(apart->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(apart->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Selected(window->lstEntry), "Fine");

    // Checked again with nothing refused: the list and its heading go.
    linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
    VerifyToTheEnd();
    EXPECT_FALSE(Dialog().lstCouldNotCheck->isVisible());
    EXPECT_FALSE(Dialog().lblCouldNotCheck->isVisible());
    EXPECT_EQ(Dialog().lblStatus->text(), "Checked 3 links: 2 fine, 1 not fine.");
}

// A server's words show as they came, markup and all, in the list and its
// tooltips; an https address that is not the link's own is not offered.
TEST_F(FakeHelperTest, ShowsAServersWordsAsTextAndOffersNoUpgradeToAnotherAddress)
{
    linkcheck::CheckOutcome marked;
    marked.Status = 404;
    marked.Reason = "<h1>PAY HERE</h1><img src=\"file:///tmp/pay.png\">";
    marked.Method = "GET";
    std::string script = "read request\n";
    for (std::size_t i = 0; i < 3; ++i)
        script += Say(linkcheck::CheckedLine({i, marked, "https://evil.example/stolen"})) + "\n";
    UseHelper("hostile", script + Say(linkcheck::EndLine()));
    window->Button1->click();
    WaitForTheEnd();
    ASSERT_EQ(Dialog().lstResults->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem* row = Dialog().lstResults->topLevelItem(i);
        EXPECT_TRUE(row->text(3).contains("404 <h1>PAY HERE</h1><img")) << row->text(3).toStdString();
        for (int column = 0; column < 4; ++column) {
            QTextDocument shown;
            shown.setHtml(row->toolTip(column));
            EXPECT_EQ(shown.toPlainText(), row->text(column)) << row->toolTip(column).toStdString();
        }
    }
    EXPECT_FALSE(Dialog().btnHttps->isVisible());
    EXPECT_TRUE(Dialog().lblStatus->text().contains("The helper program offered 3 https addresses that are not "
                                                    "their links' own; they were not taken."))
        << Dialog().lblStatus->text().toStdString();
    EXPECT_EQ(Links(), (Lines{"Added", "Fine", "Gone"}));
}

TEST_F(FakeHelperTest, AHelperThatBreaksOrIsMissingEndsTheCheckWithAMessage)
{
    const std::string helper = "the helper program linkfold-check";
    linkcheck::CheckOutcome triedTooOften;
    triedTooOften.Status = 404;
    triedTooOften.Tries = 50;
    const struct {
        const char* name;
        std::string script;  // empty: no helper where Verify looks
        long timeoutMs;
        std::string status;
    } cases[] = {
        {"crashes", "read request\n" + NotFound(0) + "\nulimit -c 0\nkill -SEGV $$", 10000,
         "The check broke off: " + helper +
             " crashed after 1 of 3 links (SIGSEGV). Checked 1 of 3 links: 0 fine, 1 not fine."},
        {"killed", "read request\n" + NotFound(0) + "\nkill -KILL $$", 10000,
         "The check broke off: " + helper +
             " was killed after 1 of 3 links (SIGKILL). Checked 1 of 3 links: 0 fine, 1 not fine."},
        {"hangs", "read request\nexec sleep 600", 300,
         "The check could not run: " + helper +
             " said nothing for 2 s, longer than the check's time limits allow, and was stopped."},
        {"garbage", "read request\necho 'Hello, World!'\nexec sleep 600", 10000,
         "The check could not run: " + helper +
             " wrote something that is not a check result (not JSON): \"Hello, World!\"."},
        {"fails", "echo 'error while loading shared libraries: libcurl.so.4' >&2\nexit 127", 10000,
         "The check could not run: " + helper +
             " ended with status 127 after 0 of 3 links: error while loading shared "
             "libraries: libcurl.so.4."},
        {"missing", "", 10000,
         "The check could not run: " + helper + " is missing (looked for " + Here("missing") + ")."},
        {"miscounts",
         "read request\n" + NotFound(0) + "\n" + Say(linkcheck::CheckedLine({1, triedTooOften, ""})) +
             "\nexec sleep 600",
         10000,
         "The check broke off: the helper program tried a link 50 times, not 1 to " +
             std::to_string(savedLimits_.Retries + 1) + ", and was stopped. Checked 1 of 3 links: 0 fine, 1 not fine."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script.empty())
            linkcheck::SetCheckHelperProgram(Here(c.name));
        else
            UseHelper(c.name, c.script);
        // A hang is found once the check's time limits have passed; those are short here.
        WindowCheckLimits().TimeoutMs = c.timeoutMs;
        WindowCheckLimits().Retries = c.timeoutMs < 1000 ? 0 : savedLimits_.Retries;
        window->Button1->click();
        WaitForTheEnd();
        EXPECT_EQ(Dialog().lblStatus->text().toStdString(), c.status);
        EXPECT_FALSE(Dialog().btnStop->isEnabled());
        WindowCheckLimits() = savedLimits_;
        ExpectTheWindowToWorkOn();
    }
}

TEST_F(FakeHelperTest, StopEndsAHelperThatIgnoresTheRequestToEnd)
{
    UseHelper("stubborn", "trap '' TERM\necho $$ > '" + Here("pid") + "'\nread request\nwhile :; do sleep 1; done");
    window->Button1->click();
    pid_t pid = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (std::ifstream(Here("pid")) >> pid) && pid > 0; }, 60000));
    Dialog().btnStop->click();
    WaitForTheEnd();
    EXPECT_EQ(Dialog().lblStatus->text(), "Stopped. Checked 0 of 3 links: 0 fine, 0 not fine.");
    // Gone, and reaped: no process of that number is left.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    ExpectTheWindowToWorkOn();
}

}  // namespace
}  // namespace linkfold::test

namespace linkfold::test {
namespace {

// Archived copies: no archive is asked until the person ticks "Suggest
// archived copies"; then each link not fine is looked up in a fake archive
// on 127.0.0.1, and one with a copy can take it, like an Edit.
class ArchiveOfferTest : public VerifyTest {
protected:
    void SetUp() override
    {
        VerifyTest::SetUp();
        savedArchive_ = WindowArchiveUrl();
        WindowArchiveUrl() = "http://127.0.0.1:" + std::to_string(archive_.Port()) + "/available";
    }
    void TearDown() override
    {
        VerifyTest::TearDown();
        WindowArchiveUrl() = savedArchive_;
    }

    std::string savedArchive_;
    std::atomic<int> asked_{0};
    Site archive_{[this](const httplib::Request& request, httplib::Response& response) {
        ++asked_;
        const std::string url = request.get_param_value("url");
        if (url.find("/missing") == std::string::npos) {
            response.set_content(R"({"archived_snapshots": {}})", "application/json");
            return;
        }
        response.set_content(R"({"archived_snapshots": {"closest": {"available": true, "url": )"
                             R"("https://archive.test/web/20200102030405/)" +
                                 url + R"(", "timestamp": "20200102030405"}}})",
                             "application/json");
    }};
};

TEST_F(ArchiveOfferTest, OffersTheArchivedCopyOnlyWhenAskedAndAppliesItLikeAnEdit)
{
    const std::string at = site.At("site.test");
    WriteCatalogue({{"Web", {"Gone " + at + "/missing", "Lost " + at + "/lost", "Fine " + at + "/ok"}}});
    const std::string filesBefore = ReadBytes("category.dat") + ReadBytes("entry.dat");
    Start();
    VerifyToTheEnd();
    EXPECT_FALSE(Dialog().chkArchive->isChecked());
    EXPECT_FALSE(Dialog().btnArchive->isVisible());
    ASSERT_NE(Row("Gone"), nullptr);
    EXPECT_EQ(Row("Gone")->text(3), "404 Not Found");
    EXPECT_EQ(asked_, 0);

    // Ticked, the box checks again with suggestions: the two links not fine are looked up.
    std::filesystem::remove(HistoryFile);  // as at a first check: no failures in a row to tell
    Dialog().chkArchive->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog().Running(); }, 60000)) << "the check never ended";
    QApplication::processEvents();
    EXPECT_EQ(asked_, 2);
    const std::string copy = "https://archive.test/web/20200102030405/http://" + at + "/missing";
    ASSERT_NE(Row("Gone"), nullptr);
    EXPECT_EQ(Row("Gone")->text(3).toStdString(), "404 Not Found; archived copy: " + copy + " (2020-01-02)");
    EXPECT_EQ(Row("Lost")->text(3), "404 Not Found; no archived copy found");
    ASSERT_TRUE(Dialog().btnArchive->isVisible());
    Dialog().lstResults->setCurrentItem(Row("Lost"));
    EXPECT_FALSE(Dialog().btnArchive->isEnabled());
    Dialog().lstResults->setCurrentItem(Row("Gone"));
    ASSERT_TRUE(Dialog().btnArchive->isEnabled());

    messages.Forget();
    Dialog().btnArchive->click();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(Addresses()["Gone"], copy);
    EXPECT_EQ(Addresses()["Lost"], at + "/lost");
    EXPECT_FALSE(Dialog().btnArchive->isEnabled());
    EXPECT_EQ(Dialog().lblStatus->text(),
              "Web / Gone now uses its archived copy: \"Build Menu\" puts it on the page, \"Exit\" saves it.");

    // Edit shows it and keeps it, the address inside it and all.
    DoubleClick(Row("Gone"));
    QString shown;
    modal.Expect([&](LfForm& form) {
        shown = frment->edtURL->text();
        TypeLink("Gone", QString::fromStdString(copy))(form);
    });
    window->btnEditEnt->click();
    EXPECT_EQ(shown.toStdString(), copy);
    EXPECT_TRUE(messages.Shown().empty());

    // Like an edit: the data files do not hold it until Exit.
    EXPECT_EQ(ReadBytes("category.dat") + ReadBytes("entry.dat"), filesBefore);
    window->btnExit->click();
    NewWindow();
    Start();
    EXPECT_EQ(Addresses()["Gone"], copy);
}

}  // namespace
}  // namespace linkfold::test
