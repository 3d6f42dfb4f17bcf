// Every file of a data folder, by its name there: the catalogue, its
// conversion copies, what a save and a window's unsaved work leave behind,
// the page's settings, the page itself and the listing.
#pragma once

namespace linkfold {

// The catalogue: fixed-size records, no header (datafiles.h).
inline constexpr const char* CategoryFile = "category.dat";
inline constexpr const char* EntryFile = "entry.dat";
// The conversion copies of the two (ConvertDataFiles).
inline constexpr const char* CategoryCopyFile = "categoryx.dat";
inline constexpr const char* EntryCopyFile = "entryx.dat";

// The files a save may replace; a commit record naming others is not acted on.
inline constexpr const char* SavedFiles[] = {CategoryFile, EntryFile, CategoryCopyFile, EntryCopyFile};

// The commit record of a save under way, in the folder that really holds
// "category.dat" (where its link leads), so every folder that reaches the
// same files finds it (commitrecord.h).
inline constexpr const char* CommitFile = "linkfold.commit";

// The record of a window's unsaved work (recovery.h).
inline constexpr const char* RecoveryFile = "linkfold.recovery";

// The page colours and style of the catalogue (settings/pagesettings.h).
inline constexpr const char* SettingsFile = "linkfold.ini";

// What the link checks remember of each link between them
// (linkcheck/historyfile.h), and where one that could not be read is set aside.
inline constexpr const char* HistoryFile = "linkfold.checks";
inline constexpr const char* UnreadableHistoryFile = "linkfold.checks.unreadable";

// The favourites page (menupage/menupage.h).
inline constexpr const char* MenuFile = "menu.htm";

// One line per category, then one per entry (WriteDebugListing).
inline constexpr const char* DebugFile = "Debug.txt";

}  // namespace linkfold
