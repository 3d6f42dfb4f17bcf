/*
 * Decodes a stored name character by character and stops at the first one that is not Unicode
 * white space.
 */
#include "blankname.h"

#include <cstddef>

#include <unicode/uchar.h>

#include "cataloguetext.h"

namespace linkfold {

bool IsBlankName(std::string_view stored)
{
    for (std::size_t at = 0; at < stored.size();) {
        char32_t character = 0;
        if (const std::size_t length = ReferenceAt(stored, at, &character)) {
            at += length;
        } else {
            character = CatalogueCharacter(static_cast<unsigned char>(stored[at++]));
        }
        if (!u_isUWhiteSpace(static_cast<UChar32>(character))) return false;
    }
    // An empty name gets here without entering the loop, so it counts as blank.
    return true;
}

}  // namespace linkfold
