// The address a link opens: one rule for every place that hands a stored
// link on (the page, the listing, the bookmark export, the link check), so
// that what a click opens is what was listed, exported and checked.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// Whether an address is kept with its scheme: it begins with "https://"
// (letters in any case). Every other address is kept without one and opened
// through "http://". Works on the bytes of any ASCII-compatible text.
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

} // namespace linkfold
