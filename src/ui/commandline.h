// The window program's command line: "linkfold [FOLDER]", or one of the two
// questions every Linux program answers without starting.
#pragma once

#include <string>
#include <vector>

namespace linkfold {

struct WindowCommandLine {
    enum class Action { Run, Version, Help, Wrong };
    Action What = Action::Run;
    std::string Folder;  // Run: the data folder; empty for the current one
    std::string Error;   // Wrong: what is wrong, for the user
};

// args are the words after the program name. "--" ends the options, so a
// folder may begin with "-".
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

// The text of --help.
extern const char* const WindowHelpText;

// Whether folder can be used, found without changing anything: a missing
// folder can be made unless what stands above it is a file, and another
// user's link on the way is refused. Returns what would go wrong, for the
// user (as EnterDataFolder says it); empty when nothing is seen in the way.
std::string CheckDataFolder(const std::string& folder);

// Makes folder the working folder, creating it (and the folders above it)
// when it is missing, and entering it by descriptor once it is open. A path
// through another user's symbolic link in a folder others may write is
// refused (datafolderopen.h). Returns what went wrong, for the user; empty
// when done.
std::string EnterDataFolder(const std::string& folder);

}  // namespace linkfold
