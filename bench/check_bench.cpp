// check against loopback servers that hold every answer back by a delay:
// 400 links on one host name (bound by the cap of 2 connections per host)
// and 400 links spread over 39 host names, 127.0.0.2 to 127.0.0.40 through
// the name resolution seam (bound by the cap of 2 connections per host:
// 11 links on the busiest host, so 6 rounds).
// Each run's time is reported as a ratio to the ideal time for its limits,
// the busiest host's links / its cap x delay, and the heap it took at most, for delays of 100 ms
// and 300 ms: the heap should not grow with the delay. The servers run in
// processes of their own, so the heap is the checker's alone.
// SilentHosts: 400 links over 20 hosts (127.0.0.2 to 127.0.0.21, answers
// held back 100 ms), one in ten of them on a port of the host that takes
// connections and never answers, checked with 16 connections in all (as
// before) and with the default, in turns: the time of each, their ratio, and
// the most requests any server held at once (at most 2: the cap per host);
// medians of 3 pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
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

// 127.0.0.2 to 127.0.0.21.
std::vector<std::string> TwentyAddresses()
{
    std::vector<std::string> addresses;
    for (int last = 2; last <= 21; ++last) addresses.push_back("127.0.0." + std::to_string(last));
    return addresses;
}

// A port on the address that takes connections (into the system's queue) and never answers.
class SilentPort {
public:
    explicit SilentPort(const std::string& address)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        if (fd_ < 0 || ::inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd_, 64) != 0)
            std::abort();
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Every server the benchmarks ask, started by main() before this process
// has any thread.
struct Servers {
    ServerProcess OneHost{{"127.0.0.1"}, 100, 8, 200};
    ServerProcess ManyHosts100{ManyAddresses(), 100, 4, 200};
    ServerProcess ManyHosts300{ManyAddresses(), 300, 4, 200};
    ServerProcess TwentyHosts{TwentyAddresses(), 100, 4, 200};
    std::vector<std::unique_ptr<SilentPort>> Silent = [] {
        std::vector<std::unique_ptr<SilentPort>> ports;
        for (const std::string& address : TwentyAddresses()) ports.push_back(std::make_unique<SilentPort>(address));
        return ports;
    }();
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
    RunCheck(state, urls, 6 * delayMs / 1000.0);
    SetNameResolution({});
}

// One check of the silent-host links with these many connections in all:
// its time, or a negative one when a verdict is not what it should be.
double SilentHostsCheck(const std::vector<std::string>& urls, int jobs)
{
    CheckLimits limits;
    limits.UserAgent = "Linkfold/bench (link check)";
    limits.TimeoutMs = 3000;
    limits.Jobs = jobs;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<CheckOutcome> outcomes = CheckAddresses(urls, limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i].Fine() != (i % 10 != 0)) return -1;
    return seconds;
}

void SilentHosts(benchmark::State& state)
{
    const Servers& servers = *Started;
    SetNameResolution({});
    std::vector<std::string> urls;
    urls.reserve(Links);
    for (int i = 0; i < Links; ++i) {
        const auto host = static_cast<std::size_t>(i / 10 % 20);
        const int port = i % 10 == 0 ? servers.Silent[host]->Port() : servers.TwentyHosts.Port(host);
        urls.push_back("http://127.0.0." + std::to_string(host + 2) + ":" + std::to_string(port) + "/page" +
                       std::to_string(i));
    }
    const int pairs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> before, now;
        for (int pair = 0; pair < pairs; ++pair) {
            before.push_back(SilentHostsCheck(urls, 16));
            now.push_back(SilentHostsCheck(urls, CheckLimits().Jobs));
        }
        std::sort(before.begin(), before.end());
        std::sort(now.begin(), now.end());
        if (before.front() < 0 || now.front() < 0) state.SkipWithError("a verdict is not what it should be");
        const double medianBefore = before[before.size() / 2];
        const double medianNow = now[now.size() / 2];
        state.SetIterationTime(medianNow);
        state.counters["jobs16_s"] = medianBefore;
        state.counters["default_s"] = medianNow;
        state.counters["default_to_jobs16"] = medianNow / medianBefore;
    }
    long most = 0;
    for (std::size_t n = 0; n < 20; ++n) most = std::max(most, servers.TwentyHosts.MostHeld(n));
    state.counters["most_per_host"] = static_cast<double>(most);
}

BENCHMARK(OneHost)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ManyHosts)->Arg(100)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SilentHosts)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
