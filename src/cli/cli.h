// linkfold-cli as a function: the whole program but for main(), so that
// tests run it in-process with their own words and streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace linkfold::cli {

// Runs one invocation (args are the words after the program name) and
// returns the exit status: 0 when all was done, 1 when it was done in part
// (links left out of an import, links that are not fine), 2 when nothing was
// done (a wrong command line, a missing folder, a data file or bookmarks
// file that cannot be read, the folder's lock held by another). Results go
// to out; summaries, warnings and errors to err. With --dir it works in that
// folder and returns to the current one afterwards.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace linkfold::cli
