// How long "Build Menu" takes for the largest catalogue, next to writing the
// same bytes with one plain write. The build should stay within twice that.
//
// The machine is shared and file timings drift with its load, so the ratio
// comes from one benchmark that times a build and a plain write in turn, in
// alternating order, and compares the medians of the two series.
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

#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "settings/colors.h"

namespace {

using namespace linkfold;

// Text of exactly `size` characters, unique through its leading number.
std::string Filled(std::string text, int size)
{
    text.resize(size, 'x');
    return text;
}

// 20 categories of 20 links: every name 50 characters, every address 255.
void FillLargestCatalogue()
{
    ResetCatalogue();
    SetColorDefaults();
    for (int id = 1; id <= MaxCats; ++id) {
        TCategory& category = CatTable[++CatCount];
        category.ID = id;
        SetCategoryName(category, Filled("Category " + std::to_string(id) + " ", NameCapacity));
        LastCatID = id;
    }
    for (int m = 1; m <= MaxEnts; ++m) {
        TEntry& entry = EntTable[++EntCount];
        entry.CatID = (m - 1) % MaxCats + 1;
        SetEntryName(entry, Filled("Link " + std::to_string(m) + " ", NameCapacity));
        entry.URL.Assign(Filled("www.example.com/" + std::to_string(m) + "/", URLCapacity));
        entry.Slot = m;
        ++CatTable[entry.CatID].NumEntries;
    }
}

// The floor: create, one write of the finished page, close.
bool PlainWrite(const std::string& page)
{
    const int fd = ::open("plain.htm", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    return ::close(fd) == 0 && written;
}

void BM_BuildMenuPage(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(BuildMenuPage());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(RenderMenuPage().size()));
}

// The page in memory only, without the file.
void BM_RenderMenuPage(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RenderMenuPage());
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string page = RenderMenuPage();
    for (auto _ : state)
        if (!PlainWrite(page)) {
            state.SkipWithError("plain write failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double BuildMicroseconds = 0;
double WriteMicroseconds = 0;

// One build and one plain write per iteration, the order swapped every time.
void BM_BuildAgainstPlainWrite(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string page = RenderMenuPage();
    std::vector<double> builds, writes;
    const auto timed = [](auto&& step) {
        const auto start = Clock::now();
        step();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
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
    BuildMicroseconds = Median(builds);
    WriteMicroseconds = Median(writes);
    state.counters["build_us"] = BuildMicroseconds;
    state.counters["write_us"] = WriteMicroseconds;
    state.counters["build/write"] = BuildMicroseconds / WriteMicroseconds;
}

BENCHMARK(BM_RenderMenuPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMenuPage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BuildAgainstPlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const auto previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "linkfold-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    std::filesystem::current_path(folder);

    FillLargestCatalogue();
    std::printf("page: %zu bytes, %d categories, %d links\n", RenderMenuPage().size(), CatCount, EntCount);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (WriteMicroseconds > 0)
        std::printf("build %.1f us, plain write %.1f us (medians of alternating runs): "
                    "build / write = %.2f (goal <= 2)\n",
                    BuildMicroseconds, WriteMicroseconds, BuildMicroseconds / WriteMicroseconds);
    return 0;
}
