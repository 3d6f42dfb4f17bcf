// The program entry: the application, its main window, the run loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/forms.h"
#include "ui/platform/apptitle.h"
#include "ui/runmain.h"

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

int main(int argc, char* argv[])
{
    // The window takes no command line but the two questions every Linux
    // program answers without starting, and Qt gets none on its behalf.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("linkfold %s\n", LINKFOLD_VERSION);
        return EXIT_SUCCESS;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: linkfold [--version | --help]\n"
                    "Opens the window on the catalogue of links in the current folder "
                    "(category.dat, entry.dat).\n"
                    "linkfold-cli works on the same catalogue from the command line.\n");
        return EXIT_SUCCESS;
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(NoDisplayHandler);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QString::fromLatin1(linkfold::ApplicationTitle));

    // Only the main window now: the dialogs (frmCat, frment, frmOptions) are
    // created when they are first opened (forms.h), after the window is up.
    auto main = std::make_unique<linkfold::TfrmMain>();
    linkfold::frmMain = main.get();

    const int status = linkfold::RunMainWindow(app, *main);
    linkfold::DestroyCreatedForms();
    linkfold::frmMain = nullptr;
    return status;
}
