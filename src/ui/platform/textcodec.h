// Text between the windows (QString) and the catalogue (Windows-1252 bytes):
// Qt's own UTF-16 <-> UTF-8 around the catalogue's one codec, so the windows
// read and refuse exactly what the command line does. No converter library
// is loaded.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace linkfold {

// Every byte has a character, so this never fails. The five bytes without a
// Windows-1252 character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters U+0081, U+008D, U+008F, U+0090 and U+009D, which
// ToCatalogueText turns back into the same bytes.
QString FromCatalogueText(std::string_view bytes);

// Only for text that IsCatalogueText accepts; a character outside
// Windows-1252 is never replaced silently: it throws std::invalid_argument.
// That includes a byte order mark (U+FEFF), wherever it stands.
std::string ToCatalogueText(const QString& text);

// Whether every character of text has a Windows-1252 byte.
bool IsCatalogueText(const QString& text);

} // namespace linkfold
