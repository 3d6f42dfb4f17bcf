// The main window's record of its unsaved work (catalogue/recovery.h):
// rewritten after every change, removed when the window is left, and at the
// next start offered back when a run ended without being left. The window
// owns one and tells it of each change.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

namespace linkfold {

class RecoveryWriter;

class RecoveryKeeper : public QObject {
public:
    RecoveryKeeper();
    ~RecoveryKeeper() override;

    // At start-up, under the folder's lock, right after the loads: takes the
    // fingerprint of the files loaded, begins to keep this run's record, and
    // deals with one an earlier run left, asking the person where that is
    // theirs to choose. True when they restored it: the tables now hold that
    // work as this run's unsaved changes.
    bool Begin();

    // A command changed the catalogue: the change is counted and the record
    // rewritten from the tables, on a thread of its own.
    void Changed();
    // Waits until the record holds the last change.
    void Flush();
    // The run's changes are saved, or given up by the person: the record
    // goes. Returns why it could not be removed, in words; empty when it
    // went. A window shown again goes on from the files as they are now.
    std::string Leave();
    // This run has changes, and keeps them in a record for the next start.
    bool KeepsChanges() const;

private:
    // A record that is not restored is kept aside under that name, or
    // removed when it is empty.
    void DisposeOfRecord(const std::string& aside);

    std::unique_ptr<RecoveryWriter> writer_;  // none while the run keeps no record
    std::uint64_t startFingerprint_ = 0;      // of the data files the changes are made on
    std::int32_t changes_ = 0;                // commands that changed the catalogue since
    bool writeFailureShown_ = false;
};

}  // namespace linkfold
