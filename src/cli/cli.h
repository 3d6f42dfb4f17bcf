// linkfold-cli as a function: the whole program but for main(), so that
// tests run it in-process with their own words and streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace linkfold::cli {

// Runs one invocation (args are the words after the program name) and
// returns the exit status: 0 when the command did its job, 1 when it could
// not, 2 for a command line that is wrong. Results go to out, reports and
// errors to err. With --dir it works in that folder and returns to the
// current one afterwards.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace linkfold::cli
