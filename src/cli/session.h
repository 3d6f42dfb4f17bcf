// Loading and saving the catalogue of the data folder for one command.
#pragma once

#include <iosfwd>

namespace linkfold::cli {

// Reads both data files the way the window does at start: the categories,
// their list order, then the links (each counted into the last category with
// its ID). A file error throws CatalogueError.
void LoadCatalogue();

// For commands that only read: a catalogue that was not read whole is used as
// far as it was read, after a warning on err.
void WarnIfNotLoadedWhole(std::ostream& err);

// For commands that change the data files: throws CommandError, before any
// change, when a save would drop records that could not be read.
void RequireLoadedWhole();

// Sorts the categories into list order, as the window keeps them, and saves
// both data files crash-safely.
void SaveInListOrder();

} // namespace linkfold::cli
