#include "addressscope.h"

#include <arpa/inet.h>
#include <cstdint>

#include "hostaddress.h"

namespace linkfold::linkcheck {
namespace {

AddressScope ScopeOfV4(std::uint32_t address)
{
    const auto in = [address](std::uint32_t network, int bits) {
        return (address >> (32 - bits)) == (network >> (32 - bits));
    };
    if (in(0x7f000000, 8) || in(0x00000000, 8)) return AddressScope::Loopback;
    if (in(0xa9fe0000, 16)) return AddressScope::LinkLocal;
    if (in(0x0a000000, 8) || in(0xac100000, 12) || in(0xc0a80000, 16) || in(0x64400000, 10))
        return AddressScope::Private;
    return AddressScope::Public;
}

AddressScope ScopeOfV6(const in6_addr& address)
{
    const std::uint8_t* bytes = address.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_UNSPECIFIED(&address)) return AddressScope::Loopback;
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return AddressScope::LinkLocal;
    if ((bytes[0] & 0xfe) == 0xfc) return AddressScope::Private;
    return AddressScope::Public;
}

}  // namespace

AddressScope ScopeOf(const std::string& address)
{
    // The canonical text holds a mapped IPv4 address as IPv4.
    const std::string canonical = CanonicalAddress(address).value_or("");
    in_addr v4{};
    if (::inet_pton(AF_INET, canonical.c_str(), &v4) == 1) return ScopeOfV4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (::inet_pton(AF_INET6, canonical.c_str(), &v6) == 1) return ScopeOfV6(v6);
    return AddressScope::Public;
}

CheckOutcome::Failure RedirectRefusal(AddressScope from, AddressScope to)
{
    using F = CheckOutcome::Failure;
    if (to == AddressScope::LinkLocal) return F::RedirectToLinkLocal;
    if (from != AddressScope::Public) return F::None;
    if (to == AddressScope::Private) return F::RedirectPublicToPrivate;
    if (to == AddressScope::Loopback) return F::RedirectPublicToLoopback;
    return F::None;
}

}  // namespace linkfold::linkcheck
