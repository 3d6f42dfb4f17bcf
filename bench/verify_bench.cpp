// The window's event loop while Verify checks 400 links, against the same
// loop with no check running. The links are spread over 39 loopback servers
// (127.0.0.2 to 127.0.0.40, reached through the name resolution seam) that
// hold every answer back by 100 ms and then answer 404, so every link comes
// into the dialog's list: the most the window has to do for a check. The
// check runs in the helper program of this build, as Verify runs it.
//
// A timer due every 5 ms runs on the window's thread; how much later than
// due it fires is how long the loop was kept from the person's input. The
// longest such stall is taken over a whole check (from the press of Verify
// to its last result) and over as long a time without one, in turn, the
// order swapped every round; each round gives the ratio of the two. The
// servers run in a process of their own, as web servers do, so that only
// the window's own threads share its process; they count the requests they
// answer, and the ideal time of a check is what those requests take at the
// connection caps: the larger of requests / 16 and the most to one server
// / 2, times the delay. Runs on Qt's offscreen platform.
//
//   verify_bench [ROUNDS]        (5 rounds unless given)
#include <httplib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchstats.h"
#include "catalogue/tables.h"
#include "guardedmain.h"
#include "largestcatalogue.h"
#include "linkcheck/checklimits.h"
#include "linkcheck/helperprogram.h"
#include "linkcheck/nameresolution.h"
#include "serverprocess.h"
#include "ui/forms.h"
#include "ui/linkcheckdialog.h"
#include "ui/menumain.h"

namespace {

using namespace linkfold;
constexpr int DelayMs = 100;
constexpr int TickMs = 5;
constexpr int Servers = 39;

// The servers, one on each of 127.0.0.2 to 127.0.0.40.
std::vector<std::string> ServerAddresses()
{
    std::vector<std::string> addresses;
    addresses.reserve(Servers);
    for (int n = 0; n < Servers; ++n) addresses.push_back("127.0.0." + std::to_string(n + 2));
    return addresses;
}

// What the servers have answered so far, for the ideal time of what they answer next.
struct Asked {
    std::vector<long> PerServer;
    static Asked Now(const bench::ServerProcess& servers)
    {
        Asked asked;
        for (int n = 0; n < Servers; ++n) asked.PerServer.push_back(servers.Requests(n));
        return asked;
    }
};

// The shortest time the requests asked since before could take at the caps.
double IdealSeconds(const Asked& before, const Asked& after, const linkcheck::CheckLimits& limits, long* requests)
{
    long all = 0, most = 0;
    for (int n = 0; n < Servers; ++n) {
        const long asked = after.PerServer[n] - before.PerServer[n];
        all += asked;
        most = std::max(most, asked);
    }
    *requests = all;
    const double atCaps = std::max(static_cast<double>(all) / limits.Jobs, static_cast<double>(most) / limits.PerHost);
    return std::ceil(atCaps) * DelayMs / 1000.0;
}

struct Measure {
    double longestStallMs = 0;
    double seconds = 0;
};

// Runs the event loop until done() holds and at least minSeconds have
// passed, and gives the longest lateness of a timer due every TickMs.
Measure RunLoop(const std::function<bool()>& done, double minSeconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double worst = 0;
    bool finished = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(TickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, static_cast<double>(now - last) / 1e6 - TickMs);
        last = now;
        finished = done() && static_cast<double>(now) / 1e9 >= minSeconds;
    });
    tick.start();
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {worst, static_cast<double>(clock.nsecsElapsed()) / 1e9};
}

int Run(int argc, char** argv)
{
    const bench::ServerProcess servers(ServerAddresses(), DelayMs, 4, 404);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // hN.bench is 127.0.0.N; nothing else is asked.
    linkcheck::NameRules names;
    for (int n = 0; n < Servers; ++n) {
        const std::string last = std::to_string(n + 2);
        names.push_back({"h" + last + ".bench", {linkcheck::Resolution::Kind::Address, "127.0.0." + last}});
    }
    names.push_back({"*", {linkcheck::Resolution::Kind::Unresolvable, {}}});
    linkcheck::SetNameResolution(names);
    linkcheck::SetCheckHelperProgram(LINKFOLD_CHECK_HELPER);

    // The window on the largest catalogue, every link on one of the servers.
    const auto folder =
        std::filesystem::temp_directory_path() / ("linkfold-verify-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    auto window = std::make_unique<TfrmMain>();
    frmMain = window.get();
    bench::FillEvenCatalogue();
    for (int m = 1; m <= EntCount; ++m) {
        const int n = m % Servers;
        std::string address = "h";
        address += std::to_string(n + 2) + ".bench:" + std::to_string(servers.Port(n)) + "/page" + std::to_string(m);
        EntTable[m].URL.Assign(address);
    }
    CatSelIndex = 0;
    frmMain->FillCategoryList();
    frmMain->FillEntryList(frmMain->SelectedCatID());
    frmMain->show();
    QCoreApplication::processEvents();

    LinkCheckDialog& dialog = LinkCheckDialogOf(*frmMain);
    std::vector<double> checkStalls, idleStalls, ratios, checkSeconds, idealSeconds;
    double idleFor = MaxEnts / 16.0 * DelayMs / 1000.0;  // until a check has been timed
    for (int round = 0; round < rounds; ++round) {
        double checkStall = 0, idleStall = 0;
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0) {
                idleStall = RunLoop([] { return true; }, idleFor).longestStallMs;
                continue;
            }
            const Asked before = Asked::Now(servers);
            frmMain->Button1->click();
            const Measure check = RunLoop([&] { return !dialog.Running(); }, 0);
            if (dialog.lstResults->topLevelItemCount() != EntCount) {
                std::fprintf(stderr, "verify_bench: %d of %d links listed: %s\n",
                             dialog.lstResults->topLevelItemCount(), EntCount,
                             dialog.lblStatus->text().toLocal8Bit().constData());
                return 1;
            }
            long requests = 0;
            const double ideal = IdealSeconds(before, Asked::Now(servers), WindowCheckLimits(), &requests);
            std::printf("round %d: check %.2f s (ideal %.2f s for its %ld requests), longest stall %.1f ms\n",
                        round + 1, check.seconds, ideal, requests, check.longestStallMs);
            checkStall = check.longestStallMs;
            checkSeconds.push_back(check.seconds);
            idealSeconds.push_back(ideal);
            idleFor = check.seconds;
        }
        std::printf("round %d: longest stall without a check %.1f ms; during / without %.2f\n", round + 1, idleStall,
                    checkStall / std::max(0.001, idleStall));
        checkStalls.push_back(checkStall);
        idleStalls.push_back(idleStall);
        ratios.push_back(checkStall / std::max(0.001, idleStall));
    }

    using bench::Highest, bench::Lowest, bench::Median;
    std::printf("%d rounds: a check of %d links on %d servers holding every answer back by %d ms, "
                "against as long without a check; a timer due every %d ms\n",
                rounds, EntCount, Servers, DelayMs, TickMs);
    std::printf("check takes %.2f s (median; ideal %.2f s for the requests it made): %.2f times the ideal\n",
                Median(checkSeconds), Median(idealSeconds), Median(checkSeconds) / Median(idealSeconds));
    std::printf("longest stall during a check: median %.1f ms (%.1f..%.1f)\n", Median(checkStalls), Lowest(checkStalls),
                Highest(checkStalls));
    std::printf("longest stall without a check: median %.1f ms (%.1f..%.1f)\n", Median(idleStalls), Lowest(idleStalls),
                Highest(idleStalls));
    std::printf("during / without, per round: median %.2f (%.2f..%.2f) (goal: at most 1.5, and no stall over 50 ms)\n",
                Median(ratios), Lowest(ratios), Highest(ratios));

    dialog.close();
    window.reset();
    frmMain = nullptr;
    linkcheck::SetNameResolution({});
    linkcheck::SetCheckHelperProgram("");
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return linkfold::bench::GuardedMain("verify_bench", [&] { return Run(argc, argv); });
}
