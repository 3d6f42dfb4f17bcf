// HTML character references (&amp;, &eacute;, &#233;, &#x2605;) as browsers
// read them in bookmark titles, addresses and attribute values.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::bookmarks {

// Text (UTF-8) with its character references replaced by their characters in
// UTF-8. A reference that names no character is kept as written; names need
// their ";", except the four that pages write bare now and then (&amp; &lt;
// &gt; &quot;). A number that is no character becomes U+FFFD; &#128; to
// &#159; are the Windows-1252 characters of those bytes.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace linkfold::bookmarks
