// Contrast as WCAG measures it, the colour of the same hue that reaches it,
// and the modern page's two schemes for every choice of the three colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "menupage/contrast.h"
#include "menupage/modernscheme.h"
#include "settings/colors.h"

namespace linkfold {
namespace {

// The hue in degrees as the red, green and blue bytes give it; -1 for a gray.
double HueOf(TColor color)
{
    const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high == low) return -1;
    double hue = high == r   ? std::fmod((g - b) / (high - low) + 6, 6)
                 : high == g ? (b - r) / (high - low) + 2
                             : (r - g) / (high - low) + 4;
    return hue * 60;
}

TEST(Contrast, RatiosAsWcagGivesThem)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(clBlack, clWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(clWhite, clBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(clRed, clRed), 1.0);
    EXPECT_NEAR(ContrastRatio(0x767676, clWhite), 4.54, 0.005);  // the lightest gray that reads on white
    EXPECT_NEAR(ContrastRatio(clRed, clWhite), 4.00, 0.005);
    EXPECT_NEAR(ContrastRatio(clNavy, clBlack), 1.31, 0.005);
}

// Every palette colour as text on every other: read as it is where it can
// be, otherwise of the same hue, just as much darker or lighter as needed.
TEST(Contrast, EveryPairReachesItKeepingTheHue)
{
    for (const PaletteColor& text : Palette)
        for (const PaletteColor& background : Palette) {
            SCOPED_TRACE(std::string(text.Name) + " on " + background.Name);
            const TColor shown = WithContrast(text.Value, background.Value, TextContrast);
            EXPECT_GE(ContrastRatio(shown, background.Value), TextContrast);
            if (ContrastRatio(text.Value, background.Value) >= TextContrast) {
                EXPECT_EQ(shown, text.Value);
                continue;
            }
            const double hue = HueOf(text.Value), shownHue = HueOf(shown);
            if (hue >= 0 && shownHue >= 0) {
                EXPECT_NEAR(shownHue, hue, 2.0);
            }
            // Halfway there is not enough: it went no further than it had to.
            const double halfway = (Lightness(shown) + Lightness(text.Value)) / 2;
            if (std::abs(Lightness(shown) - Lightness(text.Value)) > 4.0 / 255) {
                EXPECT_LT(ContrastRatio(WithLightness(text.Value, 1.0, halfway), background.Value), TextContrast);
            }
        }
    // Red on its own red: the nearest is the darker one.
    EXPECT_LT(RelativeLuminance(WithContrast(clRed, clRed, TextContrast)), RelativeLuminance(clRed));
    // Black on navy can only grow lighter.
    EXPECT_GT(RelativeLuminance(WithContrast(clBlack, clNavy, TextContrast)), RelativeLuminance(clBlack));
}

TEST(ModernScheme, EveryTextStandsOutInBothSchemesWhateverTheColours)
{
    for (const PaletteColor& c1 : Palette)
        for (const PaletteColor& c2 : Palette)
            for (const PaletteColor& link : Palette) {
                const ModernSchemes schemes = SchemesFor(c1.Value, c2.Value, link.Value);
                for (const ColorScheme* scheme : {&schemes.Light, &schemes.Dark}) {
                    const std::pair<TColor, TColor> pairs[] = {
                        {scheme->PageText, scheme->Page},        {scheme->Muted, scheme->Page},
                        {scheme->FieldText, scheme->Field},      {scheme->HeadingText, scheme->Heading},
                        {scheme->LinkText[0], scheme->Group[0]}, {scheme->LinkText[1], scheme->Group[1]},
                    };
                    for (const auto& [text, background] : pairs)
                        ASSERT_GE(ContrastRatio(text, background), TextContrast)
                            << c1.Name << ", " << c2.Name << ", " << link.Name
                            << (scheme == &schemes.Dark ? " (dark)" : " (light)") << ": " << std::hex << text << " on "
                            << background;
                    // The field's edge shows against the page and the field.
                    EXPECT_GE(ContrastRatio(scheme->FieldBorder, scheme->Page), 3.0);
                    EXPECT_GE(ContrastRatio(scheme->FieldBorder, scheme->Field), 3.0);
                }
                // The light scheme is the user's own.
                EXPECT_EQ(schemes.Light.Group[0], c1.Value);
                EXPECT_EQ(schemes.Light.Group[1], c2.Value);
                // Two different colours stay two in the dark.
                if (c1.Value != c2.Value) {
                    EXPECT_NE(schemes.Dark.Group[0], schemes.Dark.Group[1]);
                }
            }
}

TEST(ModernScheme, TheNoticeSaysWhatTheLinksBecome)
{
    const struct Case {
        TColor color1, color2, link;
        const char* notice;
    } cases[] = {
        {clLime, clAqua, clBlack, ""},
        {clNavy, clYellow, clWhite, "Modern page: the links are darker on Color 2, to be readable."},
        {clBlack, clWhite, clNavy, "Modern page: the links are lighter on Color 1, to be readable."},
        {clNavy, clBlue, clBlack, "Modern page: the links are lighter on both colours, to be readable."},
        {clSilver, clNavy, clGray,
         "Modern page: the links are darker on Color 1 and lighter on Color 2, to be readable."},
        {clSilver, clYellow, clRed, "Modern page: the links are darker on both colours, to be readable."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModernContrastNotice(SchemesFor(c.color1, c.color2, c.link)), c.notice)
            << std::hex << c.color1 << " " << c.color2 << " " << c.link;
}

}  // namespace
}  // namespace linkfold
