// Where the helper program that does the network work of a check is: the
// one program of the project that links the HTTP and TLS libraries.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace linkfold::linkcheck {

// Its file name.
inline constexpr const char* CheckHelperName = "linkfold-check";

// The helper for the running program: beside it, in libexec/linkfold/ of the
// installed layout it stands in (bin/../libexec/linkfold/ unless the build
// was told of other folders), or where the
// build tree puts it (src/linkcheck/ beside src/ui/ and src/cli/); never
// looked up in PATH. Nothing when none of them is an executable file; the
// places looked at are then in *looked.
std::optional<std::string> FindCheckHelper(std::vector<std::string>* looked = nullptr);

// Points every check that follows at this program instead ("" brings the
// search back): tests give a helper of their own, or one that is missing.
// Set it while no check runs: it is global.
void SetCheckHelperProgram(std::string path);

}  // namespace linkfold::linkcheck
