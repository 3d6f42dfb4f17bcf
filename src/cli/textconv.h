// Text between the outside world (UTF-8: bookmark files, the terminal, JSON)
// and the catalogue (Windows-1252 bytes), through the system's iconv. A text
// that does not convert is refused whole: nothing is ever replaced or dropped.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::cli {

// Text on success; otherwise Problem says in words what stood in the way.
struct Converted {
    bool Ok = false;
    std::string Text;
    std::string Problem;
};

// Refuses invalid UTF-8 and every character Windows-1252 lacks, naming the
// first one, e.g. "it holds "★" (U+2605), which Windows-1252 lacks".
Converted Utf8ToCatalogue(std::string_view utf8);

// Refuses the five bytes that have no Windows-1252 character (0x81, 0x8D,
// 0x8F, 0x90, 0x9D), naming the first one.
Converted CatalogueToUtf8(std::string_view bytes);

// Whether text is whole, valid UTF-8; when it is not, *badOffset is the
// offset of the first byte that is not.
bool IsValidUtf8(std::string_view text, std::size_t* badOffset = nullptr);

// utf8 as it may be shown on a terminal: every control character escaped
// visibly, so that no text from a file can move the cursor, clear the screen
// or start an escape sequence. Tab, line feed and carriage return show as
// \t, \n and \r, the other C0 characters and DEL as \xNN (\x1b), the C1
// characters U+0080 to U+009F as \uNNNN. Everything else stays as it is.
std::string Printable(std::string_view utf8);

// JSON text with DEL and the C1 characters, which JSON lets stand as they
// are, escaped as \u007f and \u0080..\u009f, so that it too is safe on a
// terminal. Outside its strings JSON text is plain ASCII, so every such
// character stands in a string.
std::string TerminalSafeJson(std::string_view json);

// From a named character set (as a file declares it) to UTF-8. Refuses a
// character set iconv does not know and bytes that do not convert.
Converted CharsetToUtf8(const std::string& charset, std::string_view bytes);

} // namespace linkfold::cli
