// build: "menu.htm" exactly as the window's "Build Menu" writes it.
#include <ostream>
#include <string>

#include "catalogue/catalogueerror.h"
#include "clierror.h"
#include "commands.h"
#include "menupage/menupage.h"
#include "session.h"
#include "settings/colors.h"
#include "settings/colorsettings.h"

namespace linkfold::cli {

// Its result is the page; what it says goes to standard error.
int RunBuild(const Invocation& invocation, std::ostream&, std::ostream& err)
{
    LoadCatalogue();
    WarnIfNotLoadedWhole(err);

    // The colours the window keeps for this catalogue; an option given wins.
    const bool allGiven = invocation.color1 && invocation.color2 && invocation.linkColor;
    const std::string colorNotice = allGiven ? std::string() : LoadColorSettings();
    if (!colorNotice.empty()) err << "Warning: " << colorNotice << '\n';
    if (invocation.color1) Color1 = *invocation.color1;
    if (invocation.color2) Color2 = *invocation.color2;
    if (invocation.linkColor) LinkColor = *invocation.linkColor;

    bool emptyCategorySeen = false;
    try {
        emptyCategorySeen = BuildMenuPage();
    } catch (const CatalogueError& error) {
        throw CommandError(InDataFolder(error.what()));
    }
    if (emptyCategorySeen) err << EmptyCategoryNotice << '\n';
    err << "Wrote " << MenuFile << ".\n";
    return ExitOk;
}

} // namespace linkfold::cli
