// Selecting a category of 381 links (stored in reverse name order) in the
// main window, against refilling a plain QListWidget of the same size with
// the same 381 texts, added in one call. Runs on Qt's offscreen platform.
//
// Two plain lists: one as QListWidget comes (it measures every row's text),
// the reference of the goal; and one with rows of one height, as the
// window's lists have, the cheapest refill Qt offers: beside it the ratio
// shows all that the window adds to Qt's own work.
//
// One benchmark does the three in turn, the order rotating every iteration,
// and compares the medians: the machine is shared and its speed drifts. Each
// is timed from the click (or the first call) until the list holds the new
// texts with the first selected; the layout and paint that Qt leaves for the
// event loop run outside the timings.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "benchstats.h"
#include "catalogue/tables.h"
#include "guardedmain.h"
#include "largestcatalogue.h"
#include "ui/forms.h"
#include "ui/menumain.h"
#include "ui/platform/listbox.h"
#include "ui/platform/textcodec.h"

namespace {

using namespace linkfold;

struct Fixture {
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<QListWidget> plain;
    std::unique_ptr<QListWidget> uniform;
    QStringList texts;  // the large category's links as the window lists them
    int largeRow = -1;
    int smallRow = -1;
};
Fixture* Setup = nullptr;

// A person's click on a row of the category list.
void ClickCategory(int row)
{
    LfListBox* list = frmMain->lstCategory;
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void Settle() { QCoreApplication::processEvents(); }

void SelectLarge() { ClickCategory(Setup->largeRow); }

void Refill(QListWidget& list)
{
    list.clear();
    list.addItems(Setup->texts);
    list.setCurrentRow(0);
}

void RefillPlain() { Refill(*Setup->plain); }
void RefillUniform() { Refill(*Setup->uniform); }

void CheckSelected()
{
    if (frmMain->lstEntry->Count() != bench::LargeCategoryLinks) std::abort();
}

void BM_SelectCategory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ClickCategory(Setup->smallRow);
        Settle();
        state.ResumeTiming();
        SelectLarge();
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
    CheckSelected();
}

void BM_RefillPlainList(benchmark::State& state)
{
    for (auto _ : state) {
        RefillPlain();
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
}

void BM_RefillUniformList(benchmark::State& state)
{
    for (auto _ : state) {
        RefillUniform();
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
}

struct Figures {
    double select = 0, plain = 0, uniform = 0, low = 0, high = 0, uniformLow = 0, uniformHigh = 0;
} Result;

// Per iteration: the selection and both refills, in an order that rotates.
void BM_SelectAgainstPlainRefill(benchmark::State& state)
{
    std::vector<double> times[3], ratios, uniformRatios;
    void (*const steps[3])() = {SelectLarge, RefillPlain, RefillUniform};
    int rotation = 0;
    for (auto _ : state) {
        ClickCategory(Setup->smallRow);
        Settle();
        double t[3];
        for (int k = 0; k < 3; ++k) {
            const int step = (rotation + k) % 3;
            t[step] = bench::Elapsed<std::milli>(steps[step]);
            Settle();
        }
        rotation = (rotation + 1) % 3;
        for (int k = 0; k < 3; ++k) times[k].push_back(t[k]);
        ratios.push_back(t[0] / t[1]);
        uniformRatios.push_back(t[0] / t[2]);
    }
    CheckSelected();
    using bench::Highest, bench::Lowest, bench::Median;
    Result = {Median(times[0]), Median(times[1]),      Median(times[2]),      Lowest(ratios),
              Highest(ratios),  Lowest(uniformRatios), Highest(uniformRatios)};
    state.counters["select_ms"] = Result.select;
    state.counters["plain_ms"] = Result.plain;
    state.counters["select/plain"] = Result.select / Result.plain;
}

BENCHMARK(BM_SelectCategory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefillPlainList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefillUniformList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectAgainstPlainRefill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

int Run(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    Fixture fixture;
    Setup = &fixture;
    fixture.window = std::make_unique<TfrmMain>();
    frmMain = fixture.window.get();
    bench::FillLargestCatalogue();
    CatSelIndex = 0;
    frmMain->FillCategoryList();
    frmMain->FillEntryList(frmMain->SelectedCatID());
    frmMain->show();
    for (int row = 0; row < CatCount; ++row) {
        if (CatTable[row + 1].ID == bench::LargeCategoryID)
            fixture.largeRow = row;
        else if (fixture.smallRow < 0)
            fixture.smallRow = row;
    }
    for (std::int32_t i = 1; i <= ViewCount; ++i) fixture.texts.append(FromCatalogueText(EntView[i].Name.View()));

    // The plain list: the same size, in a window of its own.
    fixture.plain = std::make_unique<QListWidget>();
    fixture.plain->setFixedSize(241, 177);
    fixture.plain->show();
    fixture.uniform = std::make_unique<QListWidget>();
    fixture.uniform->setFixedSize(241, 177);
    fixture.uniform->setUniformItemSizes(true);
    fixture.uniform->show();
    Settle();

    std::printf("category of %lld links, selected in a window of %d categories and %d links\n",
                static_cast<long long>(fixture.texts.size()), CatCount, EntCount);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Result.plain > 0) {
        std::printf("select %.2f ms, plain refill %.2f ms, refill with rows of one height %.2f ms "
                    "(medians of rotating runs)\n",
                    Result.select, Result.plain, Result.uniform);
        std::printf("select / plain = %.2f (per run %.2f..%.2f; goal <= 1.5)\n", Result.select / Result.plain,
                    Result.low, Result.high);
        std::printf("select / rows of one height = %.2f (per run %.2f..%.2f)\n", Result.select / Result.uniform,
                    Result.uniformLow, Result.uniformHigh);
    }

    fixture.uniform.reset();
    fixture.plain.reset();
    frmMain = nullptr;
    fixture.window.reset();
    DestroyCreatedForms();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return linkfold::bench::GuardedMain("selection_bench", [&] { return Run(argc, argv); });
}
