#include "ui/recoverykeeper.h"

#include <QString>
#include <filesystem>
#include <limits>

#include "catalogue/catalogueerror.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/recovery.h"
#include "catalogue/recoverychoice.h"
#include "ui/platform/errorguard.h"
#include "ui/platform/messageboxes.h"
#include "ui/recoverywriter.h"

namespace linkfold {
namespace {

QString ChangesMadeThen(std::int32_t n)
{
    return n == 1 ? QStringLiteral("the 1 change made then") : QStringLiteral("the %1 changes made then").arg(n);
}

// "it" for one change, "them" for several; "its" or "their".
QString ThemFor(std::int32_t n) { return n == 1 ? QStringLiteral("it") : QStringLiteral("them"); }
QString TheirFor(std::int32_t n) { return n == 1 ? QStringLiteral("its") : QStringLiteral("their"); }

QString DataFolder() { return QString::fromStdString(WorkingFolderName()); }

// Keep aside (the first answer, which loses nothing) or discard.
bool KeepAside(const QString& question)
{
    return ShowChoiceBox(question, QStringLiteral("Keep aside"), QStringLiteral("Discard")) == 1;
}

}  // namespace

RecoveryKeeper::RecoveryKeeper() = default;

// Declared after the lock in the window: its last write ends before the lock goes.
RecoveryKeeper::~RecoveryKeeper() = default;

// Nobody else changes the data files while the window is open, so their
// fingerprint now is the one of every record this run writes.
bool RecoveryKeeper::Begin()
{
    changes_ = 0;
    startFingerprint_ = FingerprintDataFiles();
    writer_ = std::make_unique<RecoveryWriter>(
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

    const FoundRecovery found = LookForRecovery(startFingerprint_);
    switch (ChooseRecovery(found.Findings)) {
    case RecoveryChoice::KeepNew: return false;
    case RecoveryChoice::LeaveOthers:
        // Never taken for this user's work; this run writes no record over it.
        writer_.reset();
        ShowPlainBox(QStringLiteral("The folder %1 holds a record of unsaved changes, \"%2\", that belongs to "
                                    "another user (%3). It was neither restored nor removed.\r\rUntil it is "
                                    "moved out of %1, the changes made now are not kept for a restart.")
                         .arg(DataFolder(), QString::fromLatin1(RecoveryFile), QString::fromStdString(found.Owner)));
        return false;
    case RecoveryChoice::LeaveUnreadable:
        // Left as it is: this run writes no record over it.
        writer_.reset();
        ShowPlainBox(QStringLiteral("Linkfold did not close properly last time, but the record of the changes "
                                    "made then cannot be read (%1). It was left as it is.\r\rUntil it is "
                                    "moved out of %2, the changes made now are not kept for a restart, "
                                    "and linkfold-cli does not change the catalogue.")
                         .arg(QString::fromStdString(found.ReadFailure), DataFolder()));
        return false;
    case RecoveryChoice::OfferRestore: {
        const RecoveryRecord& record = *found.Record;
        const QString question = QStringLiteral("Linkfold did not close properly last time. Restore %1?")
                                     .arg(ChangesMadeThen(record.Changes));
        if (ShowChoiceBox(question, QStringLiteral("Restore"), QStringLiteral("Discard")) != 1) {
            DisposeOfRecord({});
            return false;
        }
        // The recovered catalogue becomes this run's unsaved work.
        RestoreTables(record);
        changes_ = record.Changes;
        return true;
    }
    case RecoveryChoice::AskAsideMisfit: {
        // Never applied as it stands: it is not what a run on these files makes.
        const std::string aside = RecoveryAsideName();
        const QString question =
            QStringLiteral("Linkfold did not close properly last time, but %1 cannot be restored: %4 record "
                           "does not fit the catalogue's files (%2).\r\rKeep %5 aside as \"%3\", or discard %5?")
                .arg(ChangesMadeThen(found.Record->Changes), QString::fromStdString(found.Misfit),
                     QString::fromStdString(aside), TheirFor(found.Record->Changes), ThemFor(found.Record->Changes));
        DisposeOfRecord(KeepAside(question) ? aside : std::string());
        return false;
    }
    case RecoveryChoice::AskAsideChanged: {
        // Never applied over files it was not made on.
        const std::string aside = RecoveryAsideName();
        const QString question =
            QStringLiteral("Linkfold did not close properly last time, but the catalogue's files have changed "
                           "since (by linkfold-cli or another copy of Linkfold), so %1 cannot be restored over "
                           "them.\r\rKeep %3 aside as \"%2\", or discard %3?")
                .arg(ChangesMadeThen(found.Record->Changes), QString::fromStdString(aside),
                     ThemFor(found.Record->Changes));
        DisposeOfRecord(KeepAside(question) ? aside : std::string());
        return false;
    }
    case RecoveryChoice::RemoveSaved:
        // Saved before that run ended: nothing is lost by removing it.
        DisposeOfRecord({});
        return false;
    }
    return false;
}

// When keeping aside or removing fails the record stays where it is, and
// this run writes none over it.
void RecoveryKeeper::DisposeOfRecord(const std::string& aside)
{
    try {
        if (aside.empty())
            RemoveFile(RecoveryFile, RecoveryFile);
        else
            KeepRecoveryAside(aside);
    } catch (const CatalogueError& error) {
        writer_.reset();
        ShowErrorReport(ErrorReportText(error.what()) +
                        QStringLiteral(" The record of the changes made then stays in %1; until it is moved "
                                       "out, the changes made now are not kept for a restart, and linkfold-cli "
                                       "does not change the catalogue.")
                            .arg(DataFolder()));
    }
}

void RecoveryKeeper::Changed()
{
    // Counts no further than a record can say.
    if (changes_ < std::numeric_limits<std::int32_t>::max()) ++changes_;
    if (writer_) writer_->Write(EncodeRecovery(RecordOfTables(startFingerprint_, changes_)));
}

void RecoveryKeeper::Flush()
{
    if (writer_) writer_->Flush();
}

std::string RecoveryKeeper::Leave()
{
    if (!writer_) return {};
    std::string failure;
    try {
        writer_->Remove();
    } catch (const CatalogueError& error) {
        failure = ErrorReportText(error.what()).toStdString() + " It stays in " +
                  std::filesystem::path(writer_->Path()).parent_path().string() + " until it is removed.";
    }
    // A window shown again goes on from the files as they are now.
    changes_ = 0;
    startFingerprint_ = FingerprintDataFiles();
    return failure;
}

bool RecoveryKeeper::KeepsChanges() const { return changes_ > 0 && writer_; }

}  // namespace linkfold
