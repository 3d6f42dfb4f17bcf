// The parts of an absolute web address, as libcurl's URL parser reads it:
// the one reading of an address for the transfers and for the rules that
// compare addresses.
#pragma once

#include <optional>
#include <string>

namespace linkfold::linkcheck {

struct AddressParts {
    std::string Scheme;          // lower case
    std::string User, Password;  // empty when the address names none
    std::string Host;            // lower case
    std::string Port;            // the scheme's own when the address names none
    std::string Path;            // "/" at least
    std::string Query;           // without its "?"; empty when none
};

// Nothing for text that is no absolute address of a scheme libcurl knows.
std::optional<AddressParts> PartsOf(const std::string& url);

}  // namespace linkfold::linkcheck
