/*
 * Stores an upgraded address in an entry if its slot still holds the live address checked; returns
 * empty text on success, otherwise the reason.
 */
#include "upgradewrite.h"

#include "catalogue/cataloguetext.h"
#include "catalogue/tables.h"

namespace linkfold::linkcheck {

std::string WriteHttpsUpgrade(const CheckTarget& target, const std::string& upgradedTo)
{
    // Slots start at 1; this must come before EntTable is indexed.
    if (target.Slot < 1 || target.Slot > EntCount) return "it changed since the check";
    TEntry& entry = EntTable[target.Slot];
    if (entry.Deleted || CatalogueToUtf8(entry.URL.View()) != target.Address) return "it changed since the check";
    return StoreUpgradedAddress(entry, upgradedTo);
}

std::string StoreUpgradedAddress(TEntry& entry, const std::string& upgradedTo)
{
    const ConvertedText stored = Utf8ToCatalogue(upgradedTo);
    if (!stored.Ok) return stored.Problem;
    // Counts the converted catalogue bytes, not those of the UTF-8 input.
    if (stored.Text.size() > static_cast<std::size_t>(URLCapacity))
        return "it is longer than " + std::to_string(URLCapacity) + " bytes";
    entry.URL.Assign(stored.Text);
    return "";
}

} // namespace linkfold::linkcheck
