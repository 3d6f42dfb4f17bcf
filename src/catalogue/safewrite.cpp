#include "safewrite.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogueerror.h"
#include "datafiles.h"
#include "fileio.h"
#include "folderlock.h"

namespace linkfold {
namespace {

constexpr std::string_view CommitHeader = "LINKFOLD COMMIT 1\n";
constexpr std::string_view CommitEnd = "END\n";
constexpr std::string_view NewInfix = ".linkfold-";
constexpr std::string_view NewSuffix = ".new";

// The files a save may replace; a commit record naming others is not acted on.
const char* const SavedFiles[] = {CategoryFile, EntryFile, CategoryCopyFile, EntryCopyFile};

bool AllDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What a save appends to a file's name for its new file: unique to this
// process, and found again by IsNewFileOf after a crash.
std::string SaveSuffix() { return std::string(NewInfix) + std::to_string(::getpid()) + std::string(NewSuffix); }

// True when name is a save's new file for the file named base.
bool IsNewFileOf(std::string_view name, std::string_view base)
{
    if (name.size() <= base.size() + NewInfix.size() + NewSuffix.size()) return false;
    if (name.substr(0, base.size()) != base) return false;
    name.remove_prefix(base.size());
    if (name.substr(0, NewInfix.size()) != NewInfix) return false;
    name.remove_prefix(NewInfix.size());
    if (name.substr(name.size() - NewSuffix.size()) != NewSuffix) return false;
    return AllDigits(name.substr(0, name.size() - NewSuffix.size()));
}

struct Leftover {
    std::string Path;
    std::string Label;
};

// New files of saves that never finished: beside every file a save may
// replace, and the commit record's own new file.
std::vector<Leftover> FindLeftovers()
{
    std::vector<std::pair<std::string, std::string>> wanted;  // folder, base name
    std::vector<std::string> labels;
    for (const char* name : SavedFiles) {
        const std::string target = WriteTarget(name);
        wanted.emplace_back(FolderOf(target), BaseName(target));
        labels.emplace_back(name);
    }
    wanted.emplace_back(".", CommitFile);
    labels.emplace_back(CommitFile);

    std::set<std::string> folders;
    for (const auto& [folder, base] : wanted) folders.insert(folder);
    std::vector<Leftover> found;
    for (const std::string& folder : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (wanted[i].first == folder && IsNewFileOf(name, wanted[i].second))
                    found.push_back({folder + "/" + std::string(name), labels[i]});
        }
        ::closedir(dir);
    }
    return found;
}

struct Replacement {
    std::string From;  // the new file
    std::string To;    // the file it replaces
};

std::string ReadWholeFile(const char* path)
{
    File file = File::OpenForReading(path);
    std::string text;
    char buffer[4096];
    while (const std::size_t got = file.ReadSome(buffer, sizeof buffer)) text.append(buffer, got);
    file.Close();
    return text;
}

std::string CommitText(const std::vector<Replacement>& replacements)
{
    std::string text(CommitHeader);
    for (const Replacement& r : replacements) {
        text += r.From;
        text += '\0';
        text += r.To;
        text += '\0';
    }
    text += CommitEnd;
    return text;
}

// The replacements of a complete commit record, each checked to be a save of
// this folder's files; nothing for a record that was never completed.
std::optional<std::vector<Replacement>> ParseCommit(const std::string& text)
{
    if (text.size() < CommitHeader.size() + CommitEnd.size() || text.compare(0, CommitHeader.size(), CommitHeader) != 0 ||
        text.compare(text.size() - CommitEnd.size(), CommitEnd.size(), CommitEnd) != 0)
        return std::nullopt;
    std::vector<std::string> fields;
    std::string_view body(text);
    body = body.substr(CommitHeader.size(), body.size() - CommitHeader.size() - CommitEnd.size());
    while (!body.empty()) {
        const std::size_t end = body.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        fields.emplace_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    if (fields.size() % 2 != 0) return std::nullopt;

    std::vector<Replacement> replacements;
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        Replacement r{fields[i], fields[i + 1]};
        bool known = false;
        for (const char* name : SavedFiles) known = known || WriteTarget(name) == r.To;
        if (!known || r.From.compare(0, r.To.size(), r.To) != 0 ||
            !IsNewFileOf(BaseName(r.From), BaseName(r.To)) || FolderOf(r.From) != FolderOf(r.To))
            throw CatalogueError(std::string(CommitFile) +
                                 " names files that are not this folder's catalogue; it was left as it is. "
                                 "Remove it to open the catalogue.");
        replacements.push_back(std::move(r));
    }
    return replacements;
}

void SyncFoldersOf(const std::vector<Replacement>& replacements)
{
    std::set<std::string> folders{"."};
    for (const Replacement& r : replacements) folders.insert(FolderOf(r.To));
    for (const std::string& folder : folders) SyncFolder(folder);
}

// Under the lock: completes what a commit record names, then clears away
// every leftover of the save.
void FinishUnderLock()
{
    if (Exists(CommitFile)) {
        const auto replacements = ParseCommit(ReadWholeFile(CommitFile));
        if (replacements) {
            // A new file that is gone was renamed before the interruption.
            for (const Replacement& r : *replacements)
                if (Exists(r.From)) RenameFile(r.From, r.To, BaseName(r.To));
            SyncFoldersOf(*replacements);
        }
        RemoveFile(CommitFile, CommitFile);
    }
    for (const Leftover& leftover : FindLeftovers()) RemoveFile(leftover.Path, leftover.Label);
    SyncFolder(".");
}

struct PlannedFile {
    std::string Name;
    std::string Target;
    std::string New;
    std::optional<mode_t> Mode;
    std::optional<std::pair<uid_t, gid_t>> Owner;
    std::string_view Bytes;
};

// Where a replacement of name goes (its new file: the target's name and
// suffix) and what it keeps of the file it replaces.
PlannedFile Plan(const std::string& name, std::string_view bytes, const std::string& suffix)
{
    PlannedFile plan{name, WriteTarget(name), {}, {}, {}, bytes};
    plan.New = plan.Target + suffix;
    struct stat info;
    if (::stat(plan.Target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw CatalogueError("Cannot replace " + name + ": it is not a regular file");
        RequireWritable(plan.Target, name);
        plan.Mode = info.st_mode & 07777;
        plan.Owner.emplace(info.st_uid, info.st_gid);
    }
    return plan;
}

// Writes the new file of plan and flushes it, noting it in created as soon
// as it exists.
void WriteNewFile(const PlannedFile& plan, std::vector<std::string>& created)
{
    File file = File::CreateNew(plan.New, plan.Name, plan.Mode);
    created.push_back(plan.New);
    // Root saving someone else's file leaves it theirs.
    if (plan.Owner && ::geteuid() == 0) (void)::fchown(file.Descriptor(), plan.Owner->first, plan.Owner->second);
    file.Write(plan.Bytes.data(), plan.Bytes.size());
    file.Flush();
    file.Close();
}

} // namespace

void FinishInterruptedSave()
{
    if (!Exists(CommitFile) && FindLeftovers().empty()) return;
    if (DataFolderLockedHere()) {
        FinishUnderLock();
        return;
    }
    // The holder of the lock is alive and finishes its own save.
    if (std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire()) FinishUnderLock();
}

void ReplaceFilesTogether(const std::vector<NewFileContents>& files)
{
    const std::optional<DataFolderLock> lock = LockForSave();
    FinishInterruptedSave();

    std::vector<PlannedFile> plans;
    for (const NewFileContents& file : files) plans.push_back(Plan(file.Name, file.Bytes, SaveSuffix()));
    std::vector<Replacement> replacements;
    for (const PlannedFile& plan : plans) replacements.push_back({plan.New, plan.Target});

    // Until the commit record is in place, every failure leaves the old files.
    std::vector<std::string> created;
    try {
        for (const PlannedFile& plan : plans) WriteNewFile(plan, created);
        SyncFoldersOf(replacements);

        const std::string text = CommitText(replacements);
        const PlannedFile commit{CommitFile, CommitFile, CommitFile + SaveSuffix(), {}, {}, text};
        WriteNewFile(commit, created);
        RenameFile(commit.New, CommitFile, CommitFile);
        created.back() = CommitFile;
        SyncFolder(".");
    } catch (const CatalogueError&) {
        // The commit record goes first: without it the new files are leftovers.
        for (auto path = created.rbegin(); path != created.rend(); ++path) DiscardFile(*path);
        throw;
    }

    // Committed: the new files replace the old ones, now or at the next start.
    try {
        for (const PlannedFile& plan : plans) RenameFile(plan.New, plan.Target, plan.Name);
        SyncFoldersOf(replacements);
        RemoveFile(CommitFile, CommitFile);
        SyncFolder(".");
    } catch (const CatalogueError& failure) {
        try {
            FinishUnderLock();
        } catch (const CatalogueError&) {
            throw CatalogueError(std::string(failure.what()) +
                                 ". The save is recorded and will be completed the next time the "
                                 "catalogue is opened.");
        }
    }
}

void WriteFileWhole(const std::string& path, std::string_view bytes)
{
    // Unique to this process and this write; never taken for a save's leftover.
    static std::atomic<unsigned> counter{0};
    const PlannedFile plan = Plan(path, bytes, std::string(NewInfix) + std::to_string(::getpid()) + "-" +
                                                   std::to_string(++counter) + ".tmp");
    std::vector<std::string> created;
    try {
        WriteNewFile(plan, created);
        RenameFile(plan.New, plan.Target, path);
    } catch (const CatalogueError&) {
        for (const std::string& file : created) DiscardFile(file);
        throw;
    }
    SyncFolder(FolderOf(plan.Target));
}

} // namespace linkfold
