// The command line of linkfold-cli, parsed into one invocation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "linkcheck/acceptedstatus.h"
#include "settings/colors.h"
#include "settings/pagestyle.h"

namespace linkfold::cli {

enum class Command { Help, Version, Build, List, ImportBookmarks, ExportBookmarks, Check };

// How check writes its report.
enum class ReportFormat { Text, Json, Markdown, Html };

// The file name that means standard output to export-bookmarks and
// standard input to import-bookmarks.
inline constexpr const char* StandardStreamName = "-";

struct Invocation {
    Command command = Command::Help;
    std::string dir;                     // data folder; empty: the current folder
    std::string file;                    // the bookmarks file of import and export
    bool json = false;                   // list, check
    std::optional<ReportFormat> format;  // check: --format; none: text, or JSON with --json
    bool strict = false;                 // check: links that could not be checked count as not fine for the exit status
    bool upgrade = false;                // check
    long timeoutMs = 10000;              // check: per link
    int jobs = 256;                      // check: connections in all
    int retries = 1;                     // check: tries again after a passing failure
    std::vector<linkcheck::StatusRange> accept;  // check: statuses of success; none: any 2xx
    std::vector<std::string> include, exclude;   // check: patterns on the address the page opens
    std::vector<std::string> categories;         // check: only these; none: all
    bool insecure = false;                       // check: no certificate check
    std::string caFile;                          // check: certificates to trust, absolute
    bool suggestArchive = false;                 // check: a web archive asked for copies of the links not fine
    std::string archiveUrl;                      // check: that archive's availability API; empty: the default one
    long long skipFineWithin = 0;  // check: seconds; links fine at a check this recent are left out (0: none)
    std::optional<TColor> color1, color2, linkColor;  // build
    std::optional<TPageStyle> style;                  // build
};

// args are the words after the program name. Options may stand before or
// after the command, as "--name value" or "--name=value"; "--" ends them.
// "--help" (or "-h", or the command "help") anywhere gives Command::Help,
// "--version" anywhere Command::Version. Anything else that is not a whole,
// valid invocation, no words at all included, throws UsageError with a
// message for the user.
Invocation ParseArguments(const std::vector<std::string>& args);

}  // namespace linkfold::cli
