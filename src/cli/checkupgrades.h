// check --upgrade's writing: the upgrades found by a check that ran without
// the folder's lock, applied to the catalogue as it stands once the lock is
// taken.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "checkreport.h"

namespace linkfold::cli {

// A link as the data files hold it, so that it can be found again after
// they were read anew: its category's ID and its stored name and address.
struct StoredLink {
    std::int32_t CatID = 0;
    std::string Name, URL;
};

// The stored form of the link in EntTable slot.
StoredLink StoredLinkAt(std::int32_t slot);

// Takes the folder's lock, reads the catalogue again and rewrites each link
// of links with an upgrade whose stored twin (stored[i] for links[i]) still
// holds the address that was checked; saves when one was written. An
// upgrade that cannot be applied (the link changed meanwhile, or the new
// address cannot be stored) is named on err and dropped from links. Throws
// CommandError when the lock cannot be had or the catalogue not be read
// whole or saved; nothing is written then.
void SaveUpgrades(std::vector<CheckedLink>& links, const std::vector<StoredLink>& stored, std::ostream& err);

}  // namespace linkfold::cli
