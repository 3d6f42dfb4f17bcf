/*
 * Carries one link check from start to end: Recall sets the time and the old records, Checked
 * combines both with each outcome and gathers the outcomes, and Remember saves what was gathered
 * and empties it.
 */
#include "ui/verifymemory.h"

#include <set>

#include "catalogue/catalogueerror.h"
#include "catalogue/folderlock.h"
#include "catalogue/readablecatalogue.h"
#include "linkcheck/checktargets.h"

namespace linkfold {

std::string VerifyMemory::Recall(linkcheck::HistoryTime now)
{
    now_ = now;
    results_.clear();
    linkcheck::HistoryRead read = linkcheck::ReadHistoryFile();
    before_ = std::move(read.History);
    return read.Warning;
}

linkcheck::LinkHistory VerifyMemory::Checked(const std::string& url, const linkcheck::CheckOutcome& outcome)
{
    const linkcheck::HistoryEffect effect = linkcheck::HistoryEffectOf(outcome);
    linkcheck::AddResult(results_, url, effect);
    // The record builds on what Recall read, not on results_, so a second outcome for the same url
    // does not stack on the first.
    const auto found = before_.find(url);
    return linkcheck::Recorded(found == before_.end() ? linkcheck::LinkHistory{} : found->second, effect, now_);
}

std::string VerifyMemory::Remember()
{
    std::set<std::string> current;
    for (const linkcheck::CheckTarget& target : linkcheck::CheckTargets(ReadableCatalogue(LinkOrder::AsPage)))
        current.insert(target.Url);
    std::string said;
    try {
        const auto lock = LockForSave();
        for (const std::string& warning : linkcheck::SaveHistoryFile(results_, current, now_))
            said += (said.empty() ? "" : " ") + warning;
    } catch (const CatalogueError& error) {
        said = std::string("the check history was not saved: ") + error.what();
    }
    // Emptied after a failed save too: a later Remember does not try those outcomes again.
    results_.clear();
    return said;
}

}  // namespace linkfold
