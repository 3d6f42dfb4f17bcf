// The links of the catalogue as the checker takes them: each with the
// address the page opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/readablecatalogue.h"

namespace linkfold::linkcheck {

// One live link to check.
struct CheckTarget {
    std::string Category;
    std::string Name;
    std::string Address;  // as stored
    std::string Url;      // as the page opens it (AddressToOpen)
    std::int32_t Slot = 0;
};

// Every link of the categories, in their order.
std::vector<CheckTarget> CheckTargets(const std::vector<ReadableCategory>& categories);

}  // namespace linkfold::linkcheck
