// How long "Build Menu" takes for the largest catalogue, next to writing the
// same bytes with one plain write. The build should stay within twice that.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "settings/colors.h"

namespace {

using namespace linkfold;

// Text of exactly `size` characters, unique through its leading number.
std::string Filled(const std::string& lead, int size)
{
    std::string text = lead;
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

// The floor: create, one write of the finished page, close.
void BM_PlainWrite(benchmark::State& state)
{
    const std::string page = RenderMenuPage();
    for (auto _ : state) {
        const int fd = ::open("plain.htm", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
            ::close(fd) != 0) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

BENCHMARK(BM_BuildMenuPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderMenuPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// Shows the usual table and keeps each benchmark's median for the ratio.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    MedianKeeper() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> Medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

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
    MedianKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    const auto build = reporter.Medians.find("BM_BuildMenuPage");
    const auto write = reporter.Medians.find("BM_PlainWrite");
    if (build == reporter.Medians.end() || write == reporter.Medians.end()) return 0;  // filtered out
    const double ratio = build->second / write->second;
    std::printf("build %.1f us, plain write %.1f us (medians): build / write = %.2f (goal <= 2)\n",
                build->second, write->second, ratio);
    return 0;
}
