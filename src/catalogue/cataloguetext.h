// The catalogue's text: the data files hold Windows-1252 bytes, everything
// outside them (the windows, the terminal, bookmark files, JSON, the network)
// speaks UTF-8. This is the one conversion between the two, by a table of its
// own: no converter library is loaded.
//
// Any character can be stored. One that Windows-1252 lacks is written as an
// HTML numeric character reference ("Я" as "&#1071;"), the way browsers send
// form text in a legacy character set, so the files keep their format, any
// earlier reader reads them, and the page shows them as they stand. The rule,
// in full:
//
// - A well-formed reference is "&#", 1 to 7 decimal digits and ";", or "&#x"
//   (or "&#X"), 1 to 6 hexadecimal digits and ";", whose value is a Unicode
//   scalar value (at most U+10FFFF, no surrogate) and no control character
//   (not U+0000..U+001F, U+007F..U+009F). Browsers read exactly these as the
//   character of their number; the page builder writes them as they are.
// - Decoding turns every well-formed reference into its character and every
//   other byte into its Windows-1252 character.
// - Encoding writes a character Windows-1252 has as its byte, every other one
//   as a decimal reference (a character beyond U+FFFF is one reference), and a
//   literal "&" that would begin a well-formed reference as "&#38;".
//
// So decoding what was encoded gives back exactly what was typed, whatever it
// was ("&", "&#65;", emoji). Only the control characters U+0080..U+009F other
// than the five below have no stored form at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace linkfold {

// The character of one catalogue byte. Every byte has one: the five bytes
// Windows-1252 leaves without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the control characters of the same number (U+0081, ...), so
// they come back byte for byte.
char32_t CatalogueCharacter(unsigned char byte);

// The catalogue byte of a character, or -1 when it has none. A byte order
// mark (U+FEFF) has none, like every character outside Windows-1252.
int CatalogueByte(char32_t character);

// The longest well-formed reference: "&#1114111;" or "&#x10FFFF;".
inline constexpr std::size_t LongestReference = 10;

// The length of the well-formed reference that starts at text[at], or 0 when
// none does; *character, when given, receives its character.
std::size_t ReferenceAt(std::string_view text, std::size_t at, char32_t* character = nullptr);

// Never fails: every byte has a character.
std::string CatalogueToUtf8(std::string_view bytes);
// The same, appended to utf8.
void AppendCatalogueAsUtf8(std::string& utf8, std::string_view bytes);

// Text on success; otherwise Problem says in words what stood in the way.
struct ConvertedText {
    bool Ok = false;
    std::string Text;
    std::string Problem;
};

// Refuses invalid UTF-8 ("it is not valid UTF-8 (byte 0xC3)") and the
// control characters without a stored form ("it holds a control character
// (U+0085)"). Nothing is ever replaced or dropped.
ConvertedText Utf8ToCatalogue(std::string_view utf8);

// How many bytes from the start of stored text fit in capacity bytes without
// cutting a character in two: a reference is kept whole or left out whole.
std::size_t FittingLength(std::string_view stored, std::size_t capacity);

// How many characters stored text holds: each well-formed reference is one,
// each other byte one.
std::size_t CharacterCount(std::string_view stored);

}  // namespace linkfold
