// An https upgrade is written into the tables by the catalogue's one writer
// of checked addresses (catalogue/edits.h), for the window's offer and the
// command line's --upgrade alike.
#pragma once

#include "catalogue/edits.h"

namespace linkfold::linkcheck {

using linkfold::StoreUpgradedAddress;

} // namespace linkfold::linkcheck
