// Where the host stands in an absolute web address.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace linkfold::webaddress {

struct HostPlace {
    std::size_t At = 0;
    std::size_t Size = 0;
};

// The host of "scheme://user@host:port/path": behind "://" and any user
// information (up to the last '@' of the authority), up to a ':', '/', '?',
// '#' or '\' (which browsers read as '/'). Nothing when the address has no
// scheme followed by "//", when the host is empty, or when it is an IP
// literal in brackets, which has no other form.
std::optional<HostPlace> FindHost(std::string_view address);

}  // namespace linkfold::webaddress
