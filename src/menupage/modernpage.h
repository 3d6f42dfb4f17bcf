// The modern page: the catalogue as one self-contained HTML5 page in UTF-8
// that reads well on a phone and on a wide screen, follows the system's dark
// scheme, and finds a link as one types. It loads nothing: its style and its
// one script stand in the page, and its Content-Security-Policy forbids
// every other source.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// The script that finds links as one types, exactly as the page holds it,
// and the hash by which the page's Content-Security-Policy lets it run.
extern const std::string_view FindScript;
extern const std::string_view FindScriptHash;  // "sha256-" and the base64 of its SHA-256

// The whole page, LF line ends. language is its <html lang>. Categories in
// CatTable order, each with its live links in EntTable order, as the classic
// page has them; each link opens the address AddressToOpen gives. Sets
// *emptyCategorySeen when a category without links was passed over. Reads
// the tables and the colours; changes neither.
std::string RenderModernPage(std::string_view language, bool* emptyCategorySeen = nullptr);

}  // namespace linkfold
