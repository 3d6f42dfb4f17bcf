// Text between the windows (QString) and the catalogue (Windows-1252 bytes,
// with references for the characters it lacks): Qt's own UTF-16 <-> UTF-8
// around the catalogue's one codec, so the windows read and store exactly
// what the command line does. No converter library is loaded.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace linkfold {

// Every byte has a character, so this never fails. A well-formed reference
// ("&#1071;") becomes its character; the five bytes without a Windows-1252
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters
// U+0081, U+008D, U+008F, U+0090 and U+009D, which ToCatalogueText turns
// back into the same bytes.
QString FromCatalogueText(std::string_view bytes);

// Only for text that IsCatalogueText accepts: FromCatalogueText gives it back
// exactly. Text that has no stored form is never replaced silently: it throws
// std::invalid_argument.
std::string ToCatalogueText(const QString& text);

// Whether text has a stored form: every text but one holding a lone half of
// a surrogate pair or a control character U+0080..U+009F other than the five
// above.
bool IsCatalogueText(const QString& text);

}  // namespace linkfold
