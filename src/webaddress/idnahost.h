// Host names in any script and their IDNA form, as browsers convert them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace linkfold::webaddress {

// The IDNA (ASCII) form of a host name given in UTF-8 ("xn--wgv71a119e.example"
// for "日本語.example"), by the non-transitional rules and, where they refuse a
// name, the transitional ones, as browsers do. Letters come out in lower
// case. Nothing when neither takes the name, or when what comes out holds
// anything but ASCII letters, digits, '-', '.' and '_' (a '/', a space or a
// '%' would change where the address leads).
std::optional<std::string> AsciiHostName(std::string_view utf8);

// The Unicode form (UTF-8) of a host name whose labels may be in IDNA form,
// other labels as they are. Nothing when a label is no valid IDNA label or
// when the Unicode form would not give back the same IDNA form
// (AsciiHostName), so that what a person reads leads where the name did.
std::optional<std::string> UnicodeHostName(std::string_view ascii);

}  // namespace linkfold::webaddress
