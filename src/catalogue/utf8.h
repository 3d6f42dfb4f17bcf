// UTF-8, read and written by our own code: the text of the world outside the
// catalogue (bookmark files, the terminal, JSON, the windows' strings).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace linkfold {

// One character read from UTF-8 text.
struct Utf8Character {
    char32_t CodePoint = 0;
    std::size_t Length = 0;  // its bytes, 1 to 4; 0 when no whole, valid character starts there
};

// The character that starts at text[at]. Overlong forms, surrogates, code
// points beyond U+10FFFF and characters cut off by the end of text are no
// characters (Length 0).
Utf8Character ReadUtf8Character(std::string_view text, std::size_t at);

// Whether text is whole, valid UTF-8; when it is not, *badOffset is the
// offset of the first byte where it stops being.
bool IsValidUtf8(std::string_view text, std::size_t* badOffset = nullptr);

// Appends the UTF-8 form of c (a code point up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace linkfold
