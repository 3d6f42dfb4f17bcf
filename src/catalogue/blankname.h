// What counts as no name at all.
#pragma once

#include <string_view>

namespace linkfold {

// Whether a stored name (Windows-1252 with references, cataloguetext.h) is
// blank: empty, or nothing but white space (spaces, tabs, no-break spaces,
// ideographic spaces, written as bytes or as references). Such a name
// shows as an empty row that can hardly be told apart or picked, so no
// category or link is given one.
bool IsBlankName(std::string_view stored);

}  // namespace linkfold
