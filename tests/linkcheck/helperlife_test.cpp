// The helper's life: it ends with its work and with its caller. A helper
// that leaves a process behind is ended with it, and the check does not
// wait for the silence limit; bytes without a line's end are no word; a
// helper that says it is at work is waited for, up to the longest the whole
// check can take; the real helper ends itself when its caller is killed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/testsupport.h"
#include "eventually.h"
#include "linkcheck/childprocess.h"
#include "linkcheck/helpercheck.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/loopbackservers.h"

namespace linkfold::linkcheck {
namespace {

using namespace test;

std::string Here(const std::string& name) { return std::filesystem::absolute(name).string(); }

// Makes a helper of this shell script and points checks at it.
void UseHelper(const std::string& script)
{
    const std::string path = Here("helper.sh");
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    SetCheckHelperProgram(path);
}

// A shell command that writes this line of the protocol.
std::string Say(const std::string& line) { return "printf '%s\\n' '" + line.substr(0, line.size() - 1) + "'"; }

// The pid a script wrote to this file, once it is there.
pid_t PidIn(const std::string& file)
{
    pid_t pid = 0;
    EXPECT_TRUE(Eventually([&] { return static_cast<bool>(std::ifstream(file) >> pid) && pid > 0; })) << file;
    return pid;
}

// Gone, or a zombie no one has reaped yet: it runs no more.
bool Gone(pid_t pid)
{
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

class HelperLifeTest : public InTempDir {
protected:
    void TearDown() override
    {
        SetCheckHelperProgram("");
        InTempDir::TearDown();
    }
    const std::vector<std::string> urls_ = {"http://127.0.0.1:9/a", "http://127.0.0.1:9/b", "http://127.0.0.1:9/c",
                                            "http://127.0.0.1:9/d"};
};

TEST_F(HelperLifeTest, WhatAHelperLeavesBehindEndsWithIt)
{
    // It leaves a process that holds its output open, and exits.
    UseHelper("read request\nsleep 600 &\necho $! > '" + Here("left") + "'\nexit 0");
    CheckLimits limits;
    limits.TimeoutMs = 20000;  // a silence limit of a minute: waited for, it would be named
    const std::string broke = CheckInHelper(urls_, limits, {});
    EXPECT_EQ(broke, "the helper program linkfold-check ended after 0 of 4 links without a word of why");
    const pid_t left = PidIn(Here("left"));
    EXPECT_TRUE(Eventually([&] { return Gone(left); }));
}

TEST_F(HelperLifeTest, OnlyWholeMessagesCountAsWords)
{
    struct Case {
        const char* Name;
        std::string Script;
        std::string Broke;
    };
    // Silence limit 1 + 1 + 1 s; the whole check, one link at a time, 4 x (3 + 1) + 2 s.
    CheckLimits limits;
    limits.TimeoutMs = 1000;
    limits.Retries = 0;
    limits.PerHost = 1;
    ASSERT_EQ(HelperSilenceLimitMs(limits), 3000);
    ASSERT_EQ(HelperOverallLimitMs(urls_.size(), limits), 18000);
    std::string verdicts;
    for (std::size_t i = 0; i < urls_.size(); ++i) {
        CheckedAddress checked;
        checked.Index = i;
        checked.Outcome.Status = 200;
        checked.Outcome.Accepted = true;
        verdicts += Say(CheckedLine(checked)) + "\n";
    }
    // Each script gives up after a minute, so that a check that waits for it ends all the same.
    const Case cases[] = {
        {"trickle", "read request\ni=0\nwhile [ $i -lt 300 ]; do printf x; sleep 0.2; i=$((i+1)); done",
         "the helper program linkfold-check said nothing for 3 s, longer than the check's time limits allow, and "
         "was stopped"},
        {"working past the silence limit",
         "read request\nfor i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do " + Say(WorkingLine()) +
             "; sleep 0.3; done\n" + verdicts + Say(EndLine()),
         ""},
        {"working forever",
         "read request\ni=0\nwhile [ $i -lt 200 ]; do " + Say(WorkingLine()) + "; sleep 0.3; i=$((i+1)); done",
         "the helper program linkfold-check was still at work after 18 s, longer than 4 links can take with the "
         "check's time limits, and was stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UseHelper(c.Script);
        std::size_t got = 0;
        EXPECT_EQ(CheckInHelper(urls_, limits, [&](const CheckedAddress&) { ++got; }), c.Broke);
        EXPECT_EQ(got, c.Broke.empty() ? urls_.size() : 0);
    }
}

TEST_F(HelperLifeTest, TheRealHelperEndsWhenItsCallerIsKilled)
{
    // A caller that starts the helper on a link to a host that never answers, and waits.
    LoopbackSocket silent(true);
    CheckRequest request;
    request.Urls = {"http://127.0.0.1:" + std::to_string(silent.Port()) + "/"};
    request.Limits.TimeoutMs = 600000;
    std::ofstream(Here("request")) << RequestLine(request);
    struct Case {
        const char* Name;
        const char* Caller;  // what the helper is told of its caller
    };
    for (const Case& c : {Case{"told", "$$"}, Case{"not told", ""}}) {
        SCOPED_TRACE(c.Name);
        const std::string script = Here(std::string("caller-") + (c.Caller[0] ? "told" : "untold"));
        std::ofstream(script) << "#!/bin/sh\n"
                              << (c.Caller[0] ? std::string(CheckCallerVariable) + "=" + c.Caller + " " : "")
                              << "'" LINKFOLD_CHECK_HELPER "' < '" << Here("request")
                              << "' > /dev/null 2>&1 &\necho $! > '" << script << ".pid'\nwait\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ChildProcess caller(script);
        const pid_t helper = PidIn(script + ".pid");
        // It is at work: its connection waits in the silent host's queue.
        ASSERT_TRUE(Eventually([&] {
            std::ifstream net("/proc/" + std::to_string(helper) + "/net/tcp");
            std::stringstream text;
            text << net.rdbuf();
            char port[16];
            std::snprintf(port, sizeof port, ":%04X", silent.Port());
            // A connection whose far end is the silent host's port, established.
            return text.str().find(std::string(port) + " 01 ") != std::string::npos;
        }));
        ASSERT_FALSE(Gone(helper));
        ::kill(caller.Pid(), SIGKILL);
        EXPECT_TRUE(Eventually([&] { return Gone(helper); }));
    }
}

TEST_F(HelperLifeTest, AHelperWhoseCallerIsAnotherEndsAtOnce)
{
    CheckRequest request;
    request.Urls = urls_;
    std::ofstream(Here("request")) << RequestLine(request);
    const std::string script = Here("stranger");
    std::ofstream(script) << "#!/bin/sh\n"
                          << CheckCallerVariable << "=1 '" LINKFOLD_CHECK_HELPER "' < '" << Here("request") << "' > '"
                          << Here("said") << "'\necho $? > '" << Here("status") << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ChildProcess caller(script);
    ASSERT_TRUE(caller.WaitFor(60000));
    int status = -1;
    std::ifstream(Here("status")) >> status;
    EXPECT_EQ(status, 3);
    EXPECT_EQ(std::filesystem::file_size(Here("said")), 0u);
}

// Many hosts at once, some of them silent (they take connections and never
// answer) and some dead: the check comes to every verdict, however long the
// silent links hold their connections.
TEST_F(HelperLifeTest, AManyHostCheckWithSilentHostsComesToEveryVerdict)
{
    SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);
    const auto slowly = [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        response.status = 200;
    };
    std::vector<std::unique_ptr<Site>> sites;
    for (int i = 0; i < 4; ++i) sites.push_back(std::make_unique<Site>(slowly));
    std::vector<std::unique_ptr<LoopbackSocket>> silent;
    for (int i = 0; i < 10; ++i) silent.push_back(std::make_unique<LoopbackSocket>(true));
    const int dead = RefusingPort();
    using F = CheckOutcome::Failure;
    std::vector<std::string> urls;
    std::vector<F> expected;
    const auto add = [&](int port, int i, F what) {
        urls.push_back("http://127.0.0.1:" + std::to_string(port) + "/" + std::to_string(i));
        expected.push_back(what);
    };
    for (int i = 0; i < 100; ++i) {
        if (i % 5 == 0)
            add(silent[static_cast<std::size_t>(i / 5 % 10)]->Port(), i, F::TimedOut);
        else if (i % 5 == 1)
            add(dead, i, F::Refused);
        else
            add(sites[static_cast<std::size_t>(i % 4)]->Port(), i, F::None);
    }
    CheckLimits limits;
    limits.TimeoutMs = 2000;
    limits.BackoffMs = 100;
    std::vector<std::optional<CheckOutcome>> got(urls.size());
    const std::string broke = CheckInHelper(urls, limits, [&](const CheckedAddress& checked) {
        ASSERT_LT(checked.Index, got.size());
        got[checked.Index] = checked.Outcome;
    });
    EXPECT_EQ(broke, "");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        ASSERT_TRUE(got[i]);
        EXPECT_EQ(got[i]->What, expected[i]);
        EXPECT_EQ(got[i]->Fine(), expected[i] == F::None);
    }
}

}  // namespace
}  // namespace linkfold::linkcheck
