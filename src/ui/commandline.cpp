/*
 * Turns the window program's arguments into an action and a folder, then checks or enters that
 * folder. ParseWindowCommandLine touches no disk. The program entry calls CheckDataFolder before
 * Qt looks for the display and EnterDataFolder after it, so a start without a display creates
 * nothing. Both go through OpenDataFolder, and an empty string from either means there is nothing
 * to report.
 */
#include "ui/commandline.h"

#include <cerrno>
#include <cstring>

#include "catalogue/datafolderopen.h"

namespace linkfold {

const char* const WindowHelpText = "Usage: linkfold [FOLDER]\n"
                                   "       linkfold --version | --help\n"
                                   "Opens the window on the catalogue of links (category.dat, entry.dat) in\n"
                                   "FOLDER, which is created when it is missing, or in the current folder when\n"
                                   "none is given. The window's title names the folder.\n"
                                   "linkfold-cli works on the same catalogue from the command line.\n";

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args)
{
    WindowCommandLine line;
    // Fills the shared result and returns a copy of it, so each refusal below is a single return
    // statement.
    const auto wrong = [&line](std::string error) {
        line.What = WindowCommandLine::Action::Wrong;
        line.Error = std::move(error) + " Try linkfold --help.";
        return line;
    };
    // A question counts only as the sole argument: "--version x" falls through to the loop and is
    // refused as an unknown option.
    if (args.size() == 1 && args[0] == "--version") {
        line.What = WindowCommandLine::Action::Version;
        return line;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        line.What = WindowCommandLine::Action::Help;
        return line;
    }
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // Only the first "--" is dropped. After it every word is a folder, so "-- -x" gives "-x"
        // and "-- --" gives "--". A lone "-" is a folder too, by the size test below.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return wrong("Unknown option \"" + arg + "\".");
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() > 1) return wrong("Linkfold opens one folder, not " + std::to_string(folders.size()) + ".");
    if (!folders.empty()) {
        // An empty Folder in the result stands for the current folder, so an empty argument must
        // not reach it.
        if (folders[0].empty()) return wrong("The folder's name is empty.");
        line.Folder = folders[0];
    }
    return line;
}

namespace {

// What OpenDataFolder found in the way, for the user. A folder that is
// missing, or has a file where a folder should be, is one to create.
std::string FolderProblem(const std::string& folder, const FolderOpening& opening)
{
    return std::string(opening.Missing ? "Cannot create" : "Cannot open") + " the folder " + folder + ": " +
           opening.Why + ".";
}

}  // namespace

std::string CheckDataFolder(const std::string& folder)
{
    // Missing alone is not enough to pass, since it also covers a file standing where a folder
    // should be; only with ENOENT can the folder still be made.
    const FolderOpening opening = OpenDataFolder(folder);
    // A missing folder is made when the window starts.
    if (opening.Folder || (opening.Missing && opening.Error == ENOENT)) return {};
    return FolderProblem(folder, opening);
}

std::string EnterDataFolder(const std::string& folder)
{
    const FolderOpening opening = OpenDataFolder(folder, true);
    if (!opening.Folder) return FolderProblem(folder, opening);
    // Zero from Enter means success; any other value is an error number for strerror.
    if (const int error = opening.Folder->Enter())
        return "Cannot open the folder " + folder + ": " + std::strerror(error) + ".";
    return {};
}

}  // namespace linkfold
