// Opens the main window on the catalogue in a folder and saves what the
// display shows of it, for the pictures in docs/. Not a test. With "options"
// it presses "Options" and saves the options dialog instead.
//   linkfold_mainwindow_shot DATA_FOLDER OUTPUT.png [options]
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "ui/forms.h"
#include "ui/frmopts.h"
#include "ui/menumain.h"

namespace {

// Waits until the window is drawn, then saves its frame as the display shows it.
bool SaveShot(QWidget& window, const QString& output)
{
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QTest::qWait(300);
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.save(output)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool optionsDialog = argc == 4 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("options");
    if (argc != 3 && !optionsDialog) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUTPUT.png [options]\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    linkfold::TfrmMain window;
    linkfold::frmMain = &window;
    linkfold::TfrmOptions options;
    linkfold::frmOptions = &options;
    window.ShowMainWindow();
    bool saved = false;
    if (optionsDialog) {
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        // The dialog is modal: it is taken from inside its own event loop.
        QTimer::singleShot(0, &options, [&] {
            saved = SaveShot(options, output);
            options.close();
        });
        window.btnOptions->click();
    } else {
        saved = SaveShot(window, output);
    }
    linkfold::frmOptions = nullptr;
    linkfold::frmMain = nullptr;
    return saved ? 0 : 1;
}
