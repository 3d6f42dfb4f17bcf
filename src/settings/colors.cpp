#include "colors.h"

#include <cctype>
#include <cstring>

namespace linkfold {

TColor Color1 = DefaultColor1;
TColor Color2 = DefaultColor2;
TColor LinkColor = DefaultLinkColor;

std::optional<TColor> PaletteColorNamed(std::string_view name)
{
    for (const PaletteColor& color : Palette) {
        if (name.size() != std::strlen(color.Name)) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == color.Name[i];
        if (same) return color.Value;
    }
    return std::nullopt;
}

const char* PaletteColorName(TColor color)
{
    for (const PaletteColor& entry : Palette)
        if (entry.Value == color) return entry.Name;
    return nullptr;
}

void SetColorDefaults()
{
    Color1 = DefaultColor1;
    Color2 = DefaultColor2;
    LinkColor = DefaultLinkColor;
}

} // namespace linkfold
