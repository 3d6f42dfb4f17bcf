#include "checkupgrades.h"

#include <ostream>

#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

void NotUpgraded(CheckedLink& link, const std::string& why, std::ostream& err)
{
    err << "Not upgraded " << Printable(link.Target.Category) << " / " << Printable(link.Target.Name) << " to "
        << Printable(*link.UpgradedTo) << ": " << why << ".\n";
    link.UpgradedTo.reset();
}

// The first live link that is still the stored one and has not taken an
// upgrade yet (a twin of it takes the next), or nullptr.
TEntry* StillStored(const StoredLink& stored)
{
    for (std::int32_t slot = 1; slot <= EntCount; ++slot) {
        TEntry& entry = EntTable[slot];
        if (!entry.Deleted && entry.CatID == stored.CatID && entry.Name.View() == stored.Name &&
            entry.URL.View() == stored.URL)
            return &entry;
    }
    return nullptr;
}

}  // namespace

StoredLink StoredLinkAt(std::int32_t slot)
{
    const TEntry& entry = EntTable[slot];
    return {entry.CatID, std::string(entry.Name.View()), std::string(entry.URL.View())};
}

void SaveUpgrades(std::vector<CheckedLink>& links, const std::vector<StoredLink>& stored, std::ostream& err)
{
    // The lock is held from this read to the save only: the network part
    // ran without it, so that a window could open the folder meanwhile.
    const DataFolderLock lock = LockDataFolder();
    LoadCatalogue();
    RequireLoadedWhole();
    int written = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        CheckedLink& link = links[i];
        if (!link.UpgradedTo) continue;
        TEntry* const entry = StillStored(stored[i]);
        if (!entry) {
            NotUpgraded(link, "the link changed while it was checked", err);
            continue;
        }
        const std::string problem = StoreUpgradedAddress(*entry, *link.UpgradedTo);
        if (!problem.empty())
            NotUpgraded(link, problem, err);
        else
            ++written;
    }
    if (written > 0) SaveInListOrder();
}

}  // namespace linkfold::cli
