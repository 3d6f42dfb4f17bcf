// check: every live link of the catalogue asked over the network, the way the
// page opens it; with --upgrade, http links that moved permanently to https
// rewritten and saved.
#include <optional>
#include <ostream>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/readablecatalogue.h"
#include "checkreport.h"
#include "clierror.h"
#include "commands.h"
#include "linkcheck/httpsupgrade.h"
#include "linkcheck/transfers.h"
#include "linkcheck/upgradewrite.h"
#include "linkcheck/useragent.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using linkcheck::CheckAddresses;
using linkcheck::CheckLimits;
using linkcheck::CheckOutcome;
using linkcheck::CheckProgress;
using linkcheck::CheckTarget;

// Writes the upgrades into the tables; returns how many were written. One
// that cannot be stored (too long, characters the catalogue lacks) is named
// on err and left as it was.
int ApplyUpgrades(std::vector<CheckedLink>& links, std::ostream& err)
{
    int written = 0;
    for (CheckedLink& link : links) {
        if (!link.UpgradedTo) continue;
        const std::string problem = linkcheck::WriteHttpsUpgrade(link.Target, *link.UpgradedTo);
        if (!problem.empty()) {
            err << "Not upgraded " << Printable(link.Target.Category) << " / " << Printable(link.Target.Name)
                << ": " << Printable(*link.UpgradedTo) << " " << problem << ".\n";
            link.UpgradedTo.reset();
            continue;
        }
        ++written;
    }
    return written;
}

int Check(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    // Only --upgrade writes; it holds the folder's lock from before the load
    // until after the save, as every command that changes the catalogue does.
    std::optional<DataFolderLock> lock;
    if (invocation.upgrade) {
        lock.emplace(LockDataFolder());
        LoadCatalogue();
        RequireLoadedWhole();
    } else {
        LoadCatalogue();
        WarnIfNotLoadedWhole(err);
    }
    const std::vector<CheckTarget> targets = linkcheck::CheckTargets(ReadableCatalogue(LinkOrder::ByName));

    CheckLimits limits;
    limits.TimeoutMs = invocation.timeoutMs;
    limits.Jobs = invocation.jobs;
    limits.UserAgent = linkcheck::CheckUserAgent();

    std::vector<std::string> urls;
    urls.reserve(targets.size());
    for (const CheckTarget& target : targets) urls.push_back(target.Url);

    // A progress line, redrawn in place, for a person watching a terminal only.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    int notFine = 0;
    std::size_t widest = 0;
    CheckProgress progress;
    if (showProgress)
        progress = [&](int done, std::size_t, const CheckOutcome& finished) {
            if (!finished.Fine()) ++notFine;
            const std::string line = ProgressText(done, static_cast<int>(urls.size()), notFine);
            widest = std::max(widest, line.size());
            err << '\r' << line << std::flush;
        };
    const std::vector<CheckOutcome> outcomes = CheckAddresses(urls, limits, progress);
    if (showProgress && widest > 0) err << '\r' << std::string(widest, ' ') << '\r' << std::flush;

    std::vector<CheckedLink> links;
    links.reserve(targets.size());
    bool allFine = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        links.push_back({targets[i], outcomes[i], std::nullopt});
        allFine = allFine && outcomes[i].Fine();
        if (invocation.upgrade) links.back().UpgradedTo = linkcheck::HttpsUpgrade(targets[i], outcomes[i]);
    }
    if (invocation.upgrade && ApplyUpgrades(links, err) > 0) SaveInListOrder();

    if (invocation.json)
        WriteCheckJson(out, links, limits.TimeoutMs);
    else
        WriteCheckText(out, links, limits.TimeoutMs);
    return allFine ? ExitOk : ExitFailure;
}

} // namespace

// Status 1 says that some link is not fine; a check that could not be made
// or saved (a data file, the folder's lock) gives 2, so that scripts can
// tell the two apart.
int RunCheck(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    try {
        return Check(invocation, out, err);
    } catch (const CommandError& error) {
        err << "linkfold-cli: " << error.what() << '\n';
    } catch (const CatalogueError& error) {
        err << "linkfold-cli: " << error.what() << '\n';
    }
    return ExitUsage;
}

} // namespace linkfold::cli
