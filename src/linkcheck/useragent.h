// How the checker names itself to the servers it asks.
#pragma once

#include <string>

namespace linkfold::linkcheck {

// "Linkfold/<version> (link check)": the same from the window and the command line.
std::string CheckUserAgent();

}  // namespace linkfold::linkcheck
