// linkfold-check: the network work of a check in a process of its own, for
// linkfold and linkfold-cli, which start it. It reads one request (one line)
// on standard input, checks its addresses, and writes a line for each link
// as its verdict comes, then an end line (checkprotocol.h). A request it
// cannot read, or a check that cannot run, gets a line that says why and
// status 2. While it checks, it says every few seconds that it is at work;
// it ends itself as soon as its caller is gone.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "linkcheck/archivelookup.h"
#include "linkcheck/checkprotocol.h"
#include "linkcheck/helpercheck.h"
#include "linkcheck/httpsupgrade.h"
#include "linkcheck/nameresolution.h"
#include "linkcheck/transfers.h"

namespace {

using namespace linkfold::linkcheck;

// The largest request taken: far above 400 addresses of 255 bytes each.
constexpr std::size_t MostRequestBytes = 16 << 20;

// Each line goes out whole as soon as it is written, from whichever thread.
void Say(const std::string& line)
{
    static std::mutex saying;
    const std::lock_guard<std::mutex> guard(saying);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) std::exit(3);
}

int Refuse(const std::string& why)
{
    Say(FailedLine(why));
    return 2;
}

// Killed when the thread that started this process ends, and gone at once
// when that already happened: no check goes on for a caller that has died.
void EndWithCaller()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* caller = std::getenv(CheckCallerVariable);
    if (caller && std::to_string(::getppid()) != caller) std::_Exit(3);
}

// As many connections as the descriptors allow: the soft limit raised to the hard one.
void AllowEveryDescriptor()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Says that the check is at work every few seconds until it ends, so that
// a link that takes long is not taken for a helper that hangs.
class WorkingNotes {
public:
    WorkingNotes()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!cv_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) Say(WorkingLine());
          })
    {
    }
    ~WorkingNotes() { Stop(); }
    WorkingNotes(const WorkingNotes&) = delete;
    WorkingNotes& operator=(const WorkingNotes&) = delete;
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char**)
{
    EndWithCaller();
    if (argc > 1) {
        std::cerr << "linkfold-check: the link checker's helper for linkfold and linkfold-cli; "
                     "they start it and give it its work on standard input.\n";
        return 2;
    }
    std::string line;
    for (int c; (c = std::getchar()) != EOF && c != '\n';) {
        if (line.size() >= MostRequestBytes) return Refuse("the request is too large");
        line += static_cast<char>(c);
    }
    CheckRequest request;
    try {
        request = ReadRequest(line);
    } catch (const ProtocolError& error) {
        return Refuse(std::string("not a request of this version of linkfold-check: ") + error.what());
    }
    SetNameResolution(request.Names);
    AllowEveryDescriptor();
    WorkingNotes working;
    // A link not fine waits for the archive's answer, when one is asked
    // for; the archive is asked on a thread of its own while the check goes on.
    std::vector<CheckOutcome> held(request.Urls.size());
    try {
        ArchiveAsker archive(request.Limits, [&](std::size_t index, const ArchivedCopy& copy) {
            held[index].Archive = copy;
            Say(CheckedLine({index, held[index], ""}));
        });
        CheckAddresses(request.Urls, request.Limits, [&](int, std::size_t index, const CheckOutcome& outcome) {
            if (WantsArchivedCopy(request.Limits, outcome)) {
                held[index] = outcome;
                archive.Ask(index, request.Urls[index]);
                return;
            }
            const CheckTarget target{{}, {}, {}, request.Urls[index], 0};
            Say(CheckedLine({index, outcome, HttpsUpgrade(target, outcome).value_or("")}));
        });
    } catch (const std::exception& error) {
        return Refuse(error.what());
    }
    working.Stop();  // nothing after the end line
    Say(EndLine());
    return 0;
}
