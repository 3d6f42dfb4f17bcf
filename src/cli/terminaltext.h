// Text for a terminal: whatever a file, a server or the data files hold is
// shown so that it cannot move the cursor, clear the screen or start an
// escape sequence.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::cli {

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

} // namespace linkfold::cli
