// How the checker reaches a host name: through the system, or through a seam
// that pins names to addresses or declares them unresolvable, so that tests
// and benchmarks never ask a name server.
#pragma once

#include <functional>
#include <string>

namespace linkfold::linkcheck {

struct Resolution {
    enum class Kind { System, Address, Unresolvable };
    Kind How = Kind::System;
    std::string Address;  // with Kind::Address: a numeric IP address
};
using NameResolver = std::function<Resolution(const std::string& host)>;

// Replaces the system's name resolution for every check that follows; an
// empty resolver brings the system's back. While a resolver is set, no
// proxy from the environment is used either, so that every connection goes
// where the resolver says. Set it while no check runs.
void SetNameResolution(NameResolver resolver);

// The resolver set, or an empty one for the system's.
const NameResolver& CurrentNameResolution();

} // namespace linkfold::linkcheck
