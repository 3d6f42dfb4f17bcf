// check against loopback servers that hold every answer back by a delay:
// 400 links on one host name (bound by the cap of 2 connections per host)
// and 400 links spread over 39 host names, 127.0.0.2 to 127.0.0.40 through
// the name resolution seam (bound by the cap of 16 connections in all).
// Each run's time is reported as a ratio to the ideal time for its limits,
// links / cap x delay, and the heap it took at most, for delays of 100 ms
// and 300 ms: the heap should not grow with the delay. The servers run in
// processes of their own, so the heap is the checker's alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <string>
#include <vector>

#include "linkcheck/nameresolution.h"
#include "linkcheck/transfers.h"
#include "serverprocess.h"

namespace {

using namespace linkfold::linkcheck;
using linkfold::bench::ServerProcess;
constexpr int Links = 400;

// 127.0.0.2 to 127.0.0.40.
std::vector<std::string> ManyAddresses()
{
    std::vector<std::string> addresses;
    for (int last = 2; last <= 40; ++last) addresses.push_back("127.0.0." + std::to_string(last));
    return addresses;
}

// hN.bench, the name of 127.0.0.N.
std::string HostName(int last)
{
    std::string name = "h";
    name += std::to_string(last);
    name += ".bench";
    return name;
}

// Every server the benchmarks ask, started by main() before this process
// has any thread.
struct Servers {
    ServerProcess OneHost{{"127.0.0.1"}, 100, 8, 200};
    ServerProcess ManyHosts100{ManyAddresses(), 100, 4, 200};
    ServerProcess ManyHosts300{ManyAddresses(), 300, 4, 200};
};
const Servers* Started = nullptr;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Runs one check of the urls and reports its time against the ideal.
void RunCheck(benchmark::State& state, const std::vector<std::string>& urls, double idealSeconds)
{
    CheckLimits limits;
    limits.UserAgent = "Linkfold/bench (link check)";
    for (auto _ : state) {
        const std::size_t heapBefore = HeapInUse();
        std::size_t heapPeak = heapBefore;
        const auto start = std::chrono::steady_clock::now();
        const std::vector<CheckOutcome> outcomes = CheckAddresses(
            urls, limits, [&](int, std::size_t, const CheckOutcome&) { heapPeak = std::max(heapPeak, HeapInUse()); });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        int fine = 0;
        for (const CheckOutcome& outcome : outcomes) fine += outcome.Fine() ? 1 : 0;
        if (fine != Links) state.SkipWithError("not every link answered 200");
        state.counters["ratio_to_ideal"] = seconds / idealSeconds;
        state.counters["ideal_s"] = idealSeconds;
        state.counters["heap_peak_kB"] = static_cast<double>(heapPeak - heapBefore) / 1024.0;
    }
}

void OneHost(benchmark::State& state)
{
    const int delayMs = static_cast<int>(state.range(0));
    const ServerProcess& server = Started->OneHost;
    SetNameResolution({{"*", {Resolution::Kind::Address, "127.0.0.1"}}});
    std::vector<std::string> urls;
    urls.reserve(Links);
    for (int i = 0; i < Links; ++i)
        urls.push_back("http://one.bench:" + std::to_string(server.Port(0)) + "/page" + std::to_string(i));
    RunCheck(state, urls, Links / 2.0 * delayMs / 1000.0);
    SetNameResolution({});
}

void ManyHosts(benchmark::State& state)
{
    const int delayMs = static_cast<int>(state.range(0));
    const ServerProcess& servers = delayMs == 300 ? Started->ManyHosts300 : Started->ManyHosts100;
    // hN.bench is 127.0.0.N; nothing else is asked.
    NameRules names;
    for (int last = 2; last <= 40; ++last)
        names.push_back({HostName(last), {Resolution::Kind::Address, "127.0.0." + std::to_string(last)}});
    names.push_back({"*", {Resolution::Kind::Unresolvable, {}}});
    SetNameResolution(names);
    std::vector<std::string> urls;
    urls.reserve(Links);
    for (int i = 0; i < Links; ++i) {
        const int n = i % 39;
        urls.push_back("http://" + HostName(n + 2) + ":" + std::to_string(servers.Port(n)) + "/page" +
                       std::to_string(i));
    }
    RunCheck(state, urls, Links / 16.0 * delayMs / 1000.0);
    SetNameResolution({});
}

BENCHMARK(OneHost)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ManyHosts)->Arg(100)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    const Servers servers;
    Started = &servers;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
