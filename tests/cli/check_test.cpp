// check: every link asked over the network against servers the test starts
// on 127.0.0.1, host names pinned to them through the name resolution seam
// (so that no lookup ever leaves the machine): what each line and --json
// say, the exit statuses, the caps on connections, the options' values and
// the progress line.
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/wait.h>

#include "args.h"
#include "catalogue/folderlock.h"
#include "checktest.h"
#include "commandoptions.h"
#include "helptext.h"
#include "linkfold/version.h"

namespace linkfold {
namespace {

using namespace test;

// One table row serves both output forms: the fields are compared one by one with the JSON, and
// Name, Address and Text together give the start of the expected line in words. Status is a Json
// so that a link without an answer can hold null and be compared directly.
struct Case {
    const char* Name;
    std::string Address;  // stored
    bool Fine;
    Json Status;          // null: no answer
    const char* Failure;  // nullptr: none
    std::string Text;     // what the line says happened; "" for a fine link
};

// Nine links are checked twice from one catalogue, first with --json and then in words, so both
// outputs are held against the same expectations. A last part replaces the catalogue with a single
// link to a silent server.
TEST_F(CheckCommand, ReportsWhatHappenedToEachLink)
{
    const std::string site = site_.At("site.test");
    // The totals further down are counted from this table: Ok, NoHead and Temporary are fine, the
    // other six are not. A new row changes the JSON summary, the number of "Web / " lines and the
    // sentence on standard error too.
    const std::vector<Case> cases = {
        {"Ok", site + "/ok", true, 200, nullptr, ""},
        {"Gone", site + "/missing", false, 404, nullptr, "404 Not Found"},
        {"Broken", site + "/broken", false, 500, nullptr, "500 Internal Server Error"},
        {"NoHead", site + "/head405", true, 200, nullptr, ""},
        {"Temporary", site + "/temporary", true, 200, nullptr, ""},
        {"Loop", site + "/loop", false, 302, "redirect-loop", "a redirect loop"},
        {"Nowhere", "nowhere.test/page", false, nullptr, "does-not-resolve", "the name does not resolve"},
        {"Refused", "site.test:" + std::to_string(RefusingPort()) + "/", false, nullptr, "connection-refused",
         "the connection was refused"},
        {"Tls", "https://" + site + "/ok", false, nullptr, "tls", "TLS failure: the TLS handshake failed ("},
    };
    std::vector<std::pair<std::string, std::string>> links;
    links.reserve(std::size(cases));
    for (const Case& c : cases) links.emplace_back(c.Name, c.Address);
    WriteCatalogue(links);
    const std::string before = ReadBytes(EntryFile);

    const CliResult json = RunCli({"check", "--json"});
    EXPECT_EQ(json.Status, 1) << json.Err;
    EXPECT_EQ(json.Err, "");
    const Json document = Json::parse(json.Out);
    ASSERT_EQ(document["links"].size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Json link = LinkNamed(document, c.Name);
        EXPECT_EQ(link["category"], "Web");
        EXPECT_EQ(link["address"], c.Address);
        EXPECT_EQ(link["url"], (c.Address.rfind("https://", 0) == 0 ? "" : "http://") + c.Address);
        EXPECT_EQ(link["fine"], c.Fine);
        // A status and a failure can stand side by side: Loop keeps the 302 it was last given and
        // also names "redirect-loop". Nowhere, Refused and Tls never got an answer, so theirs is
        // null.
        EXPECT_EQ(link["status"], c.Status);
        EXPECT_EQ(link["failure"], c.Failure ? Json(c.Failure) : Json());
        if (!c.Fine) {
            // Only the start is compared, because the Tls text stops at an open parenthesis and
            // the detail that follows it is left open here.
            EXPECT_EQ(link["result"].get<std::string>().substr(0, c.Text.size()), c.Text);
        }
    }
    EXPECT_EQ(document["summary"], Json::parse(R"({"checked": 9, "fine": 3, "not_fine": 6, "could_not_check": 0,
        "moved_permanently": 0, "upgraded": 0, "left_out": 0, "skipped": 0, "certificates_checked": true})"));

    // The same in words: one line per link that is not fine, then the
    // summary on standard error.
    const CliResult text = RunCli({"check"});
    EXPECT_EQ(text.Status, 1);
    for (const Case& c : cases) {
        const std::string url = (c.Address.rfind("https://", 0) == 0 ? "" : "http://") + c.Address;
        // For a fine link Text is empty, so the search is for its name and URL followed by a
        // colon, and finding no line shows that fine links are left out altogether.
        EXPECT_EQ(LinesWith(text.Out, "Web / " + std::string(c.Name) + " - " + url + ": " + c.Text), c.Fine ? 0 : 1)
            << c.Name << "\n"
            << text.Out;
    }
    // The loop above looks for expected lines only; this total also catches a line too many, such
    // as a link reported twice with different words.
    EXPECT_EQ(LinesWith(text.Out, "Web / "), 6) << text.Out;
    EXPECT_EQ(text.Err, "Checked 9 links: 3 fine, 6 not fine.\n");
    EXPECT_EQ(ReadBytes(EntryFile), before);  // nothing written without --upgrade

    // A server that takes the connection and says nothing, tried twice.
    LoopbackSocket silent(true);
    WriteCatalogue({{"Silent", "site.test:" + std::to_string(silent.Port()) + "/"}});
    const Json timedOut = Json::parse(RunCli({"check", "--json", "--timeout", "1"}).Out)["links"][0];
    EXPECT_EQ(timedOut["failure"], "timed-out");
    // Two tries are the first one and the single retry that is the default. The text names the
    // limit given with --timeout, 1 s, and not the time both tries took together.
    EXPECT_EQ(timedOut["result"], "no answer within 1 s (tried 2 times)");
    EXPECT_EQ(timedOut["tries"], 2);
}

TEST_F(CheckCommand, AsksWithHeadThenGetWhenRefusedAndNamesItself)
{
    WriteCatalogue({{"A", site_.At("site.test") + "/ok"}, {"B", site_.At("site.test") + "/head405"}});
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "Checked 2 links: 2 fine, 0 not fine.\n");
    std::vector<std::string> requests = site_.Requests();
    // The two links may be asked at the same time, so the order in which the server saw the
    // requests is not fixed. Sorting makes the comparison below exact without depending on it.
    std::sort(requests.begin(), requests.end());
    const std::string agent = "Linkfold/" + std::string(LINKFOLD_VERSION) + " (link check)";
    // Comparing the whole list also proves what was not asked: /ok succeeded on HEAD and so has no
    // GET, while /head405 has one of each. A repeated request would fail the test as well.
    EXPECT_EQ(requests,
              (std::vector<std::string>{"GET /head405 " + agent, "HEAD /head405 " + agent, "HEAD /ok " + agent}));
}

TEST_F(CheckCommand, NamesAndAddressesAreShownEscaped)
{
    // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
    // and the "a" of "and" is one. Joined up, it would no longer be the bell character followed by
    // "and".
    WriteCatalogue({{"Bell\x07"
                     "and\x1b[2J",
                     site_.At("site.test") + "/missing\t"}});
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 1);
    // The two parts of the line are escaped differently: control characters in the name appear as
    // \x07 and \x1b, while the tab in the address is percent-encoded as %09, as a URL needs.
    EXPECT_EQ(LinesWith(result.Out, "Web / Bell\\x07and\\x1b[2J - http://" + site_.At("site.test") + "/missing%09: "), 1)
        << result.Out;
    // ESC followed by "[2J" clears a terminal's screen, so a raw escape byte from a stored name
    // must not reach the output.
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);
}

// 0x81 and 0x9D have no Windows-1252 character: they stand for the control
// characters U+0081 and U+009D, as in the window, and are shown escaped.
TEST_F(CheckCommand, NamesHoldingAByteWithoutACharacterAreListedExportedAndChecked)
{
    const std::string address = site_.At("site.test") + "/missing";
    // The names are written as raw stored bytes, each in its own file. The 1 passed to both calls
    // is the same, and the outputs below show the link under this category.
    WriteBytes(CategoryFile, CategoryBytes(1, "Bad\x9D"));
    WriteBytes(EntryFile, EntryBytes(1, "Odd\x81", address));

    const CliResult listed = RunCli({"list"});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, "Bad\\u009d\n  Odd\\u0081 - http://" + address + "\n");
    EXPECT_EQ(listed.Err, "");

    const CliResult exported = RunCli({"export-bookmarks", "out.html"});
    EXPECT_EQ(exported.Status, 0);
    EXPECT_EQ(exported.Out, "");
    EXPECT_EQ(exported.Err, "Wrote 1 link in 1 folder to out.html.\n");
    // The bookmark file gets the character itself and no escape. U+009D in UTF-8 is the two bytes
    // C2 9D, and U+0081 below is C2 81.
    EXPECT_EQ(LinesWith(ReadBytes("out.html"), "<DT><H3>Bad\xC2\x9D</H3>"), 1);
    EXPECT_EQ(LinesWith(ReadBytes("out.html"), "<DT><A HREF=\"http://" + address + "\">Odd\xC2\x81</A>"), 1);

    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Out, "Bad\\u009d / Odd\\u0081 - http://" + address + ": 404 Not Found\n");
    EXPECT_EQ(checked.Err, "Checked 1 link: 0 fine, 1 not fine.\n");
}

// A character Windows-1252 lacks is stored as a reference: check names the
// link by its characters, in its text and in its JSON.
TEST_F(CheckCommand, NamesStoredWithReferencesAreShownAsTheirCharacters)
{
    const std::string address = site_.At("site.test") + "/missing";
    WriteBytes(CategoryFile, CategoryBytes(1, "&#1071;&#1085;&#1076;&#1077;&#1082;&#1089;"));
    // References are decoded once only. "&#38;" becomes "&", which leaves "&#65;" in the name; a
    // second pass would turn that into "A" and show a name that was not stored.
    WriteBytes(EntryFile, EntryBytes(1, "Cool stuff &#128578; &#38;#65;", address));
    // The expected names are spelled as UTF-8 bytes: the first reference, 1071, is U+042F and
    // becomes D0 AF, and 128578 in the link's name is U+1F642 and becomes F0 9F 99 82.
    const std::string category = "\xD0\xAF\xD0\xBD\xD0\xB4\xD0\xB5\xD0\xBA\xD1\x81";
    const std::string name = "Cool stuff \xF0\x9F\x99\x82 &#65;";

    const CliResult checked = RunCli({"check"});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(LinesWith(checked.Out, category + " / " + name + " - http://" + address + ": 404 Not Found"), 1)
        << checked.Out;
    const CliResult json = RunCli({"check", "--json"});
    EXPECT_EQ(LinesWith(json.Out, "\"" + category + "\""), 1) << json.Out;
    EXPECT_EQ(LinesWith(json.Out, "\"" + name + "\""), 1) << json.Out;
}

TEST_F(CheckCommand, ADataFileThatCannotBeReadGivesStatusTwo)
{
    // A folder standing where the data file belongs cannot be read as a file by any user. Taking
    // away read permission would not stop a test that runs as root.
    std::filesystem::create_directory(CategoryFile);
    const CliResult result = RunCli({"check"});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(DataFolderNote()), std::string::npos) << result.Err;
}

// The gate holds every request until the test has seen two of them at once,
// so that they are in parallel; never more than the caps allow.
TEST_F(CheckCommand, KeepsToItsCapsOnConnectionsInAllAndPerHost)
{
    // No --jobs is given for these twelve links, and the default of 256 is far above them, so the
    // limit of two seen here can only come from the cap per host.
    std::vector<std::pair<std::string, std::string>> links;
    links.reserve(12);
    for (int i = 0; i < 12; ++i) links.emplace_back(Numbered("L", i), site_.At("one.test") + "/gate");
    WriteCatalogue(links);
    gate_.Close();
    {
        Running check({"check"});
        // Waiting for two requests inside the closed gate proves that they overlap. The gate has
        // to be opened before Join, since the check cannot end while its requests are held.
        EXPECT_TRUE(Eventually([&] { return gate_.Inside() == 2; }));
        gate_.Open();
        EXPECT_EQ(check.Join().Status, 0);
    }
    // The highest count is read after Join, so it covers all twelve requests and not only the
    // moment at which the gate was opened.
    EXPECT_EQ(gate_.MostInside(), 2);  // in parallel, but never more than 2 on one host

    // Six sites (addresses and ports): at most --jobs at once in all.
    Gate many;
    // The servers are declared after the gate their handlers hold by reference. Locals are
    // destroyed in reverse order, so the servers go first and no handler outlives the gate.
    std::vector<std::unique_ptr<Site>> sites;
    links.clear();
    for (int s = 0; s < 6; ++s) {
        sites.push_back(std::make_unique<Site>([&many](const httplib::Request&, httplib::Response& response) {
            many.Pass();
            response.status = 200;
        }));
        // The names run from 0 to 11 without a repeat: site 5 with its second link gives 5 * 2 + 1
        // = 11. Each site has a host name of its own as well as its own port.
        for (int i = 0; i < 2; ++i)
            links.emplace_back(Numbered("M", s * 2 + i), sites.back()->At(Numbered("h", s) + ".test") + "/");
    }
    WriteCatalogue(links);
    many.Close();
    {
        // Six hosts with two connections each would allow twelve at once, so the cap per host does
        // not get in the way and --jobs alone decides the three expected below.
        Running check({"check", "--jobs", "3"});
        EXPECT_TRUE(Eventually([&] { return many.Inside() == 3; }));
        many.Open();
        EXPECT_EQ(check.Join().Status, 0);
    }
    EXPECT_EQ(many.MostInside(), 3);
}

TEST_F(CliTest, CheckRefusesBadValuesAndOptionsOfOtherCommands)
{
    // Each message is searched for as a part of standard error, so a row may give only its
    // beginning. The rows at the edges fix the ranges: 0 is refused for --jobs, 11 and -1 for
    // --retries, and 99 is no status code.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"check", "--timeout", "0"}, "--timeout needs a number of seconds above 0"},
        {{"check", "--timeout", "soon"}, "--timeout needs a number of seconds above 0"},
        {{"check", "--jobs", "0"}, "--jobs needs a whole number from 1 to 256"},
        {{"check", "--jobs", "2.5"}, "--jobs needs a whole number from 1 to 256"},
        {{"check", "--retries", "11"}, "--retries needs a whole number from 0 to 10"},
        {{"check", "--retries", "-1"}, "--retries needs a whole number from 0 to 10"},
        {{"check", "--accept", "2xx"}, "--accept needs status codes and ranges such as 200..299,403, not \"2xx\""},
        {{"check", "--accept", "300..200"}, "--accept needs status codes"},
        {{"check", "--accept", "200,"}, "--accept needs status codes"},
        {{"check", "--accept", "99"}, "--accept needs status codes"},
        {{"check", "--exclude", "("}, "--exclude needs a regular expression; \"(\" is none"},
        {{"check", "--include", "[a"}, "--include needs a regular expression"},
        {{"check", "--category="}, "--category needs a value that is not empty"},
        {{"check", "--cacert", "missing.pem"}, "--cacert names a file that cannot be read: \"missing.pem\""},
        {{"check", "--insecure=yes"}, "--insecure takes no value"},
        {{"list", "--upgrade"}, "--upgrade belongs to the command check only"},
        {{"list", "--insecure"}, "--insecure belongs to the command check only"},
        {{"build", "--exclude", "x"}, "--exclude belongs to the command check only"},
        {{"build", "--timeout", "3"}, "--timeout belongs to the command check only"},
        {{"check", "extra"}, "check takes no file"},
    };
    for (const auto& [args, message] : cases) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.Status, 2) << args.back();
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
    }
    // --cacert refuses a file that cannot be read, as the row with missing.pem shows, so the file
    // must exist before the arguments are parsed. An empty one will do, because parsing does not
    // look for a certificate in it.
    WriteBytes("ca.pem", "");
    // Options stand on both sides of the command, and --exclude comes once with its value as the
    // next argument and once after "=". The options given twice must gather their values in the
    // order written.
    const cli::Invocation parsed = cli::ParseArguments(
        {"--exclude",  "a",         "check",      "--timeout", "1.5",          "--jobs",      "4",         "--upgrade",
         "--json",     "--retries", "0",          "--accept",  "200..299,403", "--exclude=b", "--include", "c",
         "--category", "News",      "--category", "Tools",     "--insecure",   "--cacert",    "ca.pem"});
    EXPECT_EQ(parsed.command, cli::Command::Check);
    EXPECT_EQ(parsed.timeoutMs, 1500);
    EXPECT_EQ(parsed.jobs, 4);
    EXPECT_TRUE(parsed.upgrade);
    EXPECT_TRUE(parsed.json);
    EXPECT_EQ(parsed.retries, 0);
    ASSERT_EQ(parsed.accept.size(), 2u);
    EXPECT_EQ(parsed.accept[0].First, 200);
    EXPECT_EQ(parsed.accept[0].Last, 299);
    // A single code is kept as a range whose ends are equal, so 403 becomes 403 to 403 and is held
    // in the same form as 200..299.
    EXPECT_EQ(parsed.accept[1].First, 403);
    EXPECT_EQ(parsed.accept[1].Last, 403);
    EXPECT_EQ(parsed.exclude, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parsed.include, (std::vector<std::string>{"c"}));
    EXPECT_EQ(parsed.categories, (std::vector<std::string>{"News", "Tools"}));
    EXPECT_TRUE(parsed.insecure);
    // The relative name is made absolute against the current folder during parsing.
    EXPECT_EQ(parsed.caFile, (std::filesystem::current_path() / "ca.pem").string());
    const cli::Invocation defaults = cli::ParseArguments({"check"});
    EXPECT_EQ(defaults.timeoutMs, 10000);
    // The default is also the largest value that --jobs accepts.
    EXPECT_EQ(defaults.jobs, 256);
    EXPECT_EQ(defaults.retries, 1);
    EXPECT_TRUE(defaults.accept.empty());
    EXPECT_FALSE(defaults.insecure);
    EXPECT_EQ(defaults.caFile, "");
}

TEST(CheckHelp, TheHelpAndTheManualPageDescribeEveryOptionOfCheck)
{
    std::string manual = ReadBytes(LINKFOLD_CLI_MANUAL_PAGE);
    // The page writes a hyphen as "\-".
    for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
    const std::string help = cli::HelpText;
    // The options come from the table of command specifications, so one added to check there fails
    // this test until both the help text and the manual page describe it.
    for (const cli::CommandSpec& command : cli::CommandSpecs()) {
        if (command.Which != cli::Command::Check) continue;
        for (const cli::OptionSpec* option : command.Options) {
            const std::string name = option->Name;
            EXPECT_NE(help.find("[" + name), std::string::npos) << name;       // in the usage line
            EXPECT_NE(help.find("      " + name), std::string::npos) << name;  // and described
            EXPECT_NE(manual.find(".RB [ " + name), std::string::npos) << name;
            // An option without a value stands alone on a .B line, and one with a value is
            // followed by the value's name in a .BI line. The newline or space after the name
            // keeps a longer option that starts alike from matching.
            const bool described = manual.find(".B " + name + "\n") != std::string::npos ||
                                   manual.find(".BI " + name + " ") != std::string::npos;
            EXPECT_TRUE(described) << name;
        }
    }
}

// The real program, its standard error on a file or on a terminal. Its links
// name 127.0.0.1 itself, so that it needs no name resolution.
class CheckProgram : public CheckCommand {
protected:
    // Runs the program through the shell on one fine and one missing link and returns its exit
    // status, or -1 if it did not exit normally, which no expected status equals. errorTo goes
    // into the command as it stands, so it has to be a plain path. Standard output is left in
    // out.txt.
    int RunProgram(const std::string& errorTo)
    {
        WriteCatalogue({{"A", "127.0.0.1:" + std::to_string(site_.Port()) + "/ok"},
                        {"B", "127.0.0.1:" + std::to_string(site_.Port()) + "/missing"}});
        ::setenv("no_proxy", "*", 1);
        const std::string command =
            std::string(LINKFOLD_CLI_PROGRAM) + " check > out.txt 2> " + errorTo + " < /dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(CheckProgram, WritesNoProgressWhenStandardErrorIsNoTerminal)
{
    EXPECT_EQ(RunProgram("err.txt"), 1);
    // Comparing the whole file shows that the summary is all that was written: no progress text
    // and no carriage return comes before it.
    EXPECT_EQ(ReadBytes("err.txt"), "Checked 2 links: 1 fine, 1 not fine.\n");
    EXPECT_EQ(LinesWith(ReadBytes("out.txt"),
                        "Web / B - http://127.0.0.1:" + std::to_string(site_.Port()) + "/missing: 404 Not Found"),
              1);
}

TEST_F(CheckProgram, RedrawsAProgressLineOnATerminal)
{
    // A pseudo-terminal stands in for a real one: the program writes to the side named by ptsname
    // and the test reads from this side. O_NOCTTY keeps it from becoming the test's own
    // controlling terminal. Access must be granted and unlocked before the other side can be
    // opened.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string name = ::ptsname(terminal);
    const int keepOpen = ::open(name.c_str(), O_RDWR | O_NOCTTY);  // so that what was written stays readable
    EXPECT_EQ(RunProgram(name), 1);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::string shown;
    char buffer[4096];
    // The program has already ended, so everything it wrote is waiting. With O_NONBLOCK set, read
    // fails once the buffer is empty and ends the loop; otherwise it would wait for ever, since
    // keepOpen still holds the other side open.
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    ::close(keepOpen);
    ::close(terminal);
    // Either link may finish first, so the text is checked only up to the comma; whether one is
    // already counted as not fine at this point is not fixed.
    EXPECT_NE(shown.find("\rChecked 1 of 2 links, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rChecked 2 of 2 links, 1 not fine"), std::string::npos) << shown;
    EXPECT_EQ(ReadBytes("out.txt").find('\r'), std::string::npos);
}

// The helper is found beside the program or in libexec/linkfold/ of its
// installed layout (every other test here finds it in the build tree), and
// never through PATH alone.
TEST_F(CheckProgram, FindsItsHelperBesideItOrWhereItIsInstalledButNotThroughPath)
{
    namespace fs = std::filesystem;
    WriteCatalogue({{"A", "127.0.0.1:" + std::to_string(site_.Port()) + "/ok"},
                    {"B", "127.0.0.1:" + std::to_string(site_.Port()) + "/missing"}});
    ::setenv("no_proxy", "*", 1);
    const struct {
        const char* layout;
        const char* program;
        const char* helper;
        bool found;
    } layouts[] = {
        {"beside", "beside/linkfold-cli", "beside/linkfold-check", true},
        {"installed", "usr/bin/linkfold-cli", "usr/libexec/linkfold/linkfold-check", true},
        {"in PATH only", "alone/bin/linkfold-cli", "alone/tools/linkfold-check", false},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.layout);
        // Absolute paths are needed for the entry in PATH, and they make the folder named in the
        // expected error message comparable.
        const fs::path program = fs::absolute(layout.program), helper = fs::absolute(layout.helper);
        fs::create_directories(program.parent_path());
        fs::create_directories(helper.parent_path());
        fs::copy_file(LINKFOLD_CLI_PROGRAM, program);
        fs::copy_file(LINKFOLD_CHECK_HELPER, helper);
        // The helper's folder is put into PATH for every layout, so in the last one the helper
        // could be found that way and still must not be. The program itself is started by its full
        // path.
        const std::string command = "PATH='" + helper.parent_path().string() + "':\"$PATH\" '" + program.string() +
                                    "' check > out.txt 2> err.txt < /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (layout.found) {
            // Status 1 comes from the missing link, so it shows that the copied helper really did
            // the check; a helper that could not be found gives 2.
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(ReadBytes("err.txt"), "Checked 2 links: 1 fine, 1 not fine.\n");
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 2);
            // rfind with position 0 compares the beginning only. The message goes on after the
            // comma, and that part is not checked here.
            EXPECT_EQ(ReadBytes("err.txt").rfind("linkfold-cli: The check broke off: the helper program linkfold-check "
                                                 "is missing (looked for " +
                                                     (program.parent_path() / "linkfold-check").string() + ", ",
                                                 0),
                      0u)
                << ReadBytes("err.txt");
        }
    }
}

}  // namespace
}  // namespace linkfold
