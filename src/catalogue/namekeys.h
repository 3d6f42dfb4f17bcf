// The order of names: the key each character of an UpName sorts by.
#pragma once

#include <string_view>

namespace linkfold {

// Compares two UpNames as the lists, `list`, the JSON and the page order
// them. A Windows-1252 byte is its own key, so names written in Western
// European keep the byte order they always had. A character stored as a
// numeric reference sorts as its character, not as the digits of its
// number: one that Windows-1252 has sorts as that byte (a-z as A-Z, as in
// the UpName), every other one after every byte, by its upper-case code
// point, so case counts as little as it does for the bytes. A text sorts
// before every longer text that begins with it. Negative, zero or positive
// like strcmp.
int CompareUpNames(std::string_view a, std::string_view b);

}  // namespace linkfold
