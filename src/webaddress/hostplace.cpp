/*
 * Narrows an address from scheme to authority to host, working in offsets into the caller's text.
 */
#include "hostplace.h"

#include <algorithm>

#include "catalogue/linkaddress.h"

namespace linkfold::webaddress {

std::optional<HostPlace> FindHost(std::string_view address)
{
    const std::size_t colon = LeadingScheme(address).size();
    if (colon == 0 || address.compare(colon + 1, 2, "//") != 0) return std::nullopt;
    const std::size_t authority = colon + 3;
    const std::size_t end = std::min(address.find_first_of("/?#\\", authority), address.size());
    const std::size_t at = address.rfind('@', end - 1);
    const std::size_t host = at == std::string_view::npos || at < authority ? authority : at + 1;
    if (host >= end || address[host] == '[') return std::nullopt;
    const std::size_t port = std::min(address.find(':', host), end);
    if (port == host) return std::nullopt;
    return HostPlace{host, port - host};
}

}  // namespace linkfold::webaddress
