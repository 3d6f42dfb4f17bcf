// The catalogue's text: the data files hold Windows-1252 bytes, everything
// outside them (the windows, the terminal, bookmark files, JSON, the network)
// speaks UTF-8. This is the one conversion between the two, by a table of its
// own: no converter library is loaded.
#pragma once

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

// Never fails: every byte has a character.
std::string CatalogueToUtf8(std::string_view bytes);

// Text on success; otherwise Problem says in words what stood in the way.
struct ConvertedText {
    bool Ok = false;
    std::string Text;
    std::string Problem;
};

// Refuses invalid UTF-8 ("it is not valid UTF-8 (byte 0xC3)") and every
// character without a catalogue byte, naming the first one: "it holds "★"
// (U+2605), which Windows-1252 lacks". Nothing is ever replaced or dropped.
ConvertedText Utf8ToCatalogue(std::string_view utf8);

} // namespace linkfold
