// The address a host is reached at. The cap on connections to one host
// counts addresses, so that a host spelled in several ways ("127.1",
// "0x7f000001", a name of it) is one host.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace linkfold::linkcheck {

// The one text of a numeric IPv4 or IPv6 address (an IPv4 address mapped
// into IPv6 as the IPv4 one), or nothing for a name.
std::optional<std::string> CanonicalAddress(const std::string& host);

// What the system's resolver said of a name: its addresses in the order to
// try, canonical; none when it does not resolve.
struct LookedUp {
    std::vector<std::string> Addresses;
};

// Looks names up through the system without holding up the caller: each
// lookup runs on a thread of its own (a few at a time), and the wake
// function is called from that thread when it ends. A lookup still running
// when this object goes finishes on its own and is dropped.
class NameLookups {
public:
    using Wake = void (*)(void* context);
    NameLookups(Wake wake, void* context);
    ~NameLookups();
    NameLookups(const NameLookups&) = delete;
    NameLookups& operator=(const NameLookups&) = delete;

    // The addresses of host once looked up; nothing while the lookup is under
    // way or waits for its turn (it is started by the first call).
    std::optional<LookedUp> Find(const std::string& host);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::set<std::string> started_;
};

}  // namespace linkfold::linkcheck
