// The commit record of a save: which new file replaces which data file. A
// save writes it, complete, once every new file is written and flushed, and
// removes it once every new file is renamed into place; a reader that finds
// it complete knows the new files are the catalogue (savetogether.h).
//
// Its text: the header line "LINKFOLD COMMIT 1", then for each replacement
// the name of the new file and the name of the file it replaces, each ended
// by a NUL byte, then the line "END". A record that does not end so was
// never completed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linkfold {

struct Replacement {
    std::string From;  // the new file
    std::string To;    // the file it replaces
    bool operator==(const Replacement&) const = default;
};

// The text of a record of these replacements, the names as given.
std::string CommitRecordText(const std::vector<Replacement>& replacements);

// The replacements of a complete record, the names as written; nothing for
// a text that is no complete record.
std::optional<std::vector<Replacement>> ParseCommitRecord(std::string_view text);

// Where the commit record of the catalogue's saves lives: the folder that
// really holds "category.dat".
std::string CommitFolder();

// The record's text for replacements of files given by their paths. A file
// is named by its bare name when it lies in the record's own folder (as in
// every catalogue without links), otherwise by its full path, so that every
// folder reaching the files reads the record alike.
std::string CommitText(const std::vector<Replacement>& replacements, const std::string& commitFolder);

// The replacements of a complete record in commitFolder, as paths, each
// checked to be a save of this catalogue's files (throws when one is not);
// nothing for a record that was never completed.
std::optional<std::vector<Replacement>> ParseCommit(const std::string& text, const std::string& commitFolder);

// A commit record is acted on only when this user (or root) wrote it: one
// that another user placed in a folder others may write could make a save
// rename their files over the catalogue. Throws for such a record.
void RequireOwnRecord(const std::string& record);

}  // namespace linkfold
