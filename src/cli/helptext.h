// What linkfold-cli --help prints.
#pragma once

namespace linkfold::cli {

extern const char* const HelpText;

}  // namespace linkfold::cli
