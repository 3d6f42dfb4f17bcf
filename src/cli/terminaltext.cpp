#include "terminaltext.h"

#include <cstdio>

namespace linkfold::cli {

std::string Printable(std::string_view utf8)
{
    // Only bytes below 0x20, 0x7F and the lead byte C2 can start a control
    // character; the runs between them are copied whole.
    const auto mayControl = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == 0xC2; };
    std::string shown;
    shown.reserve(utf8.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (!mayControl(byte)) continue;
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        // U+0080..U+009F are C2 80..C2 9F in UTF-8; C2 before any other byte
        // starts a printable character.
        if (byte == 0xC2 && (next < 0x80 || next > 0x9F)) continue;
        shown.append(utf8, run, i - run);
        char escape[8];
        if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == 0xC2) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
            ++i;
        } else {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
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
    for (std::size_t at = json.find_first_of("\x7F\xC2"); at != std::string_view::npos;
         at = json.find_first_of("\x7F\xC2", at + 1)) {
        const auto next = at + 1 < json.size() ? static_cast<unsigned char>(json[at + 1]) : 0;
        const bool c1 = json[at] == '\xC2' && next >= 0x80 && next <= 0x9F;
        if (json[at] != '\x7F' && !c1) continue;
        escaped.append(json, run, at - run);
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c1 ? next : 0x7Fu);
        escaped += escape;
        if (c1) ++at;
        run = at + 1;
    }
    escaped.append(json, run);
    return escaped;
}

} // namespace linkfold::cli
