// Loading and saving the catalogue of the data folder for one command.
#pragma once

#include <iosfwd>
#include <string>

#include "catalogue/folderlock.h"

namespace linkfold::cli {

// A message about the data files with the data folder (the working folder,
// absolute) named at its end: "Cannot open category.dat: Permission denied
// (in the data folder /home/u/Linkfold)". Every error and warning below
// names the folder, so that the user knows which catalogue it is about.
std::string InDataFolder(const std::string& message);

// For the command that changes the catalogue: the data folder's lock, to be
// taken before the load and held until after the save, so that no other
// writer (a window or another command) comes between the two. When another
// holds it, or the folder cannot be opened to lock it, throws CommandError
// before anything is read or written.
DataFolderLock LockDataFolder();

// For a command that will change the catalogue only later: refuses as
// LockDataFolder does, at once, but keeps no lock (it is taken again for the
// change alone).
void RequireNoOtherWriter();

// For the command that changes the catalogue, once: a recovery file of
// another user in the data folder (which LockDataFolder lets pass) is named
// in a warning on err.
void WarnOfAnotherUsersRecovery(std::ostream& err);

// Reads both data files the way the window does at start: the categories,
// their list order, then the links (each counted into the last category with
// its ID). A data file that could not be read at all (no permission, no
// regular file, a read error, an interrupted save that could not be
// finished) throws CommandError with the system's reason: no command works
// from a catalogue it could not see. A file read only partly is no error
// here; see the two functions below.
void LoadCatalogue();

// For commands that only read: a catalogue that was not read whole is used as
// far as it was read, after a warning on err.
void WarnIfNotLoadedWhole(std::ostream& err);

// For commands that change the data files: throws CommandError, before any
// change, when a save would drop records that could not be read.
void RequireLoadedWhole();

// Sorts the categories into list order, as the window keeps them, and saves
// both data files crash-safely. A failed save throws CommandError.
void SaveInListOrder();

}  // namespace linkfold::cli
