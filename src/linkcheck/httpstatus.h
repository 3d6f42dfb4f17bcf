// The words of HTTP status codes.
#pragma once

#include <string>

namespace linkfold::linkcheck {

// The standard reason phrase of an HTTP status, or "" for one it does not know.
std::string StandardReason(long status);

}  // namespace linkfold::linkcheck
