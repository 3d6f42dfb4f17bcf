// The character set a bookmarks file declares, as browsers read its labels.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::bookmarks {

// The character set named by a <meta charset> or a <meta http-equiv> with a
// content type (the raw attribute values), lower case; empty when the tag
// names none.
std::string MetaCharset(std::string_view charset, std::string_view equiv, std::string_view content);

// Whether a declared character set (lower case) is UTF-7, which is not read:
// no browser writes bookmarks in it, and text in it can hide markup.
bool IsUtf7Label(const std::string& declared);

// The iconv name for a declared character set (lower case): the Latin-1 and
// ASCII labels mean Windows-1252, a UTF-16 label in a file that could be
// read as text means UTF-8. Empty for UTF-8 itself, which needs no
// conversion.
std::string CharsetToConvertFrom(const std::string& declared);

}  // namespace linkfold::bookmarks
