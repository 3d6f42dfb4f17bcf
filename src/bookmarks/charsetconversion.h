// Text in a character set other than UTF-8, as an imported file declares it,
// converted to UTF-8 through the system's iconv.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/cataloguetext.h"

namespace linkfold::bookmarks {

// From a named character set (as a file declares it) to UTF-8. Refuses a
// character set iconv does not know and bytes that do not convert.
ConvertedText CharsetToUtf8(const std::string& charset, std::string_view bytes);

}  // namespace linkfold::bookmarks
