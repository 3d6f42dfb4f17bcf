// The record of a window's unsaved work: "linkfold.recovery" in the data
// folder, rewritten after every change the window makes to its catalogue and
// removed when the window is left. When a run ends any other way (a crash, a
// kill, a lost display) the next start finds it and offers the work back.
// It holds the tables as a save would write them, how many changes the run
// made, and a fingerprint of the data files the run started from, so that
// work is only ever given back over the very files it was made on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafolder.h"
#include "ownership.h"

namespace linkfold {

struct RecoveryRecord {
    std::uint64_t Fingerprint = 0;  // of the data files the run started from
    std::int32_t Changes = 0;       // commands of the run that changed the catalogue
    std::int32_t LastCatID = 0;     // the highest category ID handed out by then
    std::string Categories;         // "category.dat" records, in table order
    std::string Entries;            // "entry.dat" records, live links only
};

// A fingerprint of "category.dat" and "entry.dat" as they are now: a 64-bit
// hash of each file's size and bytes, read in blocks, so a file of any size
// costs no more memory than a small one. A missing file, and one that cannot
// be read, each count as such.
std::uint64_t FingerprintDataFiles();

// The tables as they are now, in the records a save would write.
RecoveryRecord RecordOfTables(std::uint64_t fingerprint, std::int32_t changes);

// The file's bytes, and back. Decoding refuses anything that is not one whole
// record: another header, a length that does not add up, a checksum that does
// not match, more records than the tables hold, no change counted.
std::string EncodeRecovery(const RecoveryRecord& record);
std::optional<RecoveryRecord> DecodeRecovery(std::string_view bytes);

// True when the working folder holds a recovery file, readable or not.
bool RecoveryPresent();

// The user (root aside) other than this process's who owns the recovery
// file, or the symbolic link at its name; nothing when it is this user's or
// there is none. Such a file is no record of this user's work: it is never
// read, offered, applied or removed, and keeps nothing from changing.
std::optional<OtherUser> RecoveryOfAnotherUser();

// The recovery file of the working folder. Throws CatalogueError, naming it,
// when it cannot be read or holds no whole record; a file larger than the
// largest record is refused before any of it is read, and so is a file of
// another user (root aside).
RecoveryRecord ReadRecovery();

// Empty when the record's tables could have been made by a run on the data
// files loaded now, so restoring them gives tables a load could have given
// and the run's commands could have made; otherwise why not, in words. Asked
// while the tables hold the load of the data files whose fingerprint the
// record carries. The rules a load and the commands keep: a category of the
// data files keeps its ID (one they give two categories may stay shared,
// no other is), a category made since has an ID above theirs, handed out
// once and no higher than the record's highest; every link is in a category
// of the record, or is one of the data files' links whose category was
// already gone; the highest ID handed out is no lower than the data files'.
std::string CheckRecoveredTables(const RecoveryRecord& record);

// True when the data files hold exactly the record's tables: the work was
// saved before the run ended. A file of another size is not read.
bool DataFilesHold(const RecoveryRecord& record);

// Fills the tables from the record the way the start-up load fills them from
// the data files: the categories in list order, every link counted into the
// last category with its ID. LastCatID stays above every ID the last load saw
// and every ID the run handed out, so no new category takes an old ID.
void RestoreTables(const RecoveryRecord& record);

// A name for keeping the recovery file aside that says what it is,
// "linkfold.recovery-unsaved-<date>-<time>" (the time of its last change),
// and that no file of the working folder has yet.
std::string RecoveryAsideName();
// Renames the recovery file to that name.
void KeepRecoveryAside(const std::string& name);

// Clears the temporary files that writes of the recovery file left when
// their process ended (killed in the middle of a write); the recovery file
// itself stays, whoever left it.
void ClearStaleRecoveryWrites();

}  // namespace linkfold
