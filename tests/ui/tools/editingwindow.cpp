// A run of the real window program that makes edits and then waits to be
// ended, for the tests of what ends a run. It starts the main window on a
// data folder as linkfold does (RunMainWindow), makes the edits through the
// window's own handlers once the event loop runs (dialogs typed into through
// the modal seam, message boxes answered OK), creates READY_FILE, and goes on
// until it is ended. Not a test itself.
//   linkfold_editing_window FOLDER READY_FILE [--no-save] [--slow-recovery] EDIT...
// EDIT: category=NAME (New category), link=NAME=URL (New link in the
// selected category), rename=NAME (Edit the selected category),
// delete-link (Delete the selected link), hold-dialog=NAME (New category,
// NAME typed, and the dialog kept open until the run ends; READY_FILE is
// created while it is open). --no-save unticks "Save File";
// --slow-recovery makes every write of the recovery file take a second
// longer, as on a slow disk, so that the run's end finds one under way.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/fileio.h"
#include "catalogue/recovery.h"
#include "ui/catdlg.h"
#include "ui/forms.h"
#include "ui/frmdlg.h"
#include "ui/menumain.h"
#include "ui/platform/messageseam.h"
#include "ui/platform/modalseam.h"
#include "ui/runmain.h"

namespace {

using namespace linkfold;

void TypeCategory(ModalSeam& modal, const QString& name)
{
    modal.Expect([name](LfForm&) {
        frmCat->edtCat->setText(name);
        frmCat->btnOK->click();
    });
}

void MarkReady(const std::string& ready) { std::ofstream(ready) << "ready\n"; }

bool Edit(TfrmMain& window, ModalSeam& modal, const std::string& edit, const std::string& ready)
{
    const QString text = QString::fromStdString(edit);
    const QString value = text.section(QLatin1Char('='), 1);
    if (text.startsWith(QLatin1String("category="))) {
        TypeCategory(modal, value);
        window.btnNewCat->click();
    } else if (text.startsWith(QLatin1String("rename="))) {
        TypeCategory(modal, value);
        window.btnEditCat->click();
    } else if (text.startsWith(QLatin1String("link="))) {
        const QString name = text.section(QLatin1Char('='), 1, 1), url = text.section(QLatin1Char('='), 2);
        modal.Expect([name, url](LfForm&) {
            frment->edtEnt->setText(name);
            frment->edtURL->setText(url);
            frment->btnOK->click();
        });
        window.btnNewEnt->click();
    } else if (text.startsWith(QLatin1String("hold-dialog="))) {
        modal.Expect([value, ready](LfForm&) {
            frmCat->edtCat->setText(value);
            MarkReady(ready);
            QEventLoop().exec();  // until the run ends
        });
        window.btnNewCat->click();
    } else if (edit == "delete-link") {
        window.btnDelEnt->click();
    } else {
        std::fprintf(stderr, "unknown edit: %s\n", edit.c_str());
        return false;
    }
    return modal.PendingCallbacks() == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: %s FOLDER READY_FILE [--no-save] EDIT...\n", argv[0]);
        return 2;
    }
    const std::string ready = argv[2];
    std::vector<std::string> edits(argv + 3, argv + argc);
    const auto option = [&edits](const char* name) {
        const bool given = !edits.empty() && edits.front() == name;
        if (given) edits.erase(edits.begin());
        return given;
    };
    const bool keepUnsaved = option("--no-save");
    if (option("--slow-recovery"))
        SetFileFaultHook([](FileOp op, const std::string& name) {
            if (op == FileOp::Flush && name.size() >= std::strlen(RecoveryFile) &&
                name.compare(name.size() - std::strlen(RecoveryFile), std::string::npos, RecoveryFile) == 0)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            return 0;
        });

    MessageSeam messages;
    ModalSeam modal;
    TfrmMain window;
    frmMain = &window;
    int status = 0;
    QTimer::singleShot(0, &window, [&] {
        if (keepUnsaved) window.chkSave->setChecked(false);
        for (const std::string& edit : edits)
            if (!Edit(window, modal, edit, ready)) {
                QCoreApplication::exit(3);
                return;
            }
        MarkReady(ready);
    });
    status = RunMainWindow(app, window);
    DestroyCreatedForms();
    frmMain = nullptr;
    return status;
}
