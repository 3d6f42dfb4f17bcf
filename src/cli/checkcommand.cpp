// check: the live links of the catalogue (or those chosen) asked over the
// network, the way the page opens them; each one that is not fine printed as
// soon as it is known. With --upgrade, http links that moved permanently to
// the same place over https, verified there, are rewritten and saved.
// Every check is remembered in the check history (checkmemory.h).
#include <algorithm>
#include <atomic>
#include <ctime>
#include <optional>
#include <ostream>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/readablecatalogue.h"
#include "checkmemory.h"
#include "checkreport.h"
#include "checkupgrades.h"
#include "clierror.h"
#include "commands.h"
#include "linkcheck/archivedcopy.h"
#include "linkcheck/helpercheck.h"
#include "linkcheck/helperword.h"
#include "linkcheck/targetchoice.h"
#include "linkcheck/useragent.h"
#include "reportformats.h"
#include "reportverdicts.h"
#include "session.h"
#include "terminaltext.h"

namespace linkfold::cli {
namespace {

using linkcheck::CheckLimits;
using linkcheck::CheckOutcome;
using linkcheck::CheckTarget;

CheckLimits LimitsOf(const Invocation& invocation)
{
    CheckLimits limits;
    limits.TimeoutMs = invocation.timeoutMs;
    limits.Jobs = invocation.jobs;
    limits.Retries = invocation.retries;
    limits.Accept = invocation.accept;
    limits.Insecure = invocation.insecure;
    limits.CaFile = invocation.caFile;
    limits.UserAgent = linkcheck::CheckUserAgent();
    // No archive learns of a link unless the user asks for suggestions.
    if (invocation.suggestArchive)
        limits.ArchiveUrl = invocation.archiveUrl.empty() ? linkcheck::DefaultArchiveUrl : invocation.archiveUrl;
    return limits;
}

// A category named with --category that the catalogue lacks is a mistake
// worth stopping for, not a check of nothing.
void RequireNamedCategories(const std::vector<std::string>& named, const std::vector<ReadableCategory>& categories)
{
    for (const std::string& name : named) {
        const bool known = std::any_of(categories.begin(), categories.end(), [&](const ReadableCategory& category) {
            return linkcheck::SameCategoryName(name, category.Name);
        });
        if (known) continue;
        std::string names;
        for (const ReadableCategory& category : categories) {
            if (!names.empty()) names += ", ";
            names += Printable(category.Name);
        }
        throw CommandError("The catalogue has no category \"" + Printable(name) + "\"" +
                           (names.empty() ? std::string(".") : "; it has: " + names + "."));
    }
}

// The lines that are not fine go out as the verdicts come in; on a
// terminal, a progress line on err is redrawn below them.
class LiveReport {
public:
    LiveReport(const std::vector<CheckedLink>& links, const CheckMemory& memory, bool text, long timeoutMs,
               std::ostream& out, std::ostream& err)
        : links_(links), memory_(memory), text_(text), timeoutMs_(timeoutMs), out_(out), err_(err),
          showProgress_(::isatty(STDERR_FILENO) == 1)
    {
    }
    ~LiveReport() { ClearProgress(); }
    LiveReport(const LiveReport&) = delete;
    LiveReport& operator=(const LiveReport&) = delete;

    void Finished(int done, std::size_t index, const CheckOutcome& outcome)
    {
        if (outcome.Fine() || outcome.CouldNotCheck()) {
            if (!showProgress_) return;
        } else {
            ++notFine_;
            if (text_) {
                ClearProgress();
                CheckedLink link = links_[index];
                link.Outcome = outcome;
                link.History = RecordWith(memory_, link.Target.Url, outcome);
                out_ << NotFineLine(link, timeoutMs_) << '\n' << std::flush;
            }
        }
        if (!showProgress_) return;
        const std::string line = ProgressText(done, static_cast<int>(links_.size()), notFine_);
        widest_ = std::max(widest_, line.size());
        err_ << '\r' << line << std::flush;
    }

private:
    void ClearProgress()
    {
        if (showProgress_ && widest_ > 0) err_ << '\r' << std::string(widest_, ' ') << '\r' << std::flush;
        widest_ = 0;
    }

    const std::vector<CheckedLink>& links_;
    const CheckMemory& memory_;
    bool text_;
    long timeoutMs_;
    std::ostream& out_;
    std::ostream& err_;
    bool showProgress_;
    int notFine_ = 0;
    std::size_t widest_ = 0;
};

// --json is --format json; with another format it asks for two.
ReportFormat FormatOf(const Invocation& invocation)
{
    if (!invocation.json) return invocation.format.value_or(ReportFormat::Text);
    if (invocation.format.value_or(ReportFormat::Json) != ReportFormat::Json)
        throw UsageError("--json asks for the format json; give it or --format, not both.");
    return ReportFormat::Json;
}

int Check(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    const ReportFormat format = FormatOf(invocation);
    // --upgrade refuses at once, before the network, when the folder is
    // open elsewhere: it could not save. It does not keep the lock: that is
    // taken again for the save alone.
    if (invocation.upgrade) {
        RequireNoOtherWriter();
        WarnOfAnotherUsersRecovery(err);
    }
    if (!invocation.archiveUrl.empty() && !invocation.suggestArchive)
        throw CommandError("--archive-url names the archive that --suggest-archive asks: give both, or neither.");
    LoadCatalogue();
    if (invocation.upgrade)
        RequireLoadedWhole();
    else
        WarnIfNotLoadedWhole(err);
    const std::vector<ReadableCategory> categories = ReadableCatalogue(LinkOrder::ByName);
    RequireNamedCategories(invocation.categories, categories);
    const std::vector<CheckTarget> all = linkcheck::CheckTargets(categories);
    const std::vector<CheckTarget> chosen =
        linkcheck::ChosenTargets(all, {invocation.categories, invocation.include, invocation.exclude});
    const CheckMemory memory = RecallChecks(static_cast<linkcheck::HistoryTime>(std::time(nullptr)), err);
    const std::vector<CheckTarget> targets = WithoutFineWithin(chosen, memory, invocation.skipFineWithin);

    std::vector<CheckedLink> links;
    std::vector<StoredLink> stored;
    std::vector<std::string> urls;
    for (const CheckTarget& target : targets) {
        links.push_back({target, {}, std::nullopt, {}});
        stored.push_back(StoredLinkAt(target.Slot));
        urls.push_back(target.Url);
    }

    // The network work runs in the helper program: this one links no HTTP
    // or TLS library. Its verdicts, and the https address each link may
    // take, arrive as they come; they are judged here before anything of
    // them is printed or stored (helperword.h).
    CheckLimits limits = LimitsOf(invocation);
    std::atomic<bool> stop{false};
    limits.Stop = &stop;
    std::vector<CheckOutcome> outcomes(urls.size());
    std::vector<std::string> upgrades(urls.size());
    std::string broke;
    std::string outOfLimits;
    int upgradesRefused = 0;
    int archivesRefused = 0;
    {
        LiveReport live(links, memory, format == ReportFormat::Text, limits.TimeoutMs, out, err);
        int done = 0;
        broke = linkcheck::CheckInHelper(urls, limits, [&](const linkcheck::CheckedAddress& checked) {
            if (stop.load()) return;
            const linkcheck::JudgedWord judged = linkcheck::JudgeHelperWord(urls[checked.Index], limits, checked);
            outOfLimits = linkcheck::OutOfLimits(judged.Checked.Outcome, limits);
            if (!outOfLimits.empty()) {
                stop.store(true);
                return;
            }
            upgradesRefused += judged.UpgradeRefused && invocation.upgrade ? 1 : 0;
            archivesRefused += judged.ArchiveRefused ? 1 : 0;
            outcomes[checked.Index] = judged.Checked.Outcome;
            upgrades[checked.Index] = judged.Checked.HttpsUpgrade;
            live.Finished(++done, checked.Index, judged.Checked.Outcome);
        });
    }
    if (!outOfLimits.empty()) broke = "the helper program " + outOfLimits + ", and was stopped";
    if (!broke.empty()) throw CommandError("The check broke off: " + Printable(broke) + ".");
    const std::string refused = linkcheck::RefusedWordsNote(upgradesRefused, archivesRefused);
    if (!refused.empty()) err << "linkfold-cli: " << refused << '\n';
    bool allFine = true;
    bool anyUpgrade = false;
    for (std::size_t i = 0; i < links.size(); ++i) {
        links[i].Outcome = outcomes[i];
        // A link the site would not let the check see is not known to be dead.
        allFine = allFine && (outcomes[i].Fine() || (outcomes[i].CouldNotCheck() && !invocation.strict));
        if (invocation.upgrade && !upgrades[i].empty()) links[i].UpgradedTo = upgrades[i];
        anyUpgrade = anyUpgrade || links[i].UpgradedTo;
    }
    ApplyOutcomes(links, memory);

    // Every result is printed, even when the save fails; its error comes last.
    std::optional<std::string> saveError;
    if (anyUpgrade) {
        try {
            SaveUpgrades(links, stored, err);
        } catch (const CommandError& error) {
            saveError = error.what();
        } catch (const CatalogueError& error) {
            saveError = error.what();
        }
        if (saveError)
            for (CheckedLink& link : links) link.UpgradedTo.reset();
    }
    CheckTotals totals{all.size() - chosen.size(), chosen.size() - targets.size(), !limits.Insecure, limits.TimeoutMs};
    totals.ArchiveAsked = !limits.ArchiveUrl.empty();
    switch (format) {
    case ReportFormat::Text: WriteCheckEnd(out, err, links, totals); break;
    case ReportFormat::Json: WriteCheckJson(out, links, totals); break;
    case ReportFormat::Markdown: WriteCheckMarkdown(out, links, totals); break;
    case ReportFormat::Html: WriteCheckHtml(out, links, totals); break;
    }
    if (format == ReportFormat::Markdown || format == ReportFormat::Html)
        err << linkcheck::SummaryText(CountsOf(links, totals)) << '\n';
    RememberChecks(links, memory, err);
    if (saveError) {
        err << "linkfold-cli: No link was upgraded: " << *saveError << '\n';
        return ExitUsage;
    }
    return allFine ? ExitOk : ExitFailure;
}

}  // namespace

// Status 1 says that some link is not fine; a check that could not be made
// or whose upgrades could not be saved (a data file, the folder's lock)
// gives 2, so that scripts can tell the two apart.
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

}  // namespace linkfold::cli
