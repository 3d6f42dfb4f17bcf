#include "ui/platform/textcodec.h"

#include <QByteArray>
#include <stdexcept>

#include "catalogue/cataloguetext.h"

namespace linkfold {
namespace {

// A lone surrogate has no character; Qt's UTF-8 would make it a stand-in
// character, so it is refused before.
ConvertedText Encoded(const QString& text)
{
    if (!text.isValidUtf16()) return {};
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCatalogue(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace

QString FromCatalogueText(std::string_view bytes)
{
    const std::string utf8 = CatalogueToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string ToCatalogueText(const QString& text)
{
    ConvertedText bytes = Encoded(text);
    if (!bytes.Ok) throw std::invalid_argument("The text holds a character that cannot be stored");
    return std::move(bytes.Text);
}

bool IsCatalogueText(const QString& text) { return Encoded(text).Ok; }

} // namespace linkfold
