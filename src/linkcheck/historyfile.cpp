#include "historyfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafolder.h"
#include "catalogue/fileio.h"
#include "catalogue/folderlock.h"
#include "catalogue/ownership.h"
#include "catalogue/tables.h"
#include "catalogue/writewhole.h"

namespace linkfold::linkcheck {
namespace {

// "http://", then each stored byte at its longest: a character of three
// UTF-8 bytes, each percent-encoded.
constexpr std::size_t LongestAddress = 7 + 9 * URLCapacity;
// Two stamps, the count, three spaces and the line's end.
constexpr std::size_t LongestLine = 20 + 1 + 20 + 1 + 6 + 1 + LongestAddress + 1;

std::string StampOrNone(const std::optional<HistoryTime>& time) { return time ? UtcTimestamp(*time) : "-"; }

// "-" or a stamp; false for anything else.
bool ReadStamp(const std::string& field, std::optional<HistoryTime>& time)
{
    if (field == "-") {
        time.reset();
        return true;
    }
    time = ParseUtcTimestamp(field);
    return time.has_value();
}

bool ReadCount(const std::string& field, int& count)
{
    if (field.empty() || field.size() > 6 || (field.size() > 1 && field[0] == '0')) return false;
    for (const char c : field)
        if (c < '0' || c > '9') return false;
    count = std::stoi(field);
    return count <= MaxFailedChecks;
}

// One record line, without its end: four fields parted by single spaces.
bool ReadLine(const std::string& line, std::string& address, LinkHistory& record)
{
    std::string fields[3];
    std::size_t at = 0;
    for (std::string& field : fields) {
        const std::size_t space = line.find(' ', at);
        if (space == std::string::npos) return false;
        field = line.substr(at, space - at);
        at = space + 1;
    }
    address = line.substr(at);
    if (!StorableHistoryAddress(address)) return false;
    if (!ReadStamp(fields[0], record.LastFine) || !ReadStamp(fields[1], record.FailingSince) ||
        !ReadCount(fields[2], record.FailedChecks))
        return false;
    // A run of failures has a beginning, and only a run has one.
    return (record.FailedChecks > 0) == record.FailingSince.has_value();
}

std::string HistoryName() { return WorkingFolderName() + "/" + HistoryFile; }

// The most files set aside that are kept: NAME, then NAME.1 to NAME.999.
constexpr int MostSetAside = 1000;

// Renames from to to unless to is there; false when it is. Whatever holds
// the name (an earlier file set aside, or another's link) stays as it is.
bool RenameIfFree(const char* from, const std::string& to)
{
    const auto fail = [from](int error) {
        throw CatalogueError(std::string("Cannot rename ") + from + ": " + std::strerror(error));
    };
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) fail(errno);
    // A file system that cannot refuse to replace: a new link refuses, then the old name goes.
    if (::link(from, to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail(errno);
    }
    RemoveFile(from, from);
    return true;
}

// Moves an unreadable file out of the way under the first free name of
// UnreadableHistoryFile, UnreadableHistoryFile.1, ...: every file set aside
// is kept for whoever wants to see what went wrong. Says where it went, or
// why not.
std::string SetAside(const std::string& why)
{
    std::string outcome;
    try {
        std::string name = UnreadableHistoryFile;
        for (int number = 1; !RenameIfFree(HistoryFile, name); ++number) {
            if (number >= MostSetAside)
                throw CatalogueError(std::to_string(MostSetAside) + " files are set aside already");
            name = std::string(UnreadableHistoryFile) + "." + std::to_string(number);
        }
        outcome = "it was set aside as " + name;
    } catch (const CatalogueError& error) {
        outcome = std::string("it could not be set aside (") + error.what() + ")";
    }
    return "the check history " + HistoryName() + " could not be read (" + why + "); " + outcome +
           ", and the check goes on without it.";
}

}  // namespace

std::size_t MaxHistoryBytes()
{
    return std::strlen(HistoryFormatLine) + 1 + static_cast<std::size_t>(MaxEnts) * LongestLine;
}

bool StorableHistoryAddress(std::string_view address)
{
    if (address.empty() || address.size() > LongestAddress) return false;
    for (const char c : address)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

std::string HistoryText(const CheckHistory& history)
{
    std::string text = std::string(HistoryFormatLine) + "\n";
    for (const auto& [address, record] : history) {
        if (!StorableHistoryAddress(address)) continue;
        // A count without its beginning would not be read back: it is written as none.
        const bool failing = record.FailedChecks > 0 && record.FailingSince;
        text += StampOrNone(record.LastFine) + " " + StampOrNone(failing ? record.FailingSince : std::nullopt) + " " +
                std::to_string(failing ? record.FailedChecks : 0) + " " + address + "\n";
    }
    return text;
}

std::optional<CheckHistory> ParseHistoryText(std::string_view text, std::string* problem)
{
    auto refuse = [&](const std::string& why) -> std::optional<CheckHistory> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (text.size() > MaxHistoryBytes())
        return refuse("it holds more than the " + std::to_string(MaxHistoryBytes()) + " bytes such a file can have");
    if (text.empty() || text.back() != '\n') return refuse("it does not end with a whole line");
    CheckHistory history;
    std::size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        const std::size_t end = text.find('\n', at);
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        if (number == 1) {
            if (line != HistoryFormatLine)
                return refuse("its first line is not \"" + std::string(HistoryFormatLine) + "\"");
            continue;
        }
        std::string address;
        LinkHistory record;
        if (!ReadLine(line, address, record)) return refuse("line " + std::to_string(number) + " does not parse");
        if (!history.emplace(address, record).second)
            return refuse("line " + std::to_string(number) + " repeats an address");
        if (history.size() > static_cast<std::size_t>(MaxEnts))
            return refuse("it holds more addresses than a catalogue can have");
    }
    return history;
}

HistoryRead ReadHistoryFile()
{
    HistoryRead read;
    if (const std::optional<OtherUser> other = PlacedByAnotherUser(HistoryFile)) {
        read.Warning = "the check history " + HistoryName() + " belongs to another user (" + other->Name +
                       ") in a folder others may write; it is not read, and the check goes on without it.";
        return read;
    }
    std::string bytes;
    try {
        std::optional<File> file = File::OpenIfThere(HistoryFile, HistoryFile);
        if (!file) return read;
        bytes = ReadWhole(*file, MaxHistoryBytes());
        file->Close();
    } catch (const CatalogueError& error) {
        read.Warning = SetAside(error.what());
        return read;
    }
    std::string problem;
    if (std::optional<CheckHistory> history = ParseHistoryText(bytes, &problem))
        read.History = std::move(*history);
    else
        read.Warning = SetAside(problem);
    return read;
}

void AddResult(CheckResults& results, const std::string& address, HistoryEffect effect)
{
    const auto [place, added] = results.emplace(address, effect);
    if (!added) place->second = CombinedEffect(place->second, effect);
}

std::vector<std::string> SaveHistoryFile(const CheckResults& results, const std::set<std::string>& current,
                                         HistoryTime now)
{
    std::vector<std::string> warnings;
    HistoryRead read = ReadHistoryFile();
    if (!read.Warning.empty()) warnings.push_back(read.Warning);
    CheckHistory kept;
    for (const std::string& address : current) {
        if (!StorableHistoryAddress(address)) continue;
        LinkHistory record;
        if (const auto found = read.History.find(address); found != read.History.end()) record = found->second;
        if (const auto result = results.find(address); result != results.end()) Record(record, result->second, now);
        // A link never checked has nothing to remember.
        if (record != LinkHistory{}) kept.emplace(address, record);
    }
    WriteFileWhole(HistoryFile, HistoryText(kept));
    return warnings;
}

}  // namespace linkfold::linkcheck
