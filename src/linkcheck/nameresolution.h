// How the checker reaches a host name: through the system, or through a seam
// that pins names to addresses or declares them unresolvable, so that tests
// and benchmarks never ask a name server. The seam is a table of rules, plain
// data, so that it reaches the helper program that does the network work.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// Where the names a rule covers go. Name is a host name in lower case
// ("site.test"), "*.test" for every name that ends in ".test", or "*" for
// every name.
struct NameRule {
    std::string Name;
    Resolution To;
};
// The first rule that covers a name decides; a name none covers goes to the system.
using NameRules = std::vector<NameRule>;

using NameResolver = std::function<Resolution(const std::string& host)>;

// Replaces the system's name resolution for every check that follows; no
// rules bring the system's back. While rules are set, no proxy from the
// environment is used either, so that every connection goes where the rules
// say. Set them while no check runs: they are global.
void SetNameResolution(NameRules rules);

// The rules set (none: the system's).
const NameRules& CurrentNameRules();

// The resolver of the rules set, or an empty one for the system's.
const NameResolver& CurrentNameResolution();

// Whether the rule's Name covers host.
bool RuleCovers(const std::string& name, const std::string& host);

}  // namespace linkfold::linkcheck
