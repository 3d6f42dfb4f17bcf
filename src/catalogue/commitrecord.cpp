/*
 * Turns the list of a save's replacements into the text of a commit record and back, and checks a
 * record that was read. CommitText and ParseCommit work with paths: they shorten or complete the
 * names relative to the record's folder and leave the layout to CommitRecordText and
 * ParseCommitRecord. An incomplete record is an ordinary result, returned as nothing, while a
 * complete one that names the wrong files throws. Nothing here writes, renames or removes a file.
 */
#include "commitrecord.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "catalogueerror.h"
#include "datafolder.h"
#include "fileio.h"
#include "ownership.h"
#include "processnames.h"

namespace linkfold {
namespace {

constexpr std::string_view CommitHeader = "LINKFOLD COMMIT 1\n";
constexpr std::string_view CommitEnd = "END\n";

std::string NameInRecord(const std::string& path, const std::string& commitFolder)
{
    if (SameFolder(FolderOf(path), commitFolder)) return BaseName(path);
    // Only the folder is resolved; the file's own name stays as given. The result of realpath is
    // allocated with malloc, hence std::free.
    const std::unique_ptr<char, decltype(&std::free)> folder(::realpath(FolderOf(path).c_str(), nullptr), &std::free);
    if (!folder) throw CatalogueError(std::string("Cannot write ") + CommitFile + ": " + std::strerror(errno));
    return std::string(folder.get()) + "/" + BaseName(path);
}

std::string PathFromRecord(const std::string& name, const std::string& commitFolder)
{
    return !name.empty() && name.front() == '/' ? name : InFolder(commitFolder, name);
}

}  // namespace

std::string CommitRecordText(const std::vector<Replacement>& replacements)
{
    std::string text(CommitHeader);
    for (const Replacement& r : replacements) {
        // A path cannot contain a NUL byte, but it can contain a line break, so NUL is what
        // separates the names.
        text += r.From;
        text += '\0';
        text += r.To;
        text += '\0';
    }
    text += CommitEnd;
    return text;
}

std::optional<std::vector<Replacement>> ParseCommitRecord(std::string_view text)
{
    // The length is tested first so that header and end cannot overlap and the subtraction below
    // cannot wrap around. A record of just these two parts is complete and gives an empty list,
    // not nothing.
    if (text.size() < CommitHeader.size() + CommitEnd.size() || text.substr(0, CommitHeader.size()) != CommitHeader ||
        text.substr(text.size() - CommitEnd.size()) != CommitEnd)
        return std::nullopt;
    std::vector<std::string> fields;
    std::string_view body = text.substr(CommitHeader.size(), text.size() - CommitHeader.size() - CommitEnd.size());
    while (!body.empty()) {
        const std::size_t end = body.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        fields.emplace_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    if (fields.size() % 2 != 0) return std::nullopt;
    std::vector<Replacement> replacements;
    for (std::size_t i = 0; i < fields.size(); i += 2)
        replacements.push_back({std::move(fields[i]), std::move(fields[i + 1])});
    return replacements;
}

std::string CommitFolder() { return FolderOf(WriteTarget(CategoryFile)); }

std::string CommitText(const std::vector<Replacement>& replacements, const std::string& commitFolder)
{
    std::vector<Replacement> named;
    named.reserve(replacements.size());
    for (const Replacement& r : replacements)
        named.push_back({NameInRecord(r.From, commitFolder), NameInRecord(r.To, commitFolder)});
    return CommitRecordText(named);
}

std::optional<std::vector<Replacement>> ParseCommit(const std::string& text, const std::string& commitFolder)
{
    std::optional<std::vector<Replacement>> named = ParseCommitRecord(text);
    if (!named) return std::nullopt;
    std::vector<Replacement> replacements;
    for (const Replacement& n : *named) {
        const std::string& from = n.From;
        const std::string& to = n.To;
        Replacement r{PathFromRecord(from, commitFolder), PathFromRecord(to, commitFolder)};
        bool known = false;
        for (const char* name : SavedFiles) known = known || SameFile(WriteTarget(name), r.To);
        // The target must be one of the saved files, and the new file's name must begin with the
        // target's and be accepted by SaverOfNewFile. A matching beginning alone would let a
        // further "/" follow, so the folders are compared too. One bad pair rejects the whole
        // record.
        if (!known || from.compare(0, to.size(), to) != 0 || !SaverOfNewFile(BaseName(from), BaseName(to)) ||
            FolderOf(from) != FolderOf(to))
            throw CatalogueError(std::string(CommitFile) +
                                 " names files that are not this folder's catalogue; it was left as it is. "
                                 "Remove it to open the catalogue.");
        replacements.push_back(std::move(r));
    }
    return replacements;
}

// ParseCommit does not make this check, so a caller must make it separately before acting on a
// record.
void RequireOwnRecord(const std::string& record)
{
    if (const std::optional<OtherUser> owner = PlacedByAnotherUser(record))
        throw CatalogueError(std::string(CommitFile) + " belongs to another user (" + owner->Name +
                             "), in a folder others may write; it was left as it is. Remove it to open the "
                             "catalogue.");
}

}  // namespace linkfold
