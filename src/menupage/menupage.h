// "menu.htm": the favourites page built from the catalogue and the colours.
#pragma once

#include <string>

#include "catalogue/datafolder.h"

namespace linkfold {

inline constexpr const char* EmptyCategoryNotice = "At least one category without any entries was ignored.";

// The whole page as it is written, CR LF line ends. Each link opens the
// address AddressToOpen gives (catalogue/linkaddress.h). Sets *emptyCategorySeen
// when a category without links was passed over. Reads the tables and the
// colours; changes neither.
std::string RenderMenuPage(bool* emptyCategorySeen = nullptr);

// Writes "menu.htm" in the working directory, replacing it whole, and returns
// whether a category without links was passed over. File failures raise a
// CatalogueError.
bool BuildMenuPage();

}  // namespace linkfold
