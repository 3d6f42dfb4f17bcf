// The main window's title: the open folder as the desktop names folders
// (the home folder shortened to "~"), then the program, "~/Linkfold — Linkfold".
#pragma once

#include <QString>

namespace linkfold {

// folder and home are absolute paths.
QString FolderWindowTitle(const QString& folder, const QString& home);

// The title for the working folder and the user's home folder.
QString MainWindowTitle();

}  // namespace linkfold
