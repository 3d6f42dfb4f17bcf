// The little JSON that list --json writes.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::cli {

// utf8 as a JSON string, quotes included: '"', '\' and every control
// character escaped; other characters, non-ASCII ones too, as they are.
std::string JsonString(std::string_view utf8);

} // namespace linkfold::cli
