// Text from a bookmarks file as the catalogue stores it.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/cataloguetext.h"

namespace linkfold::bookmarks {

// The catalogue's bytes for a name or an address (UTF-8), or the reason it
// cannot be stored: a character the catalogue lacks, or a control character.
ConvertedText StorableText(const std::string& utf8);

// Whether a title (UTF-8) is blank as the catalogue sees names: empty or
// white space alone (IsBlankName). Such a title is taken as no title.
bool BlankTitle(std::string_view utf8);

// The whole characters of stored text that fit in capacity bytes: a
// reference is kept whole or left out whole.
std::string FittedText(std::string_view stored, std::size_t capacity);

}  // namespace linkfold::bookmarks
