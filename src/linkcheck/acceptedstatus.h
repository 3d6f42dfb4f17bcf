// Which HTTP statuses a check counts as success: any 2xx, unless the user
// names others ("200..299,403").
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace linkfold::linkcheck {

struct StatusRange {
    long First = 0;
    long Last = 0;  // inclusive
};

// A comma-separated list of codes (100 to 999) and ranges "A..B" with A <= B;
// nothing for text that is not one.
std::optional<std::vector<StatusRange>> ParseStatusRanges(std::string_view text);

// Whether status lies in one of the ranges; with none given, whether it is a 2xx.
bool IsAccepted(const std::vector<StatusRange>& ranges, long status);

}  // namespace linkfold::linkcheck
