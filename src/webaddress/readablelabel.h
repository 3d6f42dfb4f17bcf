// Whether a host's label is shown in its own script or left in IDNA form.
#pragma once

#include <string_view>

namespace linkfold::webaddress {

// Whether a label (UTF-8) may be shown as itself rather than in IDNA form:
// its scripts mix no more than a name in one language does (ICU's moderately
// restrictive level), it hides no invisible characters and mixes no digits
// of different systems, and it could not pass for a name in ASCII, every
// character of it looking like an ASCII one ("аррӏе" in Cyrillic is not
// shown as itself: it reads as "apple"). So a label from someone else's
// bookmarks file is shown as itself only where that misleads no one.
bool ShownInItsScript(std::string_view label);

}  // namespace linkfold::webaddress
