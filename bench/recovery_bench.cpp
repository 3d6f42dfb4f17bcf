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
#include <memory>
#include <string>
#include <vector>

#include "benchstats.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/recovery.h"
#include "catalogue/safewrite.h"
#include "catalogue/tables.h"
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
            const double now = clock_.nsecsElapsed() / 1e6;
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
        if (CatTable[row + 1].ID == bench::LargeCategoryID) largeRow = row;
        else if (smallRow < 0) smallRow = row;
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

} // namespace

int main(int argc, char** argv)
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

    const WriteFigures writes = CompareWrites(pairs);
    std::printf("%d categories, %d links; recovery file of %zu bytes\n", CatCount, EntCount,
                EncodeRecovery(RecordOfTables(1, 1)).size());
    std::printf("recovery write %.2f ms, crash-safe save %.2f ms (medians of %d pairs)\n", writes.recovery,
                writes.save, pairs);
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
