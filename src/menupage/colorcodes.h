// Six-digit colour texts of the page: red, green, blue as upper-case hex.
#pragma once

#include <string>

#include "settings/colors.h"

namespace linkfold {

std::string ColorToHex(TColor color);

}  // namespace linkfold
