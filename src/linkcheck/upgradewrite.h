// An https upgrade written into the tables, for the link that was checked
// only: the catalogue may have changed since the check began.
#pragma once

#include <string>

#include "catalogue/tables.h"
#include "checktargets.h"

namespace linkfold::linkcheck {

// Gives the link in target.Slot the address upgradedTo (UTF-8, as
// HttpsUpgrade gives it) when that link is live and still holds the address
// that was checked. Returns "" when it was written; otherwise why not, in
// words that follow the address: "is longer than 255 bytes", "changed since
// the check", or what its characters lack.
std::string WriteHttpsUpgrade(const CheckTarget& target, const std::string& upgradedTo);

// Gives entry the address upgradedTo (UTF-8); "" when it was written,
// otherwise why not, in the same words.
std::string StoreUpgradedAddress(TEntry& entry, const std::string& upgradedTo);

} // namespace linkfold::linkcheck
