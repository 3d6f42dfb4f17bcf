// How the checker reaches a host name: through the system, or through a seam
// that pins names to addresses or declares them unresolvable, so that tests
// and benchmarks never ask a name server.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace linkfold::linkcheck {

struct Resolution {
    enum class Kind { System, Address, Unresolvable };
    Kind How = Kind::System;
    std::string Address;  // with Kind::Address: a numeric IP address
    // With Kind::Address: a port of the address ("443") reached at another
    // one of that IP address ("45678"), so that a test's server stands in
    // for a default port. The name and port of the address are kept for
    // everything else (the Host header, the certificate's name).
    std::map<std::string, std::string> Ports = {};
};
using NameResolver = std::function<Resolution(const std::string& host)>;

// Replaces the system's name resolution for every check that follows; an
// empty resolver brings the system's back. While a resolver is set, no
// proxy from the environment is used either, so that every connection goes
// where the resolver says. Set it while no check runs: it is global.
void SetNameResolution(NameResolver resolver);

// The resolver set, or an empty one for the system's.
const NameResolver& CurrentNameResolution();

} // namespace linkfold::linkcheck
