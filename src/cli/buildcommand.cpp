// build: "menu.htm" exactly as the window's "Build Menu" writes it.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafolder.h"
#include "catalogue/folderlock.h"
#include "clierror.h"
#include "commands.h"
#include "menupage/menupage.h"
#include "session.h"
#include "settings/colors.h"
#include "settings/pagesettings.h"
#include "settings/pagestyle.h"

namespace linkfold::cli {
namespace {

// Whether the working folder holds a data file (a link to one counts).
bool HoldsDataFile()
{
    std::error_code error;
    for (const char* name : {CategoryFile, EntryFile})
        if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) return true;
    return false;
}

}  // namespace

// Its result is the page; what it says goes to standard error.
int RunBuild(const Invocation& invocation, std::ostream&, std::ostream& err)
{
    LoadCatalogue();
    // A mistyped --dir or the wrong working folder: an empty page there
    // would look like a catalogue lost. The load has finished any
    // interrupted save, so a catalogue has its files by now.
    if (!HoldsDataFile())
        throw CommandError(WorkingFolderName() + " holds no catalogue (neither " + CategoryFile + " nor " + EntryFile +
                           "). Nothing was written.");
    WarnIfNotLoadedWhole(err);

    // The colours and the style the window keeps for this catalogue; an
    // option given wins, for this build only.
    const bool allGiven = invocation.color1 && invocation.color2 && invocation.linkColor && invocation.style;
    const std::string settingsNotice = allGiven ? std::string() : LoadPageSettings();
    if (!settingsNotice.empty()) err << "Warning: " << settingsNotice << '\n';
    if (invocation.color1) Color1 = *invocation.color1;
    if (invocation.color2) Color2 = *invocation.color2;
    if (invocation.linkColor) LinkColor = *invocation.linkColor;
    if (invocation.style) PageStyle = *invocation.style;

    bool emptyCategorySeen = false;
    try {
        emptyCategorySeen = BuildMenuPage();
    } catch (const CatalogueError& error) {
        throw CommandError(InDataFolder(error.what()));
    }
    if (emptyCategorySeen) err << EmptyCategoryNotice << '\n';
    err << "Wrote " << (std::filesystem::path(WorkingFolderName()) / MenuFile).string() << ".\n";
    return ExitOk;
}

}  // namespace linkfold::cli
