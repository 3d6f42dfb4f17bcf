#include "safewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "datafiles.h"
#include "folderlock.h"
#include "ownership.h"

namespace linkfold {
namespace {

constexpr std::string_view CommitHeader = "LINKFOLD COMMIT 1\n";
constexpr std::string_view CommitEnd = "END\n";
constexpr std::string_view NewInfix = ".linkfold-";
constexpr std::string_view NewSuffix = ".new";
constexpr std::string_view TemporarySuffix = ".tmp";

// The files a save may replace; a commit record naming others is not acted on.
const char* const SavedFiles[] = {CategoryFile, EntryFile, CategoryCopyFile, EntryCopyFile};

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// name in folder, as bare as it can be said from the working folder.
std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder == "." ? name : folder + "/" + name;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    const FileIdentity first = IdentityAt(a);
    return first.Error == 0 && first == IdentityAt(b);
}

// The same name in the same folder, however each path reaches it; the file
// itself need not exist yet.
bool SameFile(const std::string& a, const std::string& b)
{
    return BaseName(a) == BaseName(b) && SameFolder(FolderOf(a), FolderOf(b));
}

// False for a missing data file (nothing to load); throws for a name that is
// there but leads nowhere a file can be read from.
bool DataFileThere(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return false;
        throw CatalogueError("Cannot open " + path + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        throw CatalogueError("Cannot open " + path + ": it is a symbolic link to a file that does not exist");
    return true;
}

// Where the commit record of the catalogue's saves lives: the folder that
// really holds "category.dat".
std::string CommitFolder() { return FolderOf(WriteTarget(CategoryFile)); }

// True when the process with that pid has ended (or never could be one).
bool ProcessEnded(long long pid)
{
    if (pid <= 0 || pid > INT_MAX) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// For a name that this program makes for a file base, base + ".linkfold-" +
// pid + rest: the pid of its maker and the rest.
struct OwnName {
    long long Pid;
    std::string_view Rest;
};

std::optional<OwnName> SplitOwnName(std::string_view name, std::string_view base)
{
    if (name.size() <= base.size() + NewInfix.size() || name.substr(0, base.size()) != base) return std::nullopt;
    name.remove_prefix(base.size());
    if (name.substr(0, NewInfix.size()) != NewInfix) return std::nullopt;
    name.remove_prefix(NewInfix.size());
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    long long pid = LLONG_MAX;  // too many digits for a pid: no process has it
    if (digits < 19) std::from_chars(name.data(), name.data() + digits, pid);
    return OwnName{pid, name.substr(digits)};
}

// What a save appends to a file's name for its new file: unique to this
// process, and found again by SaverOfNewFile after a crash.
std::string SaveSuffix() { return std::string(NewInfix) + std::to_string(::getpid()) + std::string(NewSuffix); }

// The pid of the save whose new file for base this is, or nothing when it is none.
std::optional<long long> SaverOfNewFile(std::string_view name, std::string_view base)
{
    const std::optional<OwnName> own = SplitOwnName(name, base);
    if (!own || own->Rest != NewSuffix) return std::nullopt;
    return own->Pid;
}

// The temporary name of one whole-file write: unique to this process and
// this write.
std::string TemporaryName(const std::string& target, unsigned serial)
{
    return target + std::string(NewInfix) + std::to_string(::getpid()) + "-" + std::to_string(serial) +
           std::string(TemporarySuffix);
}

// The pid of the writer whose temporary file for base this is, or nothing.
std::optional<long long> WriterOfTemporary(std::string_view name, std::string_view base)
{
    const std::optional<OwnName> own = SplitOwnName(name, base);
    if (!own || own->Rest.size() <= 1 + TemporarySuffix.size() || own->Rest.front() != '-') return std::nullopt;
    std::string_view serial = own->Rest.substr(1);
    if (serial.substr(serial.size() - TemporarySuffix.size()) != TemporarySuffix) return std::nullopt;
    serial.remove_suffix(TemporarySuffix.size());
    for (const char c : serial)
        if (c < '0' || c > '9') return std::nullopt;
    return own->Pid;
}

// Calls found with every name in folder.
template <class Found>
void ForEachName(const std::string& folder, Found found)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) found(std::string_view(entry->d_name));
    ::closedir(dir);
}

struct Leftover {
    std::string Path;
    std::string Label;
};

// New files of saves that never finished and whose process has ended: beside
// every file a save may replace, and the commit record's own new file. This
// process is between saves whenever it looks, so its own count as ended.
std::vector<Leftover> FindLeftovers()
{
    struct Wanted {
        std::string Folder, Base, Label;
    };
    std::vector<Wanted> wanted;
    for (const char* name : SavedFiles) {
        const std::string target = WriteTarget(name);
        wanted.push_back({FolderOf(target), BaseName(target), name});
    }
    wanted.push_back({CommitFolder(), CommitFile, CommitFile});

    std::set<std::string> folders;
    for (const Wanted& w : wanted) folders.insert(w.Folder);
    std::vector<Leftover> found;
    const pid_t self = ::getpid();
    for (const std::string& folder : folders)
        ForEachName(folder, [&](std::string_view name) {
            for (const Wanted& w : wanted) {
                if (w.Folder != folder) continue;
                const std::optional<long long> saver = SaverOfNewFile(name, w.Base);
                const std::string path = InFolder(folder, std::string(name));
                // Another user's file of that name is none of this program's saves.
                if (saver && (*saver == self || ProcessEnded(*saver)) && !PlacedByAnotherUser(path))
                    found.push_back({path, w.Label});
            }
        });
    return found;
}

struct Replacement {
    std::string From;  // the new file
    std::string To;    // the file it replaces
};

std::string ReadAll(File& file)
{
    std::string text;
    char buffer[4096];
    while (const std::size_t got = file.ReadSome(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
}

// How the commit record names a file: by its bare name when it lies in the
// record's own folder (as in every catalogue without links), otherwise by its
// full path, so that every folder reaching the files reads the record alike.
std::string NameInRecord(const std::string& path, const std::string& commitFolder)
{
    if (SameFolder(FolderOf(path), commitFolder)) return BaseName(path);
    const std::unique_ptr<char, decltype(&std::free)> folder(::realpath(FolderOf(path).c_str(), nullptr), &std::free);
    if (!folder) throw CatalogueError(std::string("Cannot write ") + CommitFile + ": " + std::strerror(errno));
    return std::string(folder.get()) + "/" + BaseName(path);
}

std::string PathFromRecord(const std::string& name, const std::string& commitFolder)
{
    return !name.empty() && name.front() == '/' ? name : InFolder(commitFolder, name);
}

std::string CommitText(const std::vector<Replacement>& replacements, const std::string& commitFolder)
{
    std::string text(CommitHeader);
    for (const Replacement& r : replacements) {
        text += NameInRecord(r.From, commitFolder);
        text += '\0';
        text += NameInRecord(r.To, commitFolder);
        text += '\0';
    }
    text += CommitEnd;
    return text;
}

// The replacements of a complete commit record, each checked to be a save of
// this catalogue's files; nothing for a record that was never completed.
std::optional<std::vector<Replacement>> ParseCommit(const std::string& text, const std::string& commitFolder)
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
        const std::string& from = fields[i];
        const std::string& to = fields[i + 1];
        Replacement r{PathFromRecord(from, commitFolder), PathFromRecord(to, commitFolder)};
        bool known = false;
        for (const char* name : SavedFiles) known = known || SameFile(WriteTarget(name), r.To);
        if (!known || from.compare(0, to.size(), to) != 0 || !SaverOfNewFile(BaseName(from), BaseName(to)) ||
            FolderOf(from) != FolderOf(to))
            throw CatalogueError(std::string(CommitFile) +
                                 " names files that are not this folder's catalogue; it was left as it is. "
                                 "Remove it to open the catalogue.");
        replacements.push_back(std::move(r));
    }
    return replacements;
}

// A commit record is acted on only when this user (or root) wrote it: one
// that another user placed in a folder others may write could make a save
// rename their files over the catalogue.
void RequireOwnRecord(const std::string& record)
{
    if (const std::optional<OtherUser> owner = PlacedByAnotherUser(record))
        throw CatalogueError(std::string(CommitFile) + " belongs to another user (" + owner->Name +
                             "), in a folder others may write; it was left as it is. Remove it to open the "
                             "catalogue.");
}

void SyncFoldersOf(const std::vector<Replacement>& replacements, const std::string& commitFolder)
{
    std::set<std::string> folders{commitFolder};
    for (const Replacement& r : replacements) folders.insert(FolderOf(r.To));
    for (const std::string& folder : folders) SyncFolder(folder);
}

// Under the lock: completes what a commit record names, then clears away
// every leftover of a save that has ended.
void FinishUnderLock()
{
    const std::string folder = CommitFolder();
    const std::string record = InFolder(folder, CommitFile);
    if (Exists(record)) {
        RequireOwnRecord(record);
        File file = File::OpenForReading(record, CommitFile);
        const auto replacements = ParseCommit(ReadAll(file), folder);
        if (replacements) {
            // A new file that is gone was renamed before the interruption.
            for (const Replacement& r : *replacements)
                if (Exists(r.From)) RenameFile(r.From, r.To, BaseName(r.To));
            SyncFoldersOf(*replacements, folder);
        }
        RemoveFile(record, CommitFile);
    }
    for (const Leftover& leftover : FindLeftovers()) RemoveFile(leftover.Path, leftover.Label);
    SyncFolder(folder);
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
// suffix) and what it keeps of the file it replaces. Refuses before anything
// is written when the new file could not take the old one's place.
PlannedFile Plan(const std::string& name, std::string_view bytes, const std::string& suffix)
{
    PlannedFile plan{name, CheckedWriteTarget(name, name), {}, {}, {}, bytes};
    plan.New = plan.Target + suffix;
    struct stat info;
    if (::stat(plan.Target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            throw CatalogueError("Cannot replace " + name + ": it is not a regular file");
        RequireWritable(plan.Target, name);
        plan.Mode = info.st_mode & 07777;
        plan.Owner.emplace(info.st_uid, info.st_gid);
    }
    RequireRenamable(plan.Target, name);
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

// A crash left them, and nobody will rename them into place.
void ClearStaleTemporaries(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string base = BaseName(target);
    const pid_t self = ::getpid();
    ForEachName(folder, [&](std::string_view name) {
        const std::optional<long long> writer = WriterOfTemporary(name, base);
        const std::string path = InFolder(folder, std::string(name));
        if (writer && *writer != self && ProcessEnded(*writer) && !PlacedByAnotherUser(path)) DiscardFile(path);
    });
}

void FinishInterruptedSave()
{
    if (!Exists(InFolder(CommitFolder(), CommitFile)) && FindLeftovers().empty()) return;
    if (DataFolderLockedHere()) {
        FinishUnderLock();
        return;
    }
    // The holder of the lock is alive and finishes its own save.
    if (std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire()) FinishUnderLock();
}

FilesOfOneSave::FilesOfOneSave(const std::vector<std::string>& names)
{
    const std::string folder = CommitFolder();
    recordPath_ = InFolder(folder, CommitFile);
    // Without a record the files are read as they stand; a record that
    // appears before the check afterwards means they were not.
    recordSeen_ = FileIdentity{ENOENT, 0, 0};
    std::vector<Replacement> replacements;
    if (std::optional<File> record = File::OpenIfThere(recordPath_, CommitFile)) {
        RequireOwnRecord(recordPath_);
        record_.emplace(std::move(*record));
        recordSeen_ = record_->Identity();
        replacements = ParseCommit(ReadAll(*record_), folder).value_or(std::vector<Replacement>{});
    }

    for (const std::string& name : names) {
        Entry entry{name, {}, {}, {}, {}};
        const std::string target = WriteTarget(name);
        for (const Replacement& r : replacements)
            if (SameFile(r.To, target)) entry.NewFile = r.From;
        try {
            // A committed new file that is gone was renamed into place: the
            // file itself is the new one.
            if (!entry.NewFile.empty())
                if (std::optional<File> opened = File::OpenIfThere(entry.NewFile, name))
                    entry.Opened.emplace(std::move(*opened));
            if (!entry.Opened && DataFileThere(name)) entry.Opened.emplace(File::OpenForReading(name));
        } catch (const CatalogueError& failure) {
            entry.Failure.emplace(failure);
        }
        entry.Seen = entry.Opened ? entry.Opened->Identity() : IdentityAt(name);
        files_.push_back(std::move(entry));
    }
}

File* FilesOfOneSave::Opened(std::size_t i)
{
    Entry& entry = files_.at(i);
    if (entry.Failure) throw *entry.Failure;
    return entry.Opened ? &*entry.Opened : nullptr;
}

bool FilesOfOneSave::Unchanged() const
{
    if (IdentityAt(recordPath_) != recordSeen_) return false;
    for (const Entry& entry : files_) {
        if (IdentityAt(entry.Name) == entry.Seen) continue;
        // The committed new file that was read still waits to be renamed into place.
        if (entry.Opened && !entry.NewFile.empty() && IdentityAt(entry.NewFile) == entry.Seen) continue;
        return false;
    }
    return true;
}

void WaitToReadAgain(int attempt, const std::vector<std::string>& names)
{
    // A save replaces the files in a moment; a reader that keeps meeting one
    // waits a little longer each time, and gives up after some seconds.
    constexpr int Attempts = 300;
    if (attempt >= Attempts) {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : " and ") + names[i];
        throw CatalogueError("Cannot read " + list + ": they were replaced again and again while being read");
    }
    if (attempt > 1) ::usleep(static_cast<useconds_t>(std::min(attempt, 10) * 1000));
}

void ReplaceFilesTogether(const std::vector<NewFileContents>& files)
{
    const std::optional<DataFolderLock> lock = LockForSave();
    FinishInterruptedSave();

    const std::string folder = CommitFolder();
    const std::string record = InFolder(folder, CommitFile);
    std::vector<PlannedFile> plans;
    for (const NewFileContents& file : files) plans.push_back(Plan(file.Name, file.Bytes, SaveSuffix()));
    // The record's name is replaced by a rename, never followed; what another
    // user placed at it is no more replaced than their data file would be.
    (void)CheckedWriteTarget(record, CommitFile);
    std::vector<Replacement> replacements;
    for (const PlannedFile& plan : plans) replacements.push_back({plan.New, plan.Target});

    // Until the commit record is in place, every failure leaves the old files.
    std::vector<std::string> created;
    try {
        for (const PlannedFile& plan : plans) WriteNewFile(plan, created);
        SyncFoldersOf(replacements, folder);

        const std::string text = CommitText(replacements, folder);
        const PlannedFile commit{CommitFile, record, record + SaveSuffix(), {}, {}, text};
        WriteNewFile(commit, created);
        RenameFile(commit.New, record, CommitFile);
        created.back() = record;
        SyncFolder(folder);
    } catch (const CatalogueError&) {
        // The commit record goes first: without it the new files are leftovers.
        for (auto path = created.rbegin(); path != created.rend(); ++path) DiscardFile(*path);
        throw;
    }

    // Committed: the new files replace the old ones, now or at the next start.
    try {
        for (const PlannedFile& plan : plans) RenameFile(plan.New, plan.Target, plan.Name);
        SyncFoldersOf(replacements, folder);
        RemoveFile(record, CommitFile);
        SyncFolder(folder);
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
    PlannedFile plan = Plan(path, bytes, "");
    ClearStaleTemporaries(plan.Target);
    // A name left by an ended process that had this one's pid is passed over.
    do plan.New = TemporaryName(plan.Target, ++counter);
    while (Exists(plan.New));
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
