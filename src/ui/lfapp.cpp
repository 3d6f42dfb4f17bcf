// The program entry: the application, its windows, the run loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/catdlg.h"
#include "ui/forms.h"
#include "ui/frmdlg.h"
#include "ui/frmopts.h"
#include "ui/platform/apptitle.h"

namespace {

// Qt ends the program with abort() when it cannot reach a display; say so
// plainly and leave with an error status instead.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Linkfold cannot open its window: no display could be reached.\n");
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

int main(int, char* argv[])
{
    // The program takes no command line, and neither does Qt on its behalf.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(NoDisplayHandler);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QString::fromLatin1(linkfold::ApplicationTitle));

    // The windows, in this order; the first is the main window.
    auto main = std::make_unique<linkfold::TfrmMain>();
    linkfold::frmMain = main.get();
    // Then the dialogs: frmCat (catdlg), frment (frmdlg), frmOptions (frmopts).
    auto cat = std::make_unique<linkfold::TfrmCat>();
    linkfold::frmCat = cat.get();
    auto ent = std::make_unique<linkfold::Tfrment>();
    linkfold::frment = ent.get();
    auto options = std::make_unique<linkfold::TfrmOptions>();
    linkfold::frmOptions = options.get();

    // A catalogue that is open elsewhere was named in a box: nothing to run.
    const int status = linkfold::frmMain->ShowMainWindow() ? app.exec() : EXIT_FAILURE;
    linkfold::frmOptions = nullptr;
    linkfold::frment = nullptr;
    linkfold::frmCat = nullptr;
    linkfold::frmMain = nullptr;
    return status;
}
