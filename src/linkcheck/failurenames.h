// The names of the failures of a check, as JSON says them: linkfold-cli
// check --json and the messages between the programs and their helper.
#pragma once

#include <optional>
#include <string_view>

#include "checkoutcome.h"

namespace linkfold::linkcheck {

// "none", "does-not-resolve", "connection-refused", ...
const char* FailureName(CheckOutcome::Failure what);

// The failure of that name; nothing for a name no failure has.
std::optional<CheckOutcome::Failure> FailureNamed(std::string_view name);

}  // namespace linkfold::linkcheck
