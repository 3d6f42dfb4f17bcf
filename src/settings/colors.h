// The three page colours, held in memory for the run, and the palette.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace linkfold {

// 0x00BBGGRR: red in the low byte, then green, then blue.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

struct PaletteColor {
    const char* Name;  // lower-case name, as typed on a command line
    TColor Value;
};
inline constexpr PaletteColor Palette[16] = {
    {"black", clBlack},   {"maroon", clMaroon},   {"green", clGreen}, {"olive", clOlive},
    {"navy", clNavy},     {"purple", clPurple},   {"teal", clTeal},   {"gray", clGray},
    {"silver", clSilver}, {"red", clRed},         {"lime", clLime},   {"yellow", clYellow},
    {"blue", clBlue},     {"fuchsia", clFuchsia}, {"aqua", clAqua},   {"white", clWhite},
};

// The palette colour of that name (any letter case), or nothing.
std::optional<TColor> PaletteColorNamed(std::string_view name);
// The lower-case name of a palette colour; nullptr for any other value.
const char* PaletteColorName(TColor color);

constexpr TColor DefaultColor1 = clLime;
constexpr TColor DefaultColor2 = clAqua;
constexpr TColor DefaultLinkColor = clBlack;

// Backgrounds of alternate categories' link cells, and the link text colour.
extern TColor Color1;
extern TColor Color2;
extern TColor LinkColor;

void SetColorDefaults();

}  // namespace linkfold
