#include "colorcodes.h"

namespace linkfold {
namespace {

struct ColorText {
    TColor Value;
    const char* Text;
};

// The page texts of the sixteen palette colours.
constexpr ColorText PaletteTexts[16] = {
    {clBlack, "000000"},  {clMaroon, "800000"},  {clGreen, "008000"}, {clOlive, "808000"},
    {clNavy, "000080"},   {clPurple, "800080"},  {clTeal, "008080"},  {clGray, "808080"},
    {clSilver, "C0C0C0"}, {clRed, "FF0000"},     {clLime, "00FF00"},  {clYellow, "FFFF00"},
    {clBlue, "0000FF"},   {clFuchsia, "FF00FF"}, {clAqua, "00FFFF"},  {clWhite, "FFFFFF"},
};

// Red, green and blue byte in that order, the reverse of how the value reads.
std::string RedGreenBlue(TColor color)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    for (std::size_t i = 0; i < 3; ++i) {
        const unsigned byte = (color >> (8 * i)) & 0xFFu;
        text[2 * i] = Digits[byte >> 4];
        text[2 * i + 1] = Digits[byte & 0xFu];
    }
    return text;
}

}  // namespace

std::string ColorToHex(TColor color)
{
    for (const ColorText& row : PaletteTexts)
        if (row.Value == color) return row.Text;
    // No caller passes another colour; should one, the byte rule still gives
    // a valid page colour (the top byte is ignored).
    return RedGreenBlue(color);
}

}  // namespace linkfold
