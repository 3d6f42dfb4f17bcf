#include "ui/platform/textcodec.h"

#include <stdexcept>

namespace linkfold {
namespace {

// The characters of the bytes 0x80..0x9F. The five bytes that Windows-1252
// leaves without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control character of the same number, so they come back byte for byte.
// Every other byte is the Latin-1 character of its number.
constexpr char16_t HighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The byte of one UTF-16 unit, or -1 when Windows-1252 has none (surrogates
// included, so no character beyond the first 65536 has one).
int ByteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
    for (int i = 0; i < 32; ++i)
        if (HighCharacters[i] == unit) return 0x80 + i;
    return -1;
}

// One byte per unit; false at the first unit without one.
bool Encode(const QString& text, std::string* bytes)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    if (bytes) bytes->resize(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = ByteOf(units[i]);
        if (byte < 0) return false;
        if (bytes) (*bytes)[std::size_t(i)] = static_cast<char>(byte);
    }
    return true;
}

} // namespace

QString FromCatalogueText(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        units[i] = (byte >= 0x80 && byte < 0xA0) ? HighCharacters[byte - 0x80] : char16_t(byte);
    }
    return text;
}

std::string ToCatalogueText(const QString& text)
{
    std::string bytes;
    if (!Encode(text, &bytes))
        throw std::invalid_argument("The text holds a character that cannot be stored");
    return bytes;
}

bool IsCatalogueText(const QString& text) { return Encode(text, nullptr); }

} // namespace linkfold
