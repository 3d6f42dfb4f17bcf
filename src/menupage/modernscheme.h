// The colours of the modern page: the user's three as its light scheme, and a
// dark scheme of the same hues for systems that prefer one. Every text stands
// at least 4.5 to 1 against its background in both.
#pragma once

#include <string>

#include "settings/colors.h"

namespace linkfold {

struct ColorScheme {
    TColor Page = 0, PageText = 0, Muted = 0;          // around the categories; its quieter text
    TColor Field = 0, FieldText = 0, FieldBorder = 0;  // the search field
    TColor Heading = 0, HeadingText = 0;               // each category's heading band
    TColor Group[2] = {0, 0};                          // the backgrounds of alternate categories
    TColor LinkText[2] = {0, 0};                       // the links on each of them
};

enum class Adjusted { None, Darker, Lighter };

struct ModernSchemes {
    ColorScheme Light, Dark;
    // How the light scheme's links differ from the link colour on each
    // background, where the user's pair falls short of 4.5 to 1.
    Adjusted LinkAdjusted[2] = {Adjusted::None, Adjusted::None};
};

ModernSchemes SchemesFor(TColor color1, TColor color2, TColor linkColor);

// What the options dialog says beside its preview when the modern page
// cannot show the links in the link colour itself ("Modern page: the links
// are darker on Color 2, to be readable."); empty when it can.
std::string ModernContrastNotice(const ModernSchemes& schemes);

}  // namespace linkfold
