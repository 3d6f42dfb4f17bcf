/*
 * Holds the three current colours and translates between palette names and values by scanning the
 * palette, where each name and each value occurs once.
 */
#include "colors.h"

#include "catalogue/asciicase.h"

namespace linkfold {

TColor Color1 = DefaultColor1;
TColor Color2 = DefaultColor2;
TColor LinkColor = DefaultLinkColor;

std::optional<TColor> PaletteColorNamed(std::string_view name)
{
    for (const PaletteColor& color : Palette)
        if (EqualsLowerAscii(name, color.Name)) return color.Value;
    return std::nullopt;
}

const char* PaletteColorName(TColor color)
{
    for (const PaletteColor& entry : Palette)
        if (entry.Value == color) return entry.Name;
    return nullptr;
}

// LoadPageSettings calls this before it looks for a file, so colours from earlier do not linger
// when there is none.
void SetColorDefaults()
{
    Color1 = DefaultColor1;
    Color2 = DefaultColor2;
    LinkColor = DefaultLinkColor;
}

}  // namespace linkfold
