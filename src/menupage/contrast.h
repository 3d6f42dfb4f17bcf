// Contrast between a text colour and its background as WCAG 2 measures it,
// and the nearest colour of the same hue that reaches a contrast asked for.
#pragma once

#include "settings/colors.h"

namespace linkfold {

// WCAG's AA contrast for text: 4.5 to 1.
inline constexpr double TextContrast = 4.5;

// WCAG's relative luminance, from 0 (black) to 1 (white).
double RelativeLuminance(TColor color);

// (lighter + 0.05) / (darker + 0.05): from 1 (the same) to 21 (black on white).
double ContrastRatio(TColor a, TColor b);

// color itself when it stands at least ratio against `against`; otherwise the
// colour of the same hue and saturation whose lightness (HSL) is the nearest
// to color's at which it does, darker or lighter. Every ratio up to 4.58 can
// be reached, against any colour: black or white stands that far from it.
TColor WithContrast(TColor color, TColor against, double ratio);

// The colour of color's hue and saturation, its saturation at most
// saturationCap, with the lightness given (HSL, 0 to 1).
TColor WithLightness(TColor color, double saturationCap, double lightness);

// The HSL lightness of a colour, 0 to 1.
double Lightness(TColor color);

}  // namespace linkfold
