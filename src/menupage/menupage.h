// "menu.htm": the favourites page built from the catalogue and the colours,
// in the classic style (here) or the modern one (modernpage.h).
#pragma once

#include <string>

#include "catalogue/datafolder.h"
#include "settings/pagestyle.h"

namespace linkfold {

inline constexpr const char* EmptyCategoryNotice = "At least one category without any entries was ignored.";

// The whole classic page as it is written, CR LF line ends. Each link opens the
// address AddressToOpen gives (catalogue/linkaddress.h). Sets *emptyCategorySeen
// when a category without links was passed over. Reads the tables and the
// colours; changes neither.
std::string RenderMenuPage(bool* emptyCategorySeen = nullptr);

// The whole page in that style: the modern one in the user's language.
std::string RenderPage(TPageStyle style, bool* emptyCategorySeen = nullptr);

// Writes "menu.htm" in the working directory in the style PageStyle names,
// replacing it whole, and returns whether a category without links was
// passed over. File failures raise a CatalogueError.
bool BuildMenuPage();

}  // namespace linkfold
