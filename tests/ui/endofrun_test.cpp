// What ends a run of the real window program with unsaved changes: SIGKILL,
// the signals that ask it to end (SIGTERM, SIGHUP, SIGINT), and a lost
// display (a real Xvfb ended under it). The program is a child process
// (linkfold_editing_window) that makes three changes through the window's
// handlers; then the window of this test starts on the same folder, as the
// next run would, and answers what it is asked. Last, linkfold itself,
// edited through its dialogs with xdotool, loses its display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "catalogue/recovery.h"
#include "dialogdriver.h"
#include "eventually.h"

extern char** environ;

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The exit status linkfold(1) names for a run whose display was lost.
constexpr int DisplayLostStatus = 1;

// A child process with its own environment; killed when still running at the end.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
          const std::string& log)
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
            if (!replaced) environment.push_back(entry);
        }
        for (const auto& [name, value] : env) environment.push_back(std::string(name).append("=").append(value));
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
    }
    ~Child()
    {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // The wait status once it has ended, within a generous bound.
    std::optional<int> Ended()
    {
        Eventually([this] {
            int status;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            return status_.has_value();
        });
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (::access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// A private Xvfb on a display number it picks itself (-displayfd).
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
        server_.emplace(std::vector<std::string>{"/usr/bin/env", "Xvfb", "-displayfd", std::to_string(ready[1]),
                                                 "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                        std::vector<std::pair<std::string, std::string>>{}, "xvfb.log");
        ::close(ready[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + 40s;
        char c = 0;
        while (c != '\n' && std::chrono::steady_clock::now() < deadline) {
            pollfd p{ready[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            if (::read(ready[0], &c, 1) != 1) break;
            if (c != '\n') number += c;
        }
        ::close(ready[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    const std::string& Name() const { return name_; }  // empty when it did not start
    // Ends the server under its clients.
    bool End()
    {
        ::kill(server_->Pid(), SIGKILL);
        return server_->Ended().has_value();
    }

private:
    std::optional<Child> server_;
    std::string name_;
};

// The recovery record in the working folder, when there is one that reads.
std::optional<RecoveryRecord> Recorded()
{
    try {
        if (RecoveryPresent()) return ReadRecovery();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// "exited with status 1", "killed by signal 11": for failure messages.
std::string Described(int status)
{
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended with wait status " + std::to_string(status);
}

enum class Outcome {
    Saved,    // the data files hold the changes, no record stays
    Offered,  // the data files are as they were, the record stays and is offered
    Dropped,  // Save File was not ticked: the data files are as they were, no record
};

struct EndCase {
    const char* name;
    int signal;  // 0: the display is lost
    bool cutOffLoad;
    bool saveUnticked;
    Outcome outcome;
    bool dialogOpen = false;  // a New category dialog is open when the run ends
};

std::ostream& operator<<(std::ostream& out, const EndCase& c) { return out << c.name; }

class EndOfRunTest : public DialogTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        WriteCategories({{2, "News"}, {1, "Art"}});
        WriteEntries({{1, "museum"}, {2, "paper"}, {1, "gallery"}});
        if (GetParam().cutOffLoad) WriteBytes(CategoryFile, ReadBytes(CategoryFile) + std::string(20, '\0'));
        categoryBefore = ReadBytes(CategoryFile);
        entryBefore = ReadBytes(EntryFile);
    }
    std::unique_ptr<Child> StartEditing(const std::vector<std::pair<std::string, std::string>>& env)
    {
        std::vector<std::string> args{EDITING_WINDOW_PROGRAM, folder_.string(), (folder_ / "ready").string()};
        if (GetParam().saveUnticked) args.push_back("--no-save");
        // Every write of the record is slow, so the end of the run finds
        // one under way, except after SIGKILL, where nothing can wait.
        if (GetParam().signal != SIGKILL) args.push_back("--slow-recovery");
        for (const char* edit : {"category=Recovered", "link=first=first.example", "link=second=second.example"})
            args.push_back(edit);
        if (GetParam().dialogOpen) args.push_back("hold-dialog=Unfinished");
        return std::make_unique<Child>(args, env, (folder_ / "child.log").string());
    }
    bool DataFilesUntouched() const
    {
        return ReadBytes(CategoryFile) == categoryBefore && ReadBytes(EntryFile) == entryBefore;
    }
    // A new start of the window on the folder, answering a restore question
    // with answer; the question it asked, if any.
    std::optional<ShownMessage> NewStart(int answer)
    {
        NewRun();
        // A cut-off load is reported first, with OK.
        if (GetParam().cutOffLoad) messages.Answer(1);
        messages.Answer(answer);
        Start();
        std::optional<ShownMessage> question;
        for (const ShownMessage& m : messages.Shown())
            if (m.Kind == MessageKind::Choice) question = m;
        return question;
    }
    void CheckTheNextStarts()
    {
        const std::string sample = "Art: gallery museum\nNews: paper\n";
        const std::string changed = sample + "Recovered: first second\n";
        switch (GetParam().outcome) {
        case Outcome::Saved:
            EXPECT_FALSE(RecoveryPresent());
            EXPECT_FALSE(DataFilesUntouched());
            EXPECT_FALSE(NewStart(1));
            EXPECT_EQ(CatalogueShown(), changed);
            break;
        case Outcome::Dropped:
            EXPECT_FALSE(RecoveryPresent());
            EXPECT_TRUE(DataFilesUntouched());
            EXPECT_FALSE(NewStart(1));
            EXPECT_EQ(CatalogueShown(), sample);
            break;
        case Outcome::Offered: {
            EXPECT_TRUE(DataFilesUntouched());
            std::optional<ShownMessage> question = NewStart(1);
            ASSERT_TRUE(question);
            EXPECT_EQ(question->Text, "Linkfold did not close properly last time. Restore the 3 changes made then?");
            EXPECT_EQ(CatalogueShown(), changed);
            EXPECT_TRUE(DataFilesUntouched());  // unsaved work until the next Exit

            question = NewStart(2);  // the record is still there: discard it now
            ASSERT_TRUE(question);
            EXPECT_EQ(CatalogueShown(), sample);
            EXPECT_FALSE(RecoveryPresent());
            EXPECT_FALSE(NewStart(1));
            EXPECT_EQ(CatalogueShown(), sample);
            break;
        }
        }
    }
    std::string Log() const { return ReadBytes((folder_ / "child.log").string()); }

    std::string categoryBefore, entryBefore;
};

TEST_P(EndOfRunTest, TheNextStartGetsTheWorkBackOrFindsItSaved)
{
    const EndCase& c = GetParam();
    std::optional<VirtualDisplay> display;
    std::vector<std::pair<std::string, std::string>> env{{"QT_QPA_PLATFORM", "offscreen"}};
    if (c.signal == 0) {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        display.emplace();
        ASSERT_FALSE(display->Name().empty()) << ReadBytes("xvfb.log");
        env = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display->Name()}};
    }
    std::unique_ptr<Child> child = StartEditing(env);
    ASSERT_TRUE(Eventually([&] { return fs::exists(folder_ / "ready"); })) << Log();
    // Nothing is saved while the run goes on.
    EXPECT_TRUE(DataFilesUntouched());

    if (c.signal == SIGKILL) {  // nothing runs after it: the record must be complete first
        ASSERT_TRUE(Eventually([] { return Recorded() && Recorded()->Changes == 3; })) << Log();
    }
    if (c.signal == 0) {  // the last change's write may still be on its way
        ASSERT_TRUE(display->End());
    } else {
        ::kill(child->Pid(), c.signal);
    }
    const std::optional<int> status = child->Ended();
    ASSERT_TRUE(status) << Log();

    if (c.signal == SIGKILL) {
        EXPECT_TRUE(WIFSIGNALED(*status));
    } else if (c.signal == 0) {
        EXPECT_NE(Log().find("The X11 connection broke"), std::string::npos) << Log();
        // The dialogs it created end with the process, not after the application.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == DisplayLostStatus) << Described(*status) << Log();
    } else {
        // Ended by its own exit sequence, which wrote the listing.
        ASSERT_TRUE(WIFEXITED(*status)) << Log();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Log();
        EXPECT_NE(ReadBytes(DebugFile).find("Recovered - "), std::string::npos);
    }
    if (c.outcome == Outcome::Offered) {
        const std::optional<RecoveryRecord> record = Recorded();
        ASSERT_TRUE(record) << Log();
        EXPECT_EQ(record->Changes, 3);
    }
    if (c.cutOffLoad) {
        EXPECT_NE(Log().find("The changes of this run are kept in linkfold.recovery"), std::string::npos) << Log();
    }
    CheckTheNextStarts();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndOfRunTest,
    ::testing::Values(EndCase{"SIGKILL", SIGKILL, false, false, Outcome::Offered},
                      EndCase{"SIGTERM", SIGTERM, false, false, Outcome::Saved},
                      EndCase{"SIGHUP", SIGHUP, false, false, Outcome::Saved},
                      EndCase{"SIGINT", SIGINT, false, false, Outcome::Saved},
                      EndCase{"SIGTERM_after_a_cut_off_load", SIGTERM, true, false, Outcome::Offered},
                      EndCase{"SIGTERM_without_Save_File", SIGTERM, false, true, Outcome::Dropped},
                      EndCase{"SIGHUP_after_a_cut_off_load", SIGHUP, true, false, Outcome::Offered},
                      EndCase{"SIGTERM_with_a_dialog_open", SIGTERM, false, false, Outcome::Saved, true},
                      EndCase{"SIGTERM_with_a_dialog_open_after_a_cut_off_load", SIGTERM, true, false, Outcome::Offered,
                              true},
                      EndCase{"lost_display", 0, false, false, Outcome::Offered}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// xdotool on the display: its output, or nothing when it failed or did not
// end within the bound.
std::optional<std::string> Xdotool(const std::string& display, std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/env", "xdotool"});
    Child run(args, {{"DISPLAY", display}}, "xdotool.log");
    const std::optional<int> status = run.Ended();
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return ReadBytes("xdotool.log");
}

class RealProgramTest : public UiTest {};

// linkfold itself, with both of its dialogs used, on a display that goes
// away: it ends with the status its manual page names, the changes wait in
// the recovery file, and the data files are as they were.
TEST_F(RealProgramTest, ALostDisplayEndsLinkfoldWithTheStatusItsManualNames)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    WriteBytes(CategoryFile, CategoryBytes(1, "Art"));
    WriteBytes(EntryFile, EntryBytes(1, "museum", "museum.example"));
    const std::string before = ReadBytes(CategoryFile) + ReadBytes(EntryFile);
    VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << ReadBytes("xvfb.log");
    Child program({LINKFOLD_PROGRAM, folder_.string()}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}},
                  "linkfold.log");
    const auto x = [&display](std::vector<std::string> args) { return Xdotool(display.Name(), std::move(args)); };
    const std::optional<std::string> found = x({"search", "--sync", "--onlyvisible", "--name", "Linkfold$"});
    ASSERT_TRUE(found) << ReadBytes("linkfold.log");
    const std::string window = found->substr(0, found->find('\n'));

    // New under each list (as designed: the buttons' middles), a name typed
    // into its dialog, Enter.
    ASSERT_TRUE(x({"mousemove", "--window", window, "45", "212", "click", "1"}));
    ASSERT_TRUE(x({"search", "--sync", "--onlyvisible", "--name", "^Category$"}));
    ASSERT_TRUE(x({"type", "Recovered"}) && x({"key", "Return"}));
    ASSERT_TRUE(Eventually([] { return Recorded() && Recorded()->Changes == 1; })) << ReadBytes("linkfold.log");
    ASSERT_TRUE(x({"mousemove", "--window", window, "317", "212", "click", "1"}));
    ASSERT_TRUE(x({"search", "--sync", "--onlyvisible", "--name", "^Category Entry$"}));
    ASSERT_TRUE(x({"type", "first"}) && x({"key", "Tab"}) && x({"type", "first.example"}) && x({"key", "Return"}));
    ASSERT_TRUE(Eventually([] { return Recorded() && Recorded()->Changes == 2; })) << ReadBytes("linkfold.log");

    ASSERT_TRUE(display.End());
    const std::optional<int> status = program.Ended();
    ASSERT_TRUE(status) << ReadBytes("linkfold.log");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == DisplayLostStatus) << Described(*status) << "\n"
                                                                                 << ReadBytes("linkfold.log");
    const std::optional<RecoveryRecord> record = Recorded();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Changes, 2);
    EXPECT_EQ(ReadBytes(CategoryFile) + ReadBytes(EntryFile), before);
}

}  // namespace
}  // namespace linkfold::test
