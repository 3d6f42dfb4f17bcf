// What keeping the recovery file costs, on the largest catalogue (20
// categories, 400 links).
//
// The write: one recovery write (the tables encoded, then written whole: a
// new file beside it, flushed, renamed, the folder flushed) against one
// crash-safe save of the same catalogue (SaveCatalogue, under the folder's
// lock as the window holds it), in turn, the order swapped every pair. The
// medians and their ratio, with the lowest and highest ratio of a pair.
// Goal: at most 1.2.
//
// The window: on Qt's offscreen platform, a timer due every millisecond
// shows how long the window's event loop is held up while the window,
// started on the largest catalogue, renames a link of its 381-link category
// (the dialog answered through the modal seam; the recovery file rewritten
// on its own thread) and, in turn, selects that category (the same refill of
// the list, no change, no write). For each kind of command: the longest
// lateness of the timer and the median of each command's longest. Goal: the
// longest across an edit under 50 ms.
//
// The memory: how far the peak resident memory rises over the memory in use
// before a step, for the steps that read files of any size at the start
// (the fingerprint of the data files, the data files against a record, the
// recovery file read) and for a whole start of the window, each on the
// largest catalogue and, in turn, with a sparse file of 1 GB in place of
// "entry.dat" or "linkfold.recovery". Goal: within a few MB of the largest
// catalogue's figure.
//
//   recovery_bench [PAIRS]        (60 pairs and 60 rounds unless given)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchstats.h"
#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/recovery.h"
#include "catalogue/safewrite.h"
#include "catalogue/tables.h"
#include "guardedmain.h"
#include "largestcatalogue.h"
#include "ui/forms.h"
#include "ui/frmdlg.h"
#include "ui/menumain.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageseam.h"
#include "ui/platform/modalseam.h"

namespace {

using namespace linkfold;
using bench::Highest;
using bench::Lowest;
using bench::Median;

void RecoveryWrite() { WriteFileWhole(RecoveryFile, EncodeRecovery(RecordOfTables(1, 1))); }

struct WriteFigures {
    double recovery, save, lowRatio, highRatio;
    double encode;  // the part on the window's thread: the tables encoded
};

WriteFigures CompareWrites(int pairs)
{
    bench::FillLargestCatalogue();
    const DataFolderLock lock = DataFolderLock::Acquire();
    SaveCatalogue();
    RecoveryWrite();
    std::vector<double> recoveries, saves, ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double r, s;
        if (pair % 2 == 0) {
            r = bench::Elapsed<std::milli>(RecoveryWrite);
            s = bench::Elapsed<std::milli>(SaveCatalogue);
        } else {
            s = bench::Elapsed<std::milli>(SaveCatalogue);
            r = bench::Elapsed<std::milli>(RecoveryWrite);
        }
        recoveries.push_back(r);
        saves.push_back(s);
        ratios.push_back(r / s);
    }
    std::vector<double> encodes;
    encodes.reserve(pairs);
    std::size_t encoded = 0;
    for (int i = 0; i < pairs; ++i)
        encodes.push_back(bench::Elapsed<std::milli>([&] { encoded += EncodeRecovery(RecordOfTables(1, 1)).size(); }));
    if (encoded == 0) std::abort();
    return {Median(recoveries), Median(saves), Lowest(ratios), Highest(ratios), Median(encodes)};
}

// The longest lateness of a timer due every millisecond, per command.
class StallProbe {
public:
    StallProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            if (current_) *current_ = std::max(*current_, now - last_ - 1.0);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    // What follows counts toward a new command of the series (or none).
    void Begin(std::vector<double>* series)
    {
        if (series) series->push_back(0);
        current_ = series ? &series->back() : nullptr;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double* current_ = nullptr;
};

void ClickCategory(int row)
{
    LfListBox* list = frmMain->lstCategory;
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

double NinthDecile(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

struct StallFigures {
    std::vector<double> edits, selections;
};

StallFigures CompareStalls(QApplication& app, int rounds)
{
    // The largest catalogue in the data files; the window loads it.
    bench::FillLargestCatalogue();
    SaveCatalogue();
    ResetCatalogue();
    ForgetLoad();

    MessageSeam messages;
    ModalSeam modal;
    auto window = std::make_unique<TfrmMain>();
    frmMain = window.get();
    if (!window->ShowMainWindow()) std::abort();
    int largeRow = -1, smallRow = -1;
    for (int row = 0; row < CatCount; ++row) {
        if (CatTable[row + 1].ID == bench::LargeCategoryID)
            largeRow = row;
        else if (smallRow < 0)
            smallRow = row;
    }

    StallFigures figures;
    StallProbe probe;
    int step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const int round = step / 3;
        if (round == rounds) {
            driver.stop();
            probe.Begin(nullptr);
            QCoreApplication::exit(0);  // quit() would close the window: Exit
            return;
        }
        switch (step++ % 3) {
        case 0:  // away from the large category, not measured
            probe.Begin(nullptr);
            ClickCategory(smallRow);
            break;
        case 1:
            probe.Begin(&figures.selections);
            ClickCategory(largeRow);
            break;
        case 2:
            probe.Begin(&figures.edits);
            modal.Expect([round](LfForm&) {
                frment->edtEnt->setText(QStringLiteral("Renamed %1").arg(round));
                frment->btnOK->click();
            });
            frmMain->btnEditEnt->click();
            break;
        }
    });
    driver.start(40);
    app.exec();
    if (ViewCount != bench::LargeCategoryLinks || modal.PendingCallbacks() != 0) std::abort();

    // Every edit was made, and the last one is in the recovery file.
    window->FlushRecovery();
    if (ReadRecovery().Changes != rounds || !messages.Shown().empty()) std::abort();
    frmMain = nullptr;
    window.reset();
    DestroyCreatedForms();
    return figures;
}

// Resident memory in MB, as /proc/self/status tells it: "VmRSS:" now,
// "VmHWM:" the peak since the last ResetPeak.
double ResidentMB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size()) / 1024.0;
    std::abort();
}

void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    if (!clear) std::abort();
}

// How far the peak rises above the memory in use before step.
template <class Step>
double PeakRise(Step&& step)
{
    ResetPeak();
    const double before = ResidentMB("VmRSS:");
    step();
    return ResidentMB("VmHWM:") - before;
}

constexpr std::uintmax_t Sparse1GB = std::uintmax_t(1) << 30;

// The largest catalogue in the data files, and the record of a run on them.
void LargestCatalogueFiles()
{
    bench::FillLargestCatalogue();
    ForgetLoad();
    SaveCatalogue();
    WriteFileWhole(RecoveryFile, EncodeRecovery(RecordOfTables(FingerprintDataFiles(), 1)));
}

// A file of 1 GB that takes no room on the disk.
void MakeSparse(const char* path)
{
    std::filesystem::remove(path);
    std::ofstream(path).close();
    std::filesystem::resize_file(path, Sparse1GB);
}

struct MemoryFigures {
    const char* step;
    double largest, sparse;  // MB
};

std::vector<MemoryFigures> CompareMemory()
{
    std::vector<MemoryFigures> figures;
    volatile std::uint64_t sink = 0;

    LargestCatalogueFiles();
    const RecoveryRecord record = ReadRecovery();
    const double fingerprint = PeakRise([&] { sink = sink + FingerprintDataFiles(); });
    const double hold = PeakRise([&] { sink = sink + DataFilesHold(record); });
    const double read = PeakRise([&] { sink = sink + ReadRecovery().Changes; });

    MakeSparse(EntryFile);
    const double fingerprintSparse = PeakRise([&] { sink = sink + FingerprintDataFiles(); });
    const double holdSparse = PeakRise([&] { sink = sink + DataFilesHold(record); });
    LargestCatalogueFiles();
    MakeSparse(RecoveryFile);
    const double readSparse = PeakRise([&] {
        try {
            sink = sink + ReadRecovery().Changes;
        } catch (const CatalogueError&) {
            sink = sink + 1;
        }
    });
    figures.push_back({"fingerprint of the data files", fingerprint, fingerprintSparse});
    figures.push_back({"data files against a record", hold, holdSparse});
    figures.push_back({"recovery file read", read, readSparse});

    // The window's start: once to load what Qt loads on a first window,
    // then on the largest catalogue and with the 1 GB "entry.dat".
    MessageSeam messages;
    const auto start = [] {
        ResetCatalogue();
        ForgetLoad();
        auto window = std::make_unique<TfrmMain>();
        frmMain = window.get();
        if (!window->ShowMainWindow()) std::abort();
        QCoreApplication::processEvents();
        frmMain = nullptr;
        window.reset();
    };
    LargestCatalogueFiles();
    std::filesystem::remove(RecoveryFile);
    start();
    const double window = PeakRise(start);
    MakeSparse(EntryFile);
    const double windowSparse = PeakRise(start);
    figures.push_back({"window start", window, windowSparse});
    std::filesystem::remove(EntryFile);
    std::filesystem::remove(RecoveryFile);
    if (sink == 0) std::abort();
    return figures;
}

int Run(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int pairs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const auto previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "linkfold-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    std::filesystem::current_path(folder);

    std::printf("peak resident memory above the memory in use before the step, in MB:\n");
    std::printf("  %-32s %16s %16s\n", "", "largest catalogue", "1 GB file");
    for (const MemoryFigures& f : CompareMemory()) std::printf("  %-32s %16.1f %16.1f\n", f.step, f.largest, f.sparse);

    const WriteFigures writes = CompareWrites(pairs);
    std::printf("%d categories, %d links; recovery file of %zu bytes\n", CatCount, EntCount,
                EncodeRecovery(RecordOfTables(1, 1)).size());
    std::printf("recovery write %.2f ms, crash-safe save %.2f ms (medians of %d pairs)\n", writes.recovery, writes.save,
                pairs);
    std::printf("recovery / save = %.2f (pairs %.2f..%.2f; goal <= 1.2)\n", writes.recovery / writes.save,
                writes.lowRatio, writes.highRatio);
    std::printf("of the write, on the window's thread: the tables encoded, %.3f ms (median)\n", writes.encode);

    const StallFigures stalls = CompareStalls(app, pairs);
    std::printf("event loop held up, longest across one command (%d of each):\n", pairs);
    std::printf("  rename a link       %.2f ms (median %.2f, 9 in 10 within %.2f)\n", Highest(stalls.edits),
                Median(stalls.edits), NinthDecile(stalls.edits));
    std::printf("  select its category %.2f ms (median %.2f, 9 in 10 within %.2f)\n", Highest(stalls.selections),
                Median(stalls.selections), NinthDecile(stalls.selections));
    std::printf("edit / select = %.2f (medians); longest across an edit %.2f ms (goal < 50)\n",
                Median(stalls.edits) / Median(stalls.selections), Highest(stalls.edits));

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return linkfold::bench::GuardedMain("recovery_bench", [&] { return Run(argc, argv); });
}
