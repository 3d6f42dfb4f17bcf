// Opens the main window on the catalogue in a folder and saves what the
// display shows of it, for the picture in docs/. Not a test.
//   linkfold_mainwindow_shot DATA_FOLDER OUTPUT.png
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "ui/menumain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    linkfold::TfrmMain window;
    linkfold::frmMain = &window;
    window.ShowMainWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(300);
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    linkfold::frmMain = nullptr;
    return 0;
}
