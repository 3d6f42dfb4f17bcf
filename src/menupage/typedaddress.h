// A link's address as a person gives it, read the way the page will open
// it: an "https://" address is kept whole, any other is kept without a
// scheme and opened through "http://" (see AddressToOpen).
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

enum class AddressVerdict {
    Kept,         // Stored holds the address to keep
    Empty,        // nothing but spaces
    TypedHttp,    // holds "http://" (any letter case), which the page puts in front
    OtherScheme,  // begins with a scheme other than https:// (ftp:, mailto:, file:, ...)
};

struct TypedAddress {
    AddressVerdict Verdict = AddressVerdict::Empty;
    std::string Stored;  // for Kept: without the spaces around it, "https" in lower case
};

// Spaces around the address are removed. A host with a port
// ("localhost:8080/x", "example.org:81") is an address, not a scheme.
// Works on the bytes of any ASCII-compatible text (UTF-8, Windows-1252).
TypedAddress ReadTypedAddress(std::string_view typed);

} // namespace linkfold
