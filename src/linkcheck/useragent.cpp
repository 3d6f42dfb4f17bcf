/*
 * Builds the checker's user agent text afresh on each call.
 */
#include "useragent.h"

#include "linkfold/version.h"

namespace linkfold::linkcheck {

std::string CheckUserAgent() { return std::string("Linkfold/") + LINKFOLD_VERSION + " (link check)"; }

}  // namespace linkfold::linkcheck
