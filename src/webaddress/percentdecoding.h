// Percent-encoded characters beyond ASCII turned back into themselves, as
// far as that is safe: the way from an address as it is sent (a URI) to the
// address as a person reads and types it (an IRI).
#pragma once

#include <string>
#include <string_view>

namespace linkfold::webaddress {

// Whether a character beyond ASCII may stand as itself in an address rather
// than percent-encoded: the characters IRIs allow (private use ones only in
// the query), less those that would hide or disguise what the address says:
// the bidirectional formatting characters, which reorder the text around
// them, and the separators and spaces, which look like the end of the
// address.
bool ShownAsItself(char32_t character, bool inQuery);

// The text with every percent-encoded UTF-8 sequence of one character that
// ShownAsItself allows turned into that character. Every other escape stays
// as it is written: those of ASCII ("%2F", "%20", "%25", which change what
// an address says when decoded), sequences that are no whole, valid UTF-8,
// and characters kept encoded.
std::string DecodedCharacters(std::string_view text, bool inQuery);

}  // namespace linkfold::webaddress
