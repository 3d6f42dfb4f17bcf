// A link's address: how a person types it, how the catalogue keeps it, and
// the address it opens. One rule for every place that takes an address in
// (the link dialog, the import) or hands a stored link on (the page, the
// listing, the bookmark export, the link check), so that what a click opens
// is what was listed, exported and checked.
//
// An address that begins with "https://" (letters in any case) is kept with
// its scheme; every other address is kept without one and opened through
// "http://".
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// The scheme an address begins with, as written: a letter, then letters,
// digits, '+', '-' or '.', up to a ':' ("ftp" of "ftp://x", "mailto" of
// "mailto:a@b", "localhost" of "localhost:8080"); empty when there is none.
std::string_view LeadingScheme(std::string_view address);

// Whether an address is kept with its scheme: it begins with "https://"
// (letters in any case). Works on the bytes of any ASCII-compatible text.
bool KeepsItsScheme(std::string_view address);

// The whole address a stored link opens, from its stored bytes: the text as
// every reader decodes it (CatalogueToUtf8, numeric references included),
// "http://" in front unless the decoded text keeps its own scheme, and every
// character that a browser would not send as it stands percent-encoded as
// its UTF-8 bytes: each one beyond ASCII, the control characters, the space,
// '"', '<', '>', '`', '{' and '}', and in the query also '\''. What comes out
// is ASCII, so a browser sends exactly these bytes wherever the link stands
// (whatever the character set of its page), and so does the link check.
std::string AddressToOpen(std::string_view stored);
// The same, appended to address. True when the stored text went out as it
// is, after the scheme: printable ASCII with nothing to read or encode, and
// neither '&' nor '\'' (so that a page can take it without a look of its own).
bool AppendAddressToOpen(std::string& address, std::string_view stored);

enum class AddressVerdict {
    Kept,         // Stored holds the address to keep
    Empty,        // nothing but spaces
    TypedHttp,    // begins with "http://" (any letter case), which the page puts in front
    OtherScheme,  // begins with a scheme other than https:// (ftp:, mailto:, file:, ...)
};

struct TypedAddress {
    AddressVerdict Verdict = AddressVerdict::Empty;
    std::string Stored;  // for Kept: without the spaces around it, "https" in lower case
};

// A link's address as a person gives it in the link dialog, read the way the
// page will open it. Spaces around the address are removed. A host with a
// port ("localhost:8080/x", "example.org:81") is an address, not a scheme.
// Works on the bytes of any ASCII-compatible text (UTF-8, Windows-1252).
TypedAddress ReadTypedAddress(std::string_view typed);

}  // namespace linkfold
