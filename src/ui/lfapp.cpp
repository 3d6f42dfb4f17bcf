// The program entry: the application, its main window, the run loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "linkfold/version.h"
#include "ui/commandline.h"
#include "ui/forms.h"
#include "ui/platform/apptitle.h"
#include "ui/runmain.h"

namespace {

// The exit status when nothing was done (the catalogue is open elsewhere, or
// no display could be reached), as linkfold-cli gives it.
constexpr int NothingDone = 2;

// What Qt says while it looks for the display. It ends the program with
// abort() when it cannot reach one, after advice meant for whoever packaged
// it; so nothing of it is shown then but the plain reason and an error
// status. When the display is reached, what it said is shown after all.
std::vector<std::pair<QtMsgType, QString>> startMessages;

void NoDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Linkfold cannot open its window: no display could be reached.\n");
        std::_Exit(NothingDone);
    }
    startMessages.emplace_back(type, message);
}

// A command line or folder that cannot be used: nothing was started.
constexpr int WrongCommandLine = 2;

}  // namespace

int main(int argc, char* argv[])
{
    // The window takes its data folder and the two questions every Linux
    // program answers without starting; Qt gets no argument on its behalf.
    const linkfold::WindowCommandLine line = linkfold::ParseWindowCommandLine({argv + 1, argv + argc});
    switch (line.What) {
    case linkfold::WindowCommandLine::Action::Version:
        std::printf("linkfold %s\n", LINKFOLD_VERSION);
        return EXIT_SUCCESS;
    case linkfold::WindowCommandLine::Action::Help: std::fputs(linkfold::WindowHelpText, stdout); return EXIT_SUCCESS;
    case linkfold::WindowCommandLine::Action::Wrong:
        std::fprintf(stderr, "linkfold: %s\n", line.Error.c_str());
        return WrongCommandLine;
    case linkfold::WindowCommandLine::Action::Run: break;
    }
    // A folder that cannot be used opens no window; one that is missing is
    // made only once the display is known to work, so that a start without
    // one leaves nothing behind.
    const auto refuseFolder = [](const std::string& error) {
        std::fprintf(stderr, "linkfold: %s\n", error.c_str());
        return WrongCommandLine;
    };
    if (!line.Folder.empty()) {
        const std::string error = linkfold::CheckDataFolder(line.Folder);
        if (!error.empty()) return refuseFolder(error);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(NoDisplayHandler);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    for (const auto& [type, message] : startMessages) qt_message_output(type, {}, message);
    startMessages.clear();
    if (!line.Folder.empty()) {
        const std::string error = linkfold::EnterDataFolder(line.Folder);
        if (!error.empty()) return refuseFolder(error);
    }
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
