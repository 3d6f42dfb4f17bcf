// The catalogue as a bookmarks file any browser imports.
#pragma once

#include <string>
#include <vector>

#include "catalogue/readablecatalogue.h"

namespace linkfold::bookmarks {

// A bookmarks file in UTF-8 with its charset declared: one folder per
// category, in the order given, each link's address as the page writes it
// (an https address as it is stored, any other with "http://" in front)
// with its host in IDNA form, as browsers write addresses.
// A category named "Parent / Child" after another category goes inside that
// one's folder, after its links, where an import of the file names it
// "Parent / Child" again (folderplan.h).
std::string BookmarkFileText(const std::vector<ReadableCategory>& categories);

}  // namespace linkfold::bookmarks
