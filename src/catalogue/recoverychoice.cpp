/*
 * Turns the state of a leftover recovery file into one decision for the start. LookForRecovery
 * gathers the findings in stages and returns at the first that settles the matter, leaving the
 * later ones false; ChooseRecovery then tests them in the same order. A failure to read the record
 * becomes text in the result rather than an exception.
 */
#include "recoverychoice.h"

#include <exception>
#include <new>

#include "catalogueerror.h"

namespace linkfold {
namespace {

// What kept the record from being read, in words, whatever was thrown.
std::string ReadFailure(const std::exception_ptr& thrown)
{
    const std::string file = RecoveryFile;
    try {
        // Rethrown to sort it by type; bad_alloc derives from std::exception, so its handler must
        // come before that one.
        std::rethrow_exception(thrown);
    } catch (const CatalogueError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return "Cannot read " + file + ": there is not enough memory to read it";
    } catch (const std::exception& error) {
        return "Cannot read " + file + ": " + error.what();
    } catch (...) {
        return "Cannot read " + file + ": an unexpected error";
    }
}

}  // namespace

RecoveryChoice ChooseRecovery(const RecoveryFindings& found)
{
    if (!found.Present) return RecoveryChoice::KeepNew;
    if (found.OfAnotherUser) return RecoveryChoice::LeaveOthers;
    if (!found.Readable) return RecoveryChoice::LeaveUnreadable;
    if (found.MadeOnTheseFiles)
        return found.FitsTheFiles ? RecoveryChoice::OfferRestore : RecoveryChoice::AskAsideMisfit;
    return found.SavedInTheFiles ? RecoveryChoice::RemoveSaved : RecoveryChoice::AskAsideChanged;
}

FoundRecovery LookForRecovery(std::uint64_t startFingerprint)
{
    FoundRecovery found;
    RecoveryFindings& findings = found.Findings;
    findings.Present = RecoveryPresent();
    if (!findings.Present) return found;
    if (const std::optional<OtherUser> owner = RecoveryOfAnotherUser()) {
        findings.OfAnotherUser = true;
        found.Owner = owner->Name;
        return found;
    }
    try {
        found.Record = ReadRecovery();
    } catch (...) {
        // Readable stays false here, which leads ChooseRecovery to LeaveUnreadable.
        found.ReadFailure = ReadFailure(std::current_exception());
        return found;
    }
    findings.Readable = true;
    findings.MadeOnTheseFiles = found.Record->Fingerprint == startFingerprint;
    if (findings.MadeOnTheseFiles) {
        found.Misfit = CheckRecoveredTables(*found.Record);
        findings.FitsTheFiles = found.Misfit.empty();
    } else {
        // A completed save can change the data files and so their fingerprint; a mismatch may
        // therefore mean that the work is already in them.
        findings.SavedInTheFiles = DataFilesHold(*found.Record);
    }
    return found;
}

}  // namespace linkfold
