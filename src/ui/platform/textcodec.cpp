#include "ui/platform/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace linkfold {
namespace {

constexpr const char* CatalogueEncoding = "windows-1252";

// A fresh encoder per call: its error state belongs to one text.
bool Encode(const QString& text, QByteArray* bytes)
{
    QStringEncoder encoder(CatalogueEncoding, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        throw std::runtime_error("The Windows-1252 text converter is not available");
    QByteArray encoded = encoder.encode(text);
    if (encoder.hasError()) return false;
    if (bytes) *bytes = std::move(encoded);
    return true;
}

} // namespace

QString FromCatalogueText(std::string_view bytes)
{
    QStringDecoder decoder(CatalogueEncoding, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        throw std::runtime_error("The Windows-1252 text converter is not available");
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToCatalogueText(const QString& text)
{
    QByteArray bytes;
    if (!Encode(text, &bytes))
        throw std::invalid_argument("The text holds a character that cannot be stored");
    return bytes.toStdString();
}

bool IsCatalogueText(const QString& text) { return Encode(text, nullptr); }

} // namespace linkfold
