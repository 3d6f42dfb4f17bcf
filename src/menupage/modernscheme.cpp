#include "modernscheme.h"

#include "contrast.h"

namespace linkfold {
namespace {

constexpr TColor Gray(unsigned level) { return level | (level << 8) | (level << 16); }

Adjusted HowAdjusted(TColor chosen, TColor shown)
{
    if (chosen == shown) return Adjusted::None;
    return RelativeLuminance(shown) < RelativeLuminance(chosen) ? Adjusted::Darker : Adjusted::Lighter;
}

// The page around the categories, the same whatever the user's colours.
void SetNeutrals(ColorScheme& scheme, bool dark)
{
    scheme.Page = dark ? Gray(0x12) : Gray(0xF4);
    scheme.PageText = dark ? Gray(0xE8) : Gray(0x1D);
    scheme.Muted = dark ? Gray(0xB0) : Gray(0x55);
    scheme.Field = dark ? Gray(0x1E) : clWhite;
    scheme.FieldText = scheme.PageText;
    scheme.FieldBorder = dark ? Gray(0x9A) : Gray(0x6B);
    // The classic page's white-on-red heading, its red as light as white
    // text on it allows.
    scheme.HeadingText = clWhite;
    scheme.Heading = WithContrast(dark ? WithLightness(clRed, 0.65, 0.33) : clRed, clWhite, TextContrast);
}

}  // namespace

ModernSchemes SchemesFor(TColor color1, TColor color2, TColor linkColor)
{
    ModernSchemes schemes;
    SetNeutrals(schemes.Light, false);
    SetNeutrals(schemes.Dark, true);
    const TColor chosen[2] = {color1, color2};
    for (int g = 0; g < 2; ++g) {
        // Light: the user's own colours, the links only as much lighter or
        // darker as they must be to be read.
        schemes.Light.Group[g] = chosen[g];
        schemes.Light.LinkText[g] = WithContrast(linkColor, chosen[g], TextContrast);
        schemes.LinkAdjusted[g] = HowAdjusted(linkColor, schemes.Light.LinkText[g]);
        // Dark: the same hues, muted, the lighter background the darker so
        // that two groups stay apart; light links of the link colour's hue.
        schemes.Dark.Group[g] = WithLightness(chosen[g], 0.5, 0.12 + 0.12 * (1 - Lightness(chosen[g])));
        const TColor lightLink = WithLightness(linkColor, 1.0, 0.75 + 0.25 * (1 - Lightness(linkColor)));
        schemes.Dark.LinkText[g] = WithContrast(lightLink, schemes.Dark.Group[g], TextContrast);
    }
    return schemes;
}

std::string ModernContrastNotice(const ModernSchemes& schemes)
{
    const auto word = [](Adjusted how) { return how == Adjusted::Darker ? "darker" : "lighter"; };
    const Adjusted first = schemes.LinkAdjusted[0], second = schemes.LinkAdjusted[1];
    std::string how;
    if (first != Adjusted::None && first == second)
        how = std::string(word(first)) + " on both colours";
    else if (first != Adjusted::None && second != Adjusted::None)
        how = std::string(word(first)) + " on Color 1 and " + word(second) + " on Color 2";
    else if (first != Adjusted::None)
        how = std::string(word(first)) + " on Color 1";
    else if (second != Adjusted::None)
        how = std::string(word(second)) + " on Color 2";
    else
        return {};
    return "Modern page: the links are " + how + ", to be readable.";
}

}  // namespace linkfold
