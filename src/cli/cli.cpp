#include "cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "args.h"
#include "catalogue/catalogueerror.h"
#include "catalogue/datafolderopen.h"
#include "clierror.h"
#include "commands.h"
#include "helptext.h"
#include "linkfold/version.h"

namespace linkfold::cli {
namespace {

// Works in the data folder for one command and goes back afterwards. The
// folder is opened once and entered by its descriptor, so the command works
// in that folder to its end, whatever becomes of the path that named it.
class InFolder {
public:
    explicit InFolder(const std::string& folder)
    {
        if (folder.empty()) return;
        previous_ = HoldWorkingFolder();
        if (!previous_) throw CommandError(std::string("Cannot tell the current folder: ") + std::strerror(errno));
        const FolderOpening opening = OpenDataFolder(folder);
        const int error = opening.Folder ? opening.Folder->Enter() : 0;
        if (!opening.Folder || error != 0) {
            std::string message = "Cannot use the folder ";
            message.append(folder).append(": ").append(error != 0 ? std::strerror(error) : opening.Why);
            throw CommandError(message);
        }
    }
    ~InFolder()
    {
        if (previous_) previous_->Enter();
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::optional<HeldFolder> previous_;
};

int Run(Invocation invocation, std::ostream& out, std::ostream& err)
{
    // A file named on the command line is where the caller stands, not in
    // the data folder. "-" is standard output to export-bookmarks and
    // standard input to import-bookmarks.
    const bool standardStream = invocation.file == StandardStreamName;
    if (!invocation.dir.empty() && !invocation.file.empty() && !standardStream)
        invocation.file = std::filesystem::absolute(invocation.file).string();
    const InFolder folder(invocation.dir);
    switch (invocation.command) {
    case Command::Help: out << HelpText; return ExitOk;
    case Command::Version: out << "linkfold-cli " << LINKFOLD_VERSION << '\n'; return ExitOk;
    case Command::Build: return RunBuild(invocation, out, err);
    case Command::List: return RunList(invocation, out, err);
    case Command::ImportBookmarks: return RunImportBookmarks(invocation, out, err);
    case Command::ExportBookmarks: return RunExportBookmarks(invocation, out, err);
    case Command::Check: return RunCheck(invocation, out, err);
    }
    return ExitOk;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        return Run(ParseArguments(args), out, err);
    } catch (const UsageError& error) {
        err << "linkfold-cli: " << error.what() << '\n';
    } catch (const CommandError& error) {
        err << "linkfold-cli: " << error.what() << '\n';
    } catch (const CatalogueError& error) {
        err << "linkfold-cli: " << error.what() << '\n';
    } catch (const std::exception& error) {
        err << "linkfold-cli: unexpected error: " << error.what() << '\n';
    }
    return ExitNothingDone;
}

}  // namespace linkfold::cli
