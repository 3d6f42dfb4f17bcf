// The file of the data folder that keeps the check history (HistoryFile):
// a first line naming its format and version, then one line per address,
//   LAST-FINE FAILING-SINCE FAILED-CHECKS ADDRESS
// the two times as "2026-12-01T09:30:00Z" (UTC) or "-" for none. Read, it is
// trusted in nothing: a file that does not parse as a whole is not used.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checkhistory.h"

namespace linkfold::linkcheck {

inline constexpr const char* HistoryFormatLine = "linkfold-checks 1";

// The most a history file of a full catalogue holds: its first line, then
// one line for each of the catalogue's 400 links at the longest an address
// to open can be (AddressToOpen of 255 stored bytes).
std::size_t MaxHistoryBytes();

// Whether an address can stand in the file: printable ASCII without spaces,
// as every address to open is.
bool StorableHistoryAddress(std::string_view address);

// The file's text, the addresses in order. Addresses that cannot stand in
// it are left out.
std::string HistoryText(const CheckHistory& history);

// The records of a file's text, or nothing when any part of it does not
// parse (with why in problem).
std::optional<CheckHistory> ParseHistoryText(std::string_view text, std::string* problem = nullptr);

// The history of the working folder's catalogue, and what the reader should
// be told about it (a sentence that begins in lower case, to follow
// "Warning: "). No file: no history and nothing to say. A file of
// another user in a folder others may write is not read. A file that cannot
// be read, is too large or does not parse is renamed to
// UnreadableHistoryFile, or when that is taken to the first free name of
// UnreadableHistoryFile.1, .2, ... (an older one is never replaced), so that
// the next save starts afresh. Never throws for the file: the check goes on without its history.
struct HistoryRead {
    CheckHistory History;
    std::string Warning;  // "" when there is nothing to say
};
HistoryRead ReadHistoryFile();

// This check's effect on each address checked.
using CheckResults = std::map<std::string, HistoryEffect>;
void AddResult(CheckResults& results, const std::string& address, HistoryEffect effect);

// Writes the history after a check, under the folder's lock held by the
// caller: the file as it is now (read anew, another check may have written
// it meanwhile) with results applied at now, holding only the addresses of
// links the catalogue has (current), whole or not at all (WriteFileWhole).
// Gives back the warnings of the read; a write that fails throws
// CatalogueError.
std::vector<std::string> SaveHistoryFile(const CheckResults& results, const std::set<std::string>& current,
                                         HistoryTime now);

}  // namespace linkfold::linkcheck
