#include "textconv.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>

namespace linkfold::cli {
namespace {

constexpr const char* CatalogueCharset = "WINDOWS-1252";

// One iconv descriptor for one conversion.
class Iconv {
public:
    // A pair the system does not know throws std::runtime_error.
    Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from))
    {
        if (!Valid(cd_))
            throw std::runtime_error(std::string("The system cannot convert text from ") + from +
                                     " to " + to);
    }
    ~Iconv() { ::iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    static bool Valid(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }
    static bool Known(const char* to, const char* from)
    {
        const iconv_t cd = ::iconv_open(to, from);
        if (!Valid(cd)) return false;
        ::iconv_close(cd);
        return true;
    }

    // Converts all of in into *out (or only checks it when out is null). On
    // failure returns false with *failedAt at the offending input byte and
    // *error the errno (EILSEQ, or EINVAL for a character cut off at the end).
    bool Convert(std::string_view in, std::string* out, std::size_t* failedAt, int* error)
    {
        if (out) out->clear();
        // From the initial state, whatever an earlier conversion left.
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[1024];
        bool flushed = false;
        while (true) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result;
            if (inLeft > 0) {
                result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            } else {
                // Shift sequences a stateful character set owes at the end.
                result = ::iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
                flushed = result != static_cast<std::size_t>(-1);
            }
            const int failure = result == static_cast<std::size_t>(-1) ? errno : 0;
            if (out) out->append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (failure == E2BIG) continue;
            if (failure != 0) {
                *failedAt = static_cast<std::size_t>(inPtr - in.data());
                *error = failure;
                return false;
            }
            if (inLeft == 0 && flushed) return true;
        }
    }

private:
    iconv_t cd_;
};

// "U+2605" for one code point.
std::string CodePointName(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The whole UTF-8 character at the start of text and its code point, if the
// bytes there form one.
bool FirstCharacter(std::string_view text, std::string* character, char32_t* codePoint)
{
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        Iconv toUtf32("UTF-32LE", "UTF-8");
        std::string out;
        std::size_t failedAt = 0;
        int error = 0;
        if (toUtf32.Convert(text.substr(0, length), &out, &failedAt, &error) && out.size() == 4) {
            *character = std::string(text.substr(0, length));
            *codePoint = static_cast<char32_t>(static_cast<unsigned char>(out[0]) |
                                               static_cast<unsigned char>(out[1]) << 8 |
                                               static_cast<unsigned char>(out[2]) << 16 |
                                               static_cast<unsigned char>(out[3]) << 24);
            return true;
        }
    }
    return false;
}

std::string HexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

Converted Utf8ToCatalogue(std::string_view utf8)
{
    // Kept for the next text: opening a descriptor costs more than
    // converting a name.
    thread_local Iconv converter(CatalogueCharset, "UTF-8");
    Converted result;
    std::size_t failedAt = 0;
    int error = 0;
    if (converter.Convert(utf8, &result.Text, &failedAt, &error)) {
        result.Ok = true;
        return result;
    }
    result.Text.clear();
    std::string character;
    char32_t codePoint = 0;
    if (FirstCharacter(utf8.substr(failedAt), &character, &codePoint))
        result.Problem = "it holds \"" + character + "\" (" + CodePointName(codePoint) +
                         "), which Windows-1252 lacks";
    else
        result.Problem = "it is not valid UTF-8 (byte " +
                         HexByte(static_cast<unsigned char>(utf8[failedAt])) + ")";
    return result;
}

Converted CatalogueToUtf8(std::string_view bytes)
{
    thread_local Iconv converter("UTF-8", CatalogueCharset);
    Converted result;
    std::size_t failedAt = 0;
    int error = 0;
    if (converter.Convert(bytes, &result.Text, &failedAt, &error)) {
        result.Ok = true;
        return result;
    }
    result.Text.clear();
    result.Problem = "it holds the byte " + HexByte(static_cast<unsigned char>(bytes[failedAt])) +
                     ", which has no character in Windows-1252";
    return result;
}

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

bool IsValidUtf8(std::string_view text, std::size_t* badOffset)
{
    Iconv converter("UTF-32LE", "UTF-8");
    std::size_t failedAt = 0;
    int error = 0;
    if (converter.Convert(text, nullptr, &failedAt, &error)) return true;
    if (badOffset) *badOffset = failedAt;
    return false;
}

Converted CharsetToUtf8(const std::string& charset, std::string_view bytes)
{
    Converted result;
    if (!Iconv::Known("UTF-8", charset.c_str())) {
        result.Problem = "the character set \"" + charset + "\" is unknown";
        return result;
    }
    Iconv converter("UTF-8", charset.c_str());
    std::size_t failedAt = 0;
    int error = 0;
    if (converter.Convert(bytes, &result.Text, &failedAt, &error)) {
        result.Ok = true;
        return result;
    }
    result.Text.clear();
    result.Problem = "byte " + std::to_string(failedAt) + " is not " + charset + " text";
    return result;
}

} // namespace linkfold::cli
