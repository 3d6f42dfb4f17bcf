#include <gtest/gtest.h>

#include "menupage/colorcodes.h"

namespace linkfold {
namespace {

TEST(ColorToHex, GivesRedGreenBlueTextForEveryPaletteColour)
{
    const struct {
        TColor Color;
        const char* Text;
    } cases[] = {
        {clBlack, "000000"},
        {clMaroon, "800000"},
        {clGreen, "008000"},
        {clOlive, "808000"},
        {clNavy, "000080"},
        {clPurple, "800080"},
        {clTeal, "008080"},
        {clGray, "808080"},
        {clSilver, "C0C0C0"},
        {clRed, "FF0000"},
        {clLime, "00FF00"},
        {clYellow, "FFFF00"},
        {clBlue, "0000FF"},
        {clFuchsia, "FF00FF"},
        {clAqua, "00FFFF"},
        {clWhite, "FFFFFF"},
        // Outside the palette: the same byte rule, upper-case digits, top byte ignored.
        {0x123456, "563412"},
        {0x00ABCDEF, "EFCDAB"},
        {0xFF0A0B0C, "0C0B0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToHex(c.Color), c.Text) << std::hex << c.Color;
}

}  // namespace
}  // namespace linkfold
