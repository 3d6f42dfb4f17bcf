/*
 * Ties the records of earlier checks to the check being run. RecallChecks takes a snapshot of the
 * history together with one time, and the later steps read that snapshot without changing it.
 * Records for the report are worked out from it in memory, while RememberChecks hands the bare
 * outcomes, not those records, to the history file. That last step loads the catalogue again and
 * needs the folder's lock for it.
 */
#include "checkmemory.h"

#include <ostream>
#include <set>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/folderlock.h"
#include "catalogue/readablecatalogue.h"
#include "clierror.h"
#include "linkcheck/historyfile.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using linkcheck::CheckTarget;
using linkcheck::LinkHistory;

// An address with no record yet gives an empty one, so callers need no separate case for a link
// checked for the first time.
LinkHistory RecordOf(const CheckMemory& memory, const std::string& url)
{
    const auto found = memory.Before.find(url);
    return found == memory.Before.end() ? LinkHistory{} : found->second;
}

void Warn(std::ostream& err, const std::string& warning) { err << "Warning: " << Printable(warning) << '\n'; }

// The addresses whose records are kept: the catalogue's links as they are
// now. A catalogue not read whole keeps every record besides, since the
// links it could not read may still be there.
std::set<std::string> CurrentAddresses(const linkcheck::CheckHistory& before)
{
    // Loaded afresh, since the links may have changed while the network was asked, for one by this
    // check's own upgrades. The caller holds the folder's lock, so the set still matches the data
    // files when the history is saved.
    LoadCatalogue();
    std::set<std::string> current;
    for (const CheckTarget& target : linkcheck::CheckTargets(ReadableCatalogue(LinkOrder::AsPage)))
        current.insert(target.Url);
    if (!CatalogueLoadedWhole())
        for (const auto& [address, record] : before) current.insert(address);
    return current;
}

}  // namespace

CheckMemory RecallChecks(linkcheck::HistoryTime now, std::ostream& err)
{
    linkcheck::HistoryRead read = linkcheck::ReadHistoryFile();
    if (!read.Warning.empty()) Warn(err, read.Warning);
    return {now, std::move(read.History)};
}

std::vector<CheckTarget> WithoutFineWithin(const std::vector<CheckTarget>& targets, const CheckMemory& memory,
                                           long long seconds)
{
    if (seconds <= 0) return targets;
    std::vector<CheckTarget> left;
    for (const CheckTarget& target : targets)
        if (!linkcheck::FineWithin(RecordOf(memory, target.Url), memory.Now, seconds)) left.push_back(target);
    return left;
}

// Starts from the snapshot each time, so the line printed live and the final report agree, and
// asking twice for one outcome does not count the check twice.
LinkHistory RecordWith(const CheckMemory& memory, const std::string& url, const linkcheck::CheckOutcome& outcome)
{
    return linkcheck::Recorded(RecordOf(memory, url), linkcheck::HistoryEffectOf(outcome), memory.Now);
}

void ApplyOutcomes(std::vector<CheckedLink>& links, const CheckMemory& memory)
{
    for (CheckedLink& link : links) link.History = RecordWith(memory, link.Target.Url, link.Outcome);
}

void RememberChecks(const std::vector<CheckedLink>& links, const CheckMemory& memory, std::ostream& err)
{
    linkcheck::CheckResults results;
    for (const CheckedLink& link : links)
        linkcheck::AddResult(results, link.Target.Url, linkcheck::HistoryEffectOf(link.Outcome));
    // Taken now, not held while the links were asked: a window may have
    // opened the folder meanwhile, and then it is its Verify that remembers.
    const std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire();
    // The lock lives until the function returns, so it covers both the catalogue load and the save
    // below.
    if (!lock) {
        Warn(err, "the check history was not saved: the folder " + WorkingFolderName() +
                      " is open in a Linkfold window or being changed by another command.");
        return;
    }
    try {
        for (const std::string& warning :
             linkcheck::SaveHistoryFile(results, CurrentAddresses(memory.Before), memory.Now))
            Warn(err, warning);
    } catch (const CommandError& error) {
        Warn(err, std::string("the check history was not saved: ") + error.what());
    } catch (const CatalogueError& error) {
        Warn(err, "the check history was not saved: " + InDataFolder(error.what()));
    }
}

}  // namespace linkfold::cli
