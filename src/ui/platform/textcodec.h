// Text between the windows (QString) and the catalogue (Windows-1252 bytes).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace linkfold {

// Every byte has a character, so this never fails.
QString FromCatalogueText(std::string_view bytes);

// Only for text that IsCatalogueText accepts; a character outside
// Windows-1252 is never replaced silently: it throws std::invalid_argument.
std::string ToCatalogueText(const QString& text);

// Whether every character of text has a Windows-1252 byte.
bool IsCatalogueText(const QString& text);

} // namespace linkfold
