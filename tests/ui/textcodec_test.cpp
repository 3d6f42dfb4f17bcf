// The catalogue's text conversion against Qt's Windows-1252 converter (ICU),
// which the windows used before: every byte, every character. One difference
// is meant: that converter sometimes dropped a byte order mark (U+FEFF) at the
// start of a text, depending on what it had converted before; the catalogue
// refuses it like every other character outside Windows-1252.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "ui/platform/textcodec.h"

namespace linkfold::test {
namespace {

QString Decoded(std::string_view bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    EXPECT_TRUE(decoder.isValid());
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// What the converter makes of text: its bytes, or nothing when it refuses.
std::optional<std::string> Encoded(const QString& text)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    EXPECT_TRUE(encoder.isValid());
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return bytes.toStdString();
}

std::optional<std::string> OurEncoded(const QString& text)
{
    const bool storable = IsCatalogueText(text);
    try {
        const std::string bytes = ToCatalogueText(text);
        EXPECT_TRUE(storable);
        return bytes;
    } catch (const std::invalid_argument&) {
        EXPECT_FALSE(storable);
        return std::nullopt;
    }
}

TEST(TextCodec, EveryByteDecodesAsBefore)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(FromCatalogueText(text), Decoded(text)) << "byte " << byte;
    }
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(FromCatalogueText(all), Decoded(all));
    EXPECT_EQ(FromCatalogueText(""), QString());
}

// The five bytes without a character come back as themselves.
TEST(TextCodec, BytesWithoutACharacterRoundTrip)
{
    for (const unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(FromCatalogueText(text), QString(QChar(byte)));
        EXPECT_EQ(ToCatalogueText(FromCatalogueText(text)), text);
    }
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(ToCatalogueText(FromCatalogueText(all)), all);
}

TEST(TextCodec, AByteOrderMarkIsRefusedAnywhere)
{
    const QString mark(QChar(char16_t(0xFEFF)));
    for (const QString& text : {mark, mark + "a", "a" + mark, mark + mark}) {
        EXPECT_FALSE(IsCatalogueText(text));
        EXPECT_THROW(ToCatalogueText(text), std::invalid_argument);
    }
}

// Every character alone, and after another one.
TEST(TextCodec, EveryCharacterEncodesAsBefore)
{
    int storable = 0;
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
        if (c == 0xFEFF) continue;
        QString alone = QString::fromUcs4(&c, 1);
        if (c >= 0xD800 && c < 0xE000) alone = QString(QChar(char16_t(c)));  // a lone surrogate
        const QString behind = QStringLiteral("a") + alone;
        ASSERT_EQ(OurEncoded(alone), Encoded(alone)) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(OurEncoded(behind), Encoded(behind)) << "a U+" << std::hex << unsigned(c);
        storable += OurEncoded(alone).has_value();
    }
    EXPECT_EQ(storable, 256);  // one character for every byte
}

TEST(TextCodec, RandomTextsAsBefore)
{
    std::mt19937 random(4242);
    const char16_t odd[] = {0xFEFF, 0xD800, 0xDC00, 0x0080, 0x0081, 0x20AC, 0x0100, 0xFFFD};
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = int(random() % 8);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0)
                text.append(QChar(odd[random() % std::size(odd)]));
            else
                text.append(QChar(char16_t(random() % 0x180)));
        }
        if (text.contains(QChar(char16_t(0xFEFF))))
            ASSERT_EQ(OurEncoded(text), std::nullopt) << text.toStdString();
        else
            ASSERT_EQ(OurEncoded(text), Encoded(text)) << text.toStdString();
        std::string bytes(random() % 8, ' ');
        for (char& b : bytes) b = static_cast<char>(random());
        ASSERT_EQ(FromCatalogueText(bytes), Decoded(bytes));
    }
}

} // namespace
} // namespace linkfold::test
