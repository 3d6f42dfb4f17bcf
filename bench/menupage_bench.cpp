// How long "Build Menu" takes for the largest catalogue, in each page style,
// next to writing the same bytes the same way without building them. Each
// build should stay within 1.2 times that.
//
// Both sides do the same file operation: "Build Menu" replaces an existing
// "menu.htm" through a new file beside it that is flushed and renamed into
// place (WriteFileWhole), and the plain side replaces an existing
// "plain.htm" with the finished page in the same steps (a new file, one
// write, flush, close, rename, flush of the folder). So the ratio shows only
// what the builder adds: rendering the page and planning the replacement.
//
// The machine is shared and file timings drift with its load, so the ratio
// comes from one benchmark that times a build and a plain write in turn, in
// alternating order, and compares the medians of the two series. That
// benchmark runs several times; the median of its ratios is printed with the
// lowest and the highest.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchstats.h"
#include "catalogue/tables.h"
#include "guardedmain.h"
#include "largestcatalogue.h"
#include "menupage/menupage.h"
#include "settings/colors.h"
#include "settings/pagestyle.h"

namespace {

using namespace linkfold;

// The floor: the finished page replaces "plain.htm" as the builder replaces
// "menu.htm": a new file beside it, one write, flush, close, rename over the
// old file, flush of the folder.
bool PlainWrite(const std::string& page)
{
    const char* const temporary = "plain.htm.new.tmp";
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary, "plain.htm") != 0) {
        ::unlink(temporary);
        return false;
    }
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = ::fsync(folder) == 0;
    return ::close(folder) == 0 && synced;
}

// The style of a benchmark's pages: its first argument.
TPageStyle StyleOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? TPageStyle::Classic : TPageStyle::Modern;
}

void BM_BuildMenuPage(benchmark::State& state)
{
    PageStyle = StyleOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(BuildMenuPage());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(RenderPage(PageStyle).size()));
}

// The page in memory only, without the file.
void BM_RenderPage(benchmark::State& state)
{
    const TPageStyle style = StyleOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(RenderPage(style));
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string page = RenderPage(StyleOf(state));
    for (auto _ : state)
        if (!PlainWrite(page)) {
            state.SkipWithError("plain write failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

// One entry per run of the alternating benchmark, for each style.
struct Runs {
    std::vector<double> BuildMedians, WriteMedians, Ratios;
};
Runs StyleRuns[2];

// One build and one plain write per iteration, the order swapped every time.
void BM_BuildAgainstPlainWrite(benchmark::State& state)
{
    PageStyle = StyleOf(state);
    Runs& runs = StyleRuns[state.range(0)];
    const std::string page = RenderPage(PageStyle);
    std::vector<double> builds, writes;
    const auto timed = [](auto&& step) { return bench::Elapsed<std::micro>(step); };
    bool buildFirst = true;
    for (auto _ : state) {
        const auto build = [&] { builds.push_back(timed([] { benchmark::DoNotOptimize(BuildMenuPage()); })); };
        const auto write = [&] { writes.push_back(timed([&] { benchmark::DoNotOptimize(PlainWrite(page)); })); };
        if (buildFirst) {
            build();
            write();
        } else {
            write();
            build();
        }
        buildFirst = !buildFirst;
    }
    runs.BuildMedians.push_back(bench::Median(builds));
    runs.WriteMedians.push_back(bench::Median(writes));
    runs.Ratios.push_back(runs.BuildMedians.back() / runs.WriteMedians.back());
    state.counters["build_us"] = runs.BuildMedians.back();
    state.counters["write_us"] = runs.WriteMedians.back();
    state.counters["build/write"] = runs.Ratios.back();
}

// Argument 0: the classic page; 1: the modern one.
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_BuildMenuPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(0)->Arg(1);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(0)->Arg(1);
// A fixed count, so that every call is one whole run of alternating pairs.
BENCHMARK(BM_BuildAgainstPlainWrite)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(150)
    ->Repetitions(7)
    ->ReportAggregatesOnly(false);

int Run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const auto previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "linkfold-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    std::filesystem::current_path(folder);

    bench::FillEvenCatalogue();
    // Both sides replace a file that is there, as a repeated build does.
    BuildMenuPage();
    if (!PlainWrite(RenderMenuPage())) return 1;
    std::printf("pages: classic %zu bytes, modern %zu bytes; %d categories, %d links\n", RenderMenuPage().size(),
                RenderPage(TPageStyle::Modern).size(), CatCount, EntCount);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    const char* const names[2] = {"", "modern "};
    for (int style = 0; style < 2; ++style) {
        const Runs& runs = StyleRuns[style];
        if (runs.Ratios.empty()) continue;
        using bench::Median;
        const auto low = bench::Lowest;
        const auto high = bench::Highest;
        std::printf("%s%zu runs of alternating pairs, medians of each run:\n", names[style], runs.Ratios.size());
        std::printf("  build       %.1f us (%.1f..%.1f)\n", Median(runs.BuildMedians), low(runs.BuildMedians),
                    high(runs.BuildMedians));
        std::printf("  plain write %.1f us (%.1f..%.1f)\n", Median(runs.WriteMedians), low(runs.WriteMedians),
                    high(runs.WriteMedians));
    }
    for (int style = 0; style < 2; ++style) {
        const Runs& runs = StyleRuns[style];
        if (runs.Ratios.empty()) continue;
        std::printf("%sbuild / write = %.2f (lowest %.2f, highest %.2f; goal <= 1.2)\n", names[style],
                    bench::Median(runs.Ratios), bench::Lowest(runs.Ratios), bench::Highest(runs.Ratios));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return linkfold::bench::GuardedMain("menupage_bench", [&] { return Run(argc, argv); });
}
