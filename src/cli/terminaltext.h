// Text for a terminal: whatever a file, a server or the data files hold is
// shown so that it cannot move the cursor, clear the screen, start an
// escape sequence or make a line read as something else.
#pragma once

#include <string>
#include <string_view>

namespace linkfold::cli {

// utf8 as it may be shown on a terminal: every control character escaped
// visibly, so that no text from a file can move the cursor, clear the screen,
// start an escape sequence or reorder the line. Tab, line feed and carriage
// return show as \t, \n and \r, the other C0 characters and DEL as \xNN
// (\x1b), the C1 characters U+0080 to U+009F and the bidirectional controls
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \uNNNN
// (\u202e). Everything else stays as it is.
std::string Printable(std::string_view utf8);

// JSON text with DEL, the C1 characters and the bidirectional controls,
// which JSON lets stand as they are, escaped as \u007f, \u0080..\u009f and
// \u202e and the like, so that it too is safe on a terminal. Outside its
// strings JSON text is plain ASCII, so every such character stands in a
// string.
std::string TerminalSafeJson(std::string_view json);

}  // namespace linkfold::cli
