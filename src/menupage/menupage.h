// "menu.htm": the favourites page built from the catalogue and the colours.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

inline constexpr const char* MenuFile = "menu.htm";
inline constexpr const char* EmptyCategoryNotice =
    "At least one category without any entries was ignored.";

// Whether an address is kept with its scheme: it begins with "https://"
// (letters in any case). Every other address is kept without one.
bool KeepsItsScheme(std::string_view address);

// What the page writes in front of a stored address to make the link's
// target: nothing for an address kept with its scheme, "http://" otherwise.
std::string_view SchemeToOpen(std::string_view address);
// The whole address the page opens for a stored one.
std::string AddressToOpen(std::string_view address);

// The whole page as it is written, CR LF line ends. Sets *emptyCategorySeen
// when a category without links was passed over. Reads the tables and the
// colours; changes neither.
std::string RenderMenuPage(bool* emptyCategorySeen = nullptr);

// Writes "menu.htm" in the working directory, replacing it whole, and returns
// whether a category without links was passed over. File failures raise a
// CatalogueError.
bool BuildMenuPage();

} // namespace linkfold
