#include "ui/commandline.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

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
    const auto wrong = [&line](std::string error) {
        line.What = WindowCommandLine::Action::Wrong;
        line.Error = std::move(error) + " Try linkfold --help.";
        return line;
    };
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
        if (folders[0].empty()) return wrong("The folder's name is empty.");
        line.Folder = folders[0];
    }
    return line;
}

std::string CheckDataFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        // The nearest folder above that exists must be a folder.
        for (fs::path above = fs::path(folder).parent_path(); !above.empty(); above = above.parent_path()) {
            const fs::file_status aboveStatus = fs::status(above, error);
            if (aboveStatus.type() != fs::file_type::not_found) {
                if (!error && !fs::is_directory(aboveStatus))
                    return "Cannot create the folder " + folder + ": " + std::strerror(ENOTDIR) + ".";
                break;
            }
            if (above == above.parent_path()) break;
        }
        return {};
    }
    if (error) return "Cannot open the folder " + folder + ": " + error.message() + ".";
    if (!fs::is_directory(status)) return "Cannot open the folder " + folder + ": it is a file, not a folder.";
    return {};
}

std::string EnterDataFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, error);
        if (error) return "Cannot create the folder " + folder + ": " + error.message() + ".";
    } else if (error) {
        return "Cannot open the folder " + folder + ": " + error.message() + ".";
    } else if (!fs::is_directory(status)) {
        return "Cannot open the folder " + folder + ": it is a file, not a folder.";
    }
    if (::chdir(folder.c_str()) != 0) return "Cannot open the folder " + folder + ": " + std::strerror(errno) + ".";
    return {};
}

}  // namespace linkfold
