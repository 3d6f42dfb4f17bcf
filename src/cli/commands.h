// The commands. Each works in the current folder (RunCli has already
// moved into the data folder), writes reports to err and results to out, and
// returns the exit status; errors are thrown (UsageError, CommandError,
// CatalogueError) and reported by RunCli.
#pragma once

#include <iosfwd>

#include "args.h"

namespace linkfold::cli {

int RunBuild(const Invocation& invocation, std::ostream& out, std::ostream& err);
int RunList(const Invocation& invocation, std::ostream& out, std::ostream& err);
int RunImportBookmarks(const Invocation& invocation, std::ostream& out, std::ostream& err);
int RunExportBookmarks(const Invocation& invocation, std::ostream& out, std::ostream& err);
int RunCheck(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace linkfold::cli
