// The page settings of one catalogue, kept beside its data files in a small
// text file, so that every run of the window and linkfold-cli build give the
// same page:
//
//   # Linkfold settings of the catalogue in this folder ...
//   [Linkfold]
//   version=1
//   color1=lime
//   color2=aqua
//   link-color=black
//   page-style=classic
//
// The colours are named as on linkfold-cli's command line (any letter case);
// the style is classic or modern. A file without page-style (written before
// there was a choice) is the classic page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/datafolder.h"
#include "colors.h"
#include "pagestyle.h"

namespace linkfold {

inline constexpr int SettingsVersion = 1;

struct PageColors {
    TColor Color1 = DefaultColor1;
    TColor Color2 = DefaultColor2;
    TColor LinkColor = DefaultLinkColor;
    bool operator==(const PageColors&) const = default;
};

// What reading a settings text gave: each setting it names readably, the
// defaults for the rest, and what was wrong in the user's words (phrases
// such as "holds \"pink\" for color1, which is not a palette colour").
struct PageSettingsRead {
    PageColors Colors;
    TPageStyle Style = DefaultPageStyle;
    std::vector<std::string> Problems;
    std::vector<std::string> Defaulted;  // the keys of the settings left at their defaults
};

std::string FormatPageSettings(const PageColors& colors, TPageStyle style = DefaultPageStyle);
PageSettingsRead ParsePageSettings(std::string_view text);

// Sets Color1, Color2, LinkColor and PageStyle from the working folder's
// settings file: the defaults when there is none, and the default of each
// setting it does not give readably; only the defaults when another user
// placed the file in a folder others may write. Returns a notice that names
// the file and says what could not be read, or whose the file is, and which
// settings start from their defaults; empty when the file was read whole or
// is absent.
std::string LoadPageSettings();

// Writes Color1, Color2, LinkColor and PageStyle to the working folder's
// settings file, whole, under the folder's lock (taken here unless this
// process holds it). Failures raise a CatalogueError that names the file.
void SavePageSettings();

}  // namespace linkfold
