// The catalogue's text conversion against Qt's Windows-1252 converter (ICU),
// which the windows used before: every byte decodes as it did, every
// character that converter stores is stored as it did, and every other one
// (which it refused) is stored as its numeric reference instead. One further
// difference is meant: that converter sometimes dropped a byte order mark
// (U+FEFF) at the start of a text, depending on what it had converted
// before; the catalogue keeps it, as "&#65279;".
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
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

TEST(TextCodec, AByteOrderMarkIsKeptAnywhere)
{
    const QString mark(QChar(char16_t(0xFEFF)));
    for (const QString& text : {mark, mark + "a", "a" + mark, mark + mark}) {
        EXPECT_EQ(OurEncoded(text), Encoded(QString(text).replace(mark, "&#65279;")));
        EXPECT_EQ(FromCatalogueText(ToCatalogueText(text)), text);
    }
}

// The five bytes without a Windows-1252 character, which stand for the
// control characters of their number.
bool WithoutCharacter(char16_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// What our codec stores for text the converter refused: a decimal reference
// for each character it lacks; nothing for a lone surrogate or a control
// character U+0080..U+009F without a byte.
std::optional<std::string> WithReferences(char32_t c)
{
    if ((c >= 0xD800 && c < 0xE000) || (c >= 0x80 && c <= 0x9F)) return std::nullopt;
    return "&#" + std::to_string(unsigned(c)) + ";";
}

// Every character alone, and after another one.
TEST(TextCodec, EveryCharacterEncodesAsBeforeOrAsItsReference)
{
    int asBefore = 0;
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
        if (c == 0xFEFF) continue;
        QString alone = QString::fromUcs4(&c, 1);
        if (c >= 0xD800 && c < 0xE000) alone = QString(QChar(char16_t(c)));  // a lone surrogate
        const QString behind = QStringLiteral("a") + alone;
        const std::optional<std::string> before = Encoded(alone);
        const std::optional<std::string> expected = before ? before : WithReferences(c);
        ASSERT_EQ(OurEncoded(alone), expected) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(OurEncoded(behind), expected ? std::optional("a" + *expected) : std::nullopt)
            << "a U+" << std::hex << unsigned(c);
        if (expected) {
            ASSERT_EQ(FromCatalogueText(*expected), alone) << "U+" << std::hex << unsigned(c);
        }
        asBefore += before.has_value();
    }
    EXPECT_EQ(asBefore, 256);  // one character for every byte
}

// Random texts: stored as before wherever the converter could store them and
// no "&#" could read as a reference; shown back exactly as typed in any case.
TEST(TextCodec, RandomTextsAsBeforeAndBackAsTyped)
{
    std::mt19937 random(4242);
    const char16_t odd[] = {0xFEFF, 0xD800, 0xDC00, 0x0080, 0x0081, 0x20AC, 0x0100, 0xFFFD, '&', '#', ';', '6'};
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = int(random() % 8);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0)
                text.append(QChar(odd[random() % std::size(odd)]));
            else
                text.append(QChar(char16_t(random() % 0x180)));
        }
        const std::optional<std::string> ours = OurEncoded(text);
        const std::optional<std::string> before = Encoded(text);
        if (before && !text.contains(QStringLiteral("&#"))) {
            ASSERT_EQ(ours, before) << text.toStdString();
        }
        const bool controlWithoutByte = std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0x80 && c.unicode() <= 0x9F && !WithoutCharacter(c.unicode());
        });
        EXPECT_EQ(ours.has_value(), text.isValidUtf16() && !controlWithoutByte) << text.toStdString();
        if (ours) {
            ASSERT_EQ(FromCatalogueText(*ours), text) << text.toStdString();
        }
        std::string bytes(random() % 8, ' ');
        for (char& b : bytes) b = static_cast<char>(random());
        if (bytes.find("&#") == std::string::npos) {
            ASSERT_EQ(FromCatalogueText(bytes), Decoded(bytes));
        }
    }
}

}  // namespace
}  // namespace linkfold::test
