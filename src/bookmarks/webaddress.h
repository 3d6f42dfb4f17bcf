// A link's address as the import sees it: its scheme, and what the catalogue
// would keep of it.
#pragma once

#include <string>

#include "bookmarkitems.h"

namespace linkfold::bookmarks {

enum class Scheme { Http, Https, Other, None };

struct SplitAddress {
    Scheme Kind = Scheme::None;
    std::string SchemeName;  // as written, for the report
    std::string Rest;        // behind "scheme://", as a person reads it (UriToIri)
    std::string Stored;      // what the catalogue keeps: "https://" with Rest, or Rest alone
};

// "http://" and "https://" in any letter case; "http:" without "//" is no
// full address (None), any other scheme Other. A web address is kept as the
// person who made it typed it: its percent-encoded characters beyond ASCII
// and its host in IDNA form read back, as far as that is safe.
SplitAddress Split(const std::string& href);

// Whether the link has an http:// or https:// address, which makes its
// folder one that holds web links of its own.
bool IsWebLink(const BookmarkLink& link);

}  // namespace linkfold::bookmarks
