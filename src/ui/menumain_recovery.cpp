// The recovery file of the main window: written after every change, removed
// when the window is left, offered back at the next start when a run ended
// without being left.
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "catalogue/catalogueerror.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "ui/menumain.h"
#include "ui/platform/errorguard.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageboxes.h"
#include "ui/recoverywriter.h"

namespace linkfold {
namespace {

QString ChangesMadeThen(std::int32_t n)
{
    return n == 1 ? QStringLiteral("the 1 change made then") : QStringLiteral("the %1 changes made then").arg(n);
}

} // namespace

// Runs under the folder's lock, right after the loads: nobody else changes
// the data files while the window is open, so their fingerprint now is the
// one of every record this run writes.
void TfrmMain::OfferRecovery()
{
    changes_ = 0;
    startFingerprint_ = FingerprintDataFiles();
    recovery_ = std::make_unique<RecoveryWriter>(
        std::filesystem::absolute(RecoveryFile).string(), [this](const std::string& failure) {
            // Told once, on the window's thread.
            QMetaObject::invokeMethod(
                this,
                [this, failure] {
                    if (writeFailureShown_) return;
                    writeFailureShown_ = true;
                    ShowErrorReport(ErrorReportText(failure) +
                                    QStringLiteral(" The changes made now are not kept for a restart; "
                                                   "\"Exit\" saves them as always."));
                },
                Qt::QueuedConnection);
        });
    if (!RecoveryPresent()) return;

    std::optional<RecoveryRecord> record;
    try {
        record = ReadRecovery();
    } catch (const CatalogueError& error) {
        // Left as it is: this run writes no record over it.
        recovery_.reset();
        ShowPlainBox(QStringLiteral("Linkfold did not close properly last time, but the record of the changes "
                                    "made then cannot be read (%1). It was left as it is.\r\rUntil it is "
                                    "moved out of %2, the changes made now are not kept for a restart, "
                                    "and linkfold-cli does not change the catalogue.")
                         .arg(QString::fromStdString(error.what()), QString::fromStdString(WorkingFolderName())));
        return;
    }
    if (record->Fingerprint == startFingerprint_) {
        const QString question = QStringLiteral("Linkfold did not close properly last time. Restore %1?")
                                     .arg(ChangesMadeThen(record->Changes));
        if (ShowChoiceBox(question, QStringLiteral("Restore"), QStringLiteral("Discard")) == 1)
            RestoreRecovered(*record);
        else
            RemoveFile(RecoveryFile, RecoveryFile);
        return;
    }
    // Saved before that run ended: nothing is lost by removing it.
    if (DataFilesHold(*record)) {
        RemoveFile(RecoveryFile, RecoveryFile);
        return;
    }
    // Never applied over files it was not made on.
    const std::string aside = RecoveryAsideName();
    const QString question =
        QStringLiteral("Linkfold did not close properly last time, but the catalogue's files have changed "
                       "since (by linkfold-cli or another copy of Linkfold), so %1 cannot be restored over "
                       "them.\r\rKeep them aside as \"%2\", or discard them?")
            .arg(ChangesMadeThen(record->Changes), QString::fromStdString(aside));
    if (ShowChoiceBox(question, QStringLiteral("Keep aside"), QStringLiteral("Discard")) == 1)
        KeepRecoveryAside(aside);
    else
        RemoveFile(RecoveryFile, RecoveryFile);
}

// The recovered catalogue becomes this run's unsaved work, shown as a start
// shows a catalogue.
void TfrmMain::RestoreRecovered(const RecoveryRecord& record)
{
    RestoreTables(record);
    changes_ = record.Changes;
    btnEditCat->setEnabled(CatCount > 0);
    btnDelCat->setEnabled(CatCount > 0);
    FillCategoryList();
    lstEntry->Clear();
    Entries->setText(QStringLiteral("Entries"));
    btnEditEnt->setEnabled(false);
    btnDelEnt->setEnabled(false);
    ShowFirstCategory();
}

void TfrmMain::CatalogueChanged()
{
    ++changes_;
    if (recovery_) recovery_->Write(EncodeRecovery(RecordOfTables(startFingerprint_, changes_)));
}

void TfrmMain::FlushRecovery()
{
    if (recovery_) recovery_->Flush();
}

void TfrmMain::RecoveryLeft()
{
    if (!recovery_) return;
    recovery_->Remove();
    // A window shown again goes on from the files as they are now.
    changes_ = 0;
    startFingerprint_ = FingerprintDataFiles();
}

} // namespace linkfold
