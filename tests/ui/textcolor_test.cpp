// Text between windows and catalogue, and colours between TColor and Qt.
#include <QLabel>

#include "ui/platform/labelcolors.h"
#include "ui/platform/textcodec.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

using TextAndColourTest = UiTest;

// Covers the values 1 to 255 in one text; zero is left out here.
TEST_F(TextAndColourTest, CatalogueTextRoundTripsEveryDefinedByte)
{
    std::string bytes;
    // Counting from 1 puts byte b at index b - 1, which is why the lookups below subtract one: the
    // euro byte 0x80 is at index 127.
    for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const QString text = FromCatalogueText(bytes);
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));  // the euro sign
    EXPECT_EQ(text[0xE9 - 1], QChar(0xE9));
    EXPECT_TRUE(IsCatalogueText(text));
    EXPECT_EQ(ToCatalogueText(text), bytes);
}

TEST_F(TextAndColourTest, TextOutsideTheCodePageIsStoredAsReferencesNotReplaced)
{
    // The middle case mixes both outcomes: U+00E9 has a byte and is stored as 0xE9, while the
    // arrow U+2192 has none and becomes its decimal number, 8594.
    const struct {
        const char* utf8;
        const char* stored;
    } cases[] = {
        {"\xc4\x81", "&#257;"},
        {"caf\xc3\xa9 \xe2\x86\x92", "caf\xe9 &#8594;"},
        {"\xf0\x9f\x98\x80", "&#128512;"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_TRUE(IsCatalogueText(text)) << c.utf8;
        EXPECT_EQ(ToCatalogueText(text), c.stored) << c.utf8;
        EXPECT_EQ(FromCatalogueText(c.stored), text) << c.utf8;
    }
    // Half of a surrogate pair is no character, so there is no number to write as a reference, and
    // the conversion throws instead.
    const QString lone(QChar(char16_t(0xD800)));
    EXPECT_FALSE(IsCatalogueText(lone));
    EXPECT_THROW(ToCatalogueText(lone), std::invalid_argument);
}

TEST_F(TextAndColourTest, LabelColoursReadBackAsSet)
{
    QLabel label;
    for (const PaletteColor& color : Palette) {
        EXPECT_EQ(ToTColor(ToQColor(color.Value)), color.Value) << color.Name;
        SetLabelBackground(&label, color.Value);
        // The complement differs from the background in every bit (0x0000FF gives 0xFFFF00), so a
        // mix-up of the two label colours cannot pass.
        SetLabelTextColor(&label, color.Value ^ 0xFFFFFF);
        EXPECT_EQ(LabelBackground(&label), color.Value) << color.Name;
        EXPECT_EQ(LabelTextColor(&label), color.Value ^ 0xFFFFFF) << color.Name;
        EXPECT_EQ(label.palette().color(QPalette::Window), ToQColor(color.Value)) << color.Name;
    }
    // Swapping red and blue in both directions would still survive the round trip above; these
    // fixed values pin the channel order.
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clNavy), QColor(0, 0, 128));
}

}  // namespace
}  // namespace linkfold::test
