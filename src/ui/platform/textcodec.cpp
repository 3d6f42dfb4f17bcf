#include "ui/platform/textcodec.h"

#include <QByteArray>
#include <QStringDecoder>
#include <stdexcept>

#include "catalogue/cataloguetext.h"

namespace linkfold {
namespace {

// A lone surrogate is no character; Qt's UTF-8 would make it a stand-in
// character, so it is refused before.
ConvertedText Encoded(const QString& text)
{
    if (!text.isValidUtf16()) return {};
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCatalogue(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

}  // namespace

QString FromCatalogueText(std::string_view bytes)
{
    const std::string utf8 = CatalogueToUtf8(bytes);
    // QString::fromUtf8 would drop a byte order mark at the start; a name may
    // begin with one ("&#65279;") and must come back whole.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

std::string ToCatalogueText(const QString& text)
{
    ConvertedText bytes = Encoded(text);
    if (!bytes.Ok) throw std::invalid_argument("The text holds a character that cannot be stored");
    return std::move(bytes.Text);
}

bool IsCatalogueText(const QString& text) { return Encoded(text).Ok; }

}  // namespace linkfold
