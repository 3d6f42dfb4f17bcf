// What a start does with the recovery file (recovery.h) that an earlier run
// left: the findings about it, looked for in the data folder, and the choice
// they lead to, a rule of its own that touches no file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recovery.h"

namespace linkfold {

// What a start found about the recovery file, after the loads. A finding is
// only looked for when those before it leave the choice open: another
// user's file is never read, and one that cannot be read says nothing more.
struct RecoveryFindings {
    bool Present = false;           // something has the recovery file's name
    bool OfAnotherUser = false;     // it belongs to another user (root aside)
    bool Readable = false;          // it holds one whole record
    bool MadeOnTheseFiles = false;  // its fingerprint is that of the data files now
    bool FitsTheFiles = false;      // its tables are ones a run on them could make (CheckRecoveredTables)
    bool SavedInTheFiles = false;   // the data files hold its tables (DataFilesHold)
};

enum class RecoveryChoice {
    KeepNew,          // there is none: this run keeps its own record
    LeaveOthers,      // another user's: said, left alone, and this run keeps no record
    LeaveUnreadable,  // cannot be read: said, left as it is, and this run keeps no record
    OfferRestore,     // the person chooses: restore it, or discard it
    AskAsideMisfit,   // made on these files but not fitting them: keep it aside, or discard it
    AskAsideChanged,  // the files changed since: keep it aside, or discard it
    RemoveSaved,      // its work was saved: removed without a question
};

// The choice for what was found. A record is restored only over the very
// files it was made on, and only when its tables fit them; one that is not
// restored is never removed without a question unless the files hold it.
RecoveryChoice ChooseRecovery(const RecoveryFindings& found);

// The findings about the working folder's recovery file, with what the
// start's messages name. Asked under the folder's lock while the tables hold
// the load of the data files whose fingerprint is startFingerprint. Reads,
// and changes nothing.
struct FoundRecovery {
    RecoveryFindings Findings;
    std::string Owner;                     // the other user, when it is another's
    std::string ReadFailure;               // why it cannot be read, in words
    std::optional<RecoveryRecord> Record;  // when it can
    std::string Misfit;                    // why its tables do not fit the files
};
FoundRecovery LookForRecovery(std::uint64_t startFingerprint);

}  // namespace linkfold
