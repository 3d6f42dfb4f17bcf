// A web address in the forms it takes outside the catalogue. A link keeps
// what a person typed (an IRI: "https://日本語.example/パス"); a page opens it
// with every character beyond ASCII percent-encoded (AddressToOpen); a
// browser's bookmarks file and a request on the network name its host in
// IDNA form ("https://xn--wgv71a119e.example/%E3%83%91%E3%82%B9"). These
// are the ways between them, so that an address comes back as it was typed.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::webaddress {

// The address with its host in IDNA form (AsciiHostName) once its
// percent-encoded UTF-8 is read, everything else as it is: what a browser
// writes into a bookmarks file for an address it opens, and what goes to the
// network. An address whose host is ASCII already, has no IDNA form, or is
// no absolute address with a host comes back unchanged.
std::string WithAsciiHost(std::string_view address);

// The address as a person reads it: every percent-encoded UTF-8 sequence of
// a character that may stand as itself turned into that character
// (DecodedCharacters), and each label of a host in IDNA form in its own
// script where that may be shown (ShownInItsScript) and leads to the same
// host; a label that may not stays in IDNA form, even where the address
// gave it in its script. A host that has no valid IDNA form and an ASCII
// host without IDNA labels are kept as written.
std::string UriToIri(std::string_view address);

}  // namespace linkfold::webaddress
