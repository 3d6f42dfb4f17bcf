// The recovery file of the main window: written after every change, removed
// when the window is left, offered back at the next start when a run ended
// without being left.
#include <QLabel>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>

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

QString DataFolder() { return QString::fromStdString(WorkingFolderName()); }

// What kept the record from being read, in words, whatever was thrown.
QString ReadFailure(std::exception_ptr thrown)
{
    const QString file = QString::fromLatin1(RecoveryFile);
    try {
        std::rethrow_exception(thrown);
    } catch (const CatalogueError& error) {
        return QString::fromStdString(error.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Cannot read %1: there is not enough memory to read it").arg(file);
    } catch (const std::exception& error) {
        return QStringLiteral("Cannot read %1: %2").arg(file, QString::fromStdString(error.what()));
    } catch (...) {
        return QStringLiteral("Cannot read %1: an unexpected error").arg(file);
    }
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
    // What killed writes left; a record left by an ended run stays.
    ClearStaleRecoveryWrites();
    if (!RecoveryPresent()) return;

    // Never taken for this user's work; this run writes no record over it.
    if (const std::optional<OtherUser> owner = RecoveryOfAnotherUser()) {
        recovery_.reset();
        ShowPlainBox(QStringLiteral("The folder %1 holds a record of unsaved changes, \"%2\", that belongs to "
                                    "another user (%3). It was neither restored nor removed.\r\rUntil it is "
                                    "moved out of %1, the changes made now are not kept for a restart.")
                         .arg(DataFolder(), QString::fromLatin1(RecoveryFile), QString::fromStdString(owner->Name)));
        return;
    }

    std::optional<RecoveryRecord> record;
    try {
        record = ReadRecovery();
    } catch (...) {
        // Left as it is: this run writes no record over it.
        recovery_.reset();
        ShowPlainBox(QStringLiteral("Linkfold did not close properly last time, but the record of the changes "
                                    "made then cannot be read (%1). It was left as it is.\r\rUntil it is "
                                    "moved out of %2, the changes made now are not kept for a restart, "
                                    "and linkfold-cli does not change the catalogue.")
                         .arg(ReadFailure(std::current_exception()), DataFolder()));
        return;
    }
    if (record->Fingerprint == startFingerprint_) {
        const std::string fault = CheckRecoveredTables(*record);
        if (fault.empty()) {
            const QString question = QStringLiteral("Linkfold did not close properly last time. Restore %1?")
                                         .arg(ChangesMadeThen(record->Changes));
            if (ShowChoiceBox(question, QStringLiteral("Restore"), QStringLiteral("Discard")) == 1)
                RestoreRecovered(*record);
            else
                DisposeOfRecord({});
            return;
        }
        // Never applied as it stands: it is not what a run on these files makes.
        const std::string aside = RecoveryAsideName();
        const QString question =
            QStringLiteral("Linkfold did not close properly last time, but %1 cannot be restored: their record "
                           "does not fit the catalogue's files (%2).\r\rKeep them aside as \"%3\", or discard them?")
                .arg(ChangesMadeThen(record->Changes), QString::fromStdString(fault), QString::fromStdString(aside));
        DisposeOfRecord(ShowChoiceBox(question, QStringLiteral("Keep aside"), QStringLiteral("Discard")) == 1
                            ? aside
                            : std::string());
        return;
    }
    // Saved before that run ended: nothing is lost by removing it.
    if (DataFilesHold(*record)) {
        DisposeOfRecord({});
        return;
    }
    // Never applied over files it was not made on.
    const std::string aside = RecoveryAsideName();
    const QString question =
        QStringLiteral("Linkfold did not close properly last time, but the catalogue's files have changed "
                       "since (by linkfold-cli or another copy of Linkfold), so %1 cannot be restored over "
                       "them.\r\rKeep them aside as \"%2\", or discard them?")
            .arg(ChangesMadeThen(record->Changes), QString::fromStdString(aside));
    DisposeOfRecord(ShowChoiceBox(question, QStringLiteral("Keep aside"), QStringLiteral("Discard")) == 1
                        ? aside
                        : std::string());
}

// A record that is not restored is kept aside under that name, or removed
// when it is empty. When that fails the record stays where it is, and this
// run writes none over it.
void TfrmMain::DisposeOfRecord(const std::string& aside)
{
    try {
        if (aside.empty())
            RemoveFile(RecoveryFile, RecoveryFile);
        else
            KeepRecoveryAside(aside);
    } catch (const CatalogueError& error) {
        recovery_.reset();
        ShowErrorReport(ErrorReportText(error.what()) +
                        QStringLiteral(" The record of the changes made then stays in %1; until it is moved "
                                       "out, the changes made now are not kept for a restart, and linkfold-cli "
                                       "does not change the catalogue.")
                            .arg(DataFolder()));
    }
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
    // Counts no further than a record can say.
    if (changes_ < std::numeric_limits<std::int32_t>::max()) ++changes_;
    if (recovery_) recovery_->Write(EncodeRecovery(RecordOfTables(startFingerprint_, changes_)));
}

void TfrmMain::FlushRecovery()
{
    if (recovery_) recovery_->Flush();
}

std::string TfrmMain::RecoveryLeft()
{
    if (!recovery_) return {};
    std::string failure;
    try {
        recovery_->Remove();
    } catch (const CatalogueError& error) {
        failure = ErrorReportText(error.what()).toStdString() + " It stays in " +
                  std::filesystem::path(recovery_->Path()).parent_path().string() + " until it is removed.";
    }
    // A window shown again goes on from the files as they are now.
    changes_ = 0;
    startFingerprint_ = FingerprintDataFiles();
    return failure;
}

} // namespace linkfold
