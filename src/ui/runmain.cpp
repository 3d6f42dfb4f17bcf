#include "ui/runmain.h"

#include <QApplication>
#include <cstdlib>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "ui/menumain.h"
#include "ui/platform/endsignals.h"

namespace linkfold {

int RunMainWindow(QApplication& app, TfrmMain& window)
{
    // A catalogue that is open elsewhere was named in a box: nothing was done.
    constexpr int NothingDone = 2;
    if (!window.ShowMainWindow()) return NothingDone;

    // Asked to end: every event loop returns, the open ones (a dialog, a
    // box) as cancelled, and the exit sequence runs once nothing is open.
    bool endRequested = false;
    const auto requestEnd = [&endRequested] {
        endRequested = true;
        QCoreApplication::exit(EXIT_SUCCESS);
    };
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::EndRequested, &app, requestEnd);
#if QT_CONFIG(sessionmanager)
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager&) { requestEnd(); }, Qt::DirectConnection);
#endif

    const int status = app.exec();
    if (!endRequested) return status;
    return window.EndWithoutQuestions() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace linkfold
