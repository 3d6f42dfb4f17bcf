#include "terminaltext.h"

#include <cstdio>

#include "catalogue/utf8.h"

namespace linkfold::cli {
namespace {

// The characters of more than one byte that are shown escaped: the C1
// controls, and the bidirectional controls (Unicode's Bidi_Control: the
// marks, embeddings, overrides and isolates), which reorder what a terminal
// shows so that a line can read as something other than it holds.
bool EscapedCharacter(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Only these bytes can start a character that is shown escaped: C2 (the C1
// controls), D8 (U+061C) and E2 (the others).
bool MayStartEscaped(unsigned char byte) { return byte == 0xC2 || byte == 0xD8 || byte == 0xE2; }

// The length of the character at utf8[at] when it is one shown escaped,
// otherwise 0; *character receives it.
std::size_t EscapedAt(std::string_view utf8, std::size_t at, char32_t* character)
{
    if (!MayStartEscaped(static_cast<unsigned char>(utf8[at]))) return 0;
    const Utf8Character read = ReadUtf8Character(utf8, at);
    if (read.Length == 0 || !EscapedCharacter(read.CodePoint)) return 0;
    *character = read.CodePoint;
    return read.Length;
}

void AppendUnicodeEscape(std::string& out, char32_t c)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
    out += escape;
}

}  // namespace

std::string Printable(std::string_view utf8)
{
    // Only bytes below 0x20, 0x7F and the lead bytes above can start a
    // control character; the runs between them are copied whole.
    const auto mayControl = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F || MayStartEscaped(byte); };
    std::string shown;
    shown.reserve(utf8.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (!mayControl(byte)) continue;
        char32_t character = 0;
        const std::size_t length = byte >= 0x80 ? EscapedAt(utf8, i, &character) : 1;
        if (length == 0) continue;  // starts a printable character
        shown.append(utf8, run, i - run);
        if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte >= 0x80) {
            AppendUnicodeEscape(shown, character);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
        i += length - 1;
        run = i + 1;
    }
    shown.append(utf8, run);
    return shown;
}

std::string TerminalSafeJson(std::string_view json)
{
    std::string escaped;
    escaped.reserve(json.size());
    std::size_t run = 0;
    for (std::size_t at = 0; at < json.size(); ++at) {
        const auto byte = static_cast<unsigned char>(json[at]);
        char32_t character = 0x7F;
        const std::size_t length = byte == 0x7F ? 1 : EscapedAt(json, at, &character);
        if (length == 0) continue;
        escaped.append(json, run, at - run);
        AppendUnicodeEscape(escaped, character);
        at += length - 1;
        run = at + 1;
    }
    escaped.append(json, run);
    return escaped;
}

}  // namespace linkfold::cli
