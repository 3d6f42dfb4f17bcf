// One check of everything that must hold between the tables whenever no
// command is running. Tests and fuzz targets call it after every step.
#pragma once

#include <string>

namespace linkfold {

// Empty when all holds; otherwise the first broken rule, in words.
std::string CheckInvariants();

}  // namespace linkfold
