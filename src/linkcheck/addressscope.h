// Where an IP address lies as seen from this computer, and which redirects
// may not be followed for it: a server's answer must not send the checker
// to addresses only this computer or its own network can reach (a cloud
// machine's credentials service, a router's pages, local services).
#pragma once

#include <string>

#include "checkoutcome.h"

namespace linkfold::linkcheck {

enum class AddressScope {
    Public,     // anything not below
    Private,    // 10/8, 172.16/12, 192.168/16, 100.64/10 (carrier-grade NAT), fc00::/7
    Loopback,   // 127/8, ::1, and 0.0.0.0/8 and ::, which reach this computer too
    LinkLocal,  // 169.254/16, fe80::/10
};

// The scope of a numeric IPv4 or IPv6 address (an IPv4 address mapped into
// IPv6 as that IPv4 one); Public for text that is no address.
AddressScope ScopeOf(const std::string& address);

// Why a redirect from an answer that came from an address of scope `from`
// may not reach an address of scope `to`: never into link-local space, and
// not from a public address into private or loopback space. None when it
// may.
CheckOutcome::Failure RedirectRefusal(AddressScope from, AddressScope to);

}  // namespace linkfold::linkcheck
