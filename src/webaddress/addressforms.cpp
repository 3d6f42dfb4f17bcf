#include "addressforms.h"

#include <algorithm>
#include <optional>

#include "catalogue/asciicase.h"
#include "catalogue/utf8.h"
#include "hostplace.h"
#include "idnahost.h"
#include "percentdecoding.h"
#include "readablelabel.h"

namespace linkfold::webaddress {
namespace {

bool HasNonAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Whether a label of the host begins with the IDNA prefix "xn--".
bool HasIdnaLabel(std::string_view host)
{
    std::size_t label = 0;
    while (!StartsWithLowerAscii(host.substr(label), "xn--")) {
        const std::size_t dot = host.find('.', label);
        if (dot == std::string_view::npos) return false;
        label = dot + 1;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The host with its escapes of bytes beyond ASCII read ("%E6%97%A5" as
// "日"), the escapes of ASCII as they stand.
std::string HostBytes(std::string_view host)
{
    std::string bytes;
    bytes.reserve(host.size());
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (host[i] == '%' && i + 2 < host.size() && HexValue(host[i + 1]) >= 8 && HexValue(host[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(host[i + 1]) * 16 + HexValue(host[i + 2]));
            i += 2;
        } else {
            bytes += host[i];
        }
    }
    return bytes;
}

// A label of the IDNA form of a host as a person reads it: in its own
// script where that may be shown (ShownInItsScript), else as it is.
std::string ReadableLabel(std::string_view label)
{
    if (!StartsWithLowerAscii(label, "xn--")) return std::string(label);
    const std::optional<std::string> unicode = UnicodeHostName(label);
    if (!unicode || !ShownInItsScript(*unicode)) return std::string(label);
    for (std::size_t i = 0; i < unicode->size();) {
        const Utf8Character character = ReadUtf8Character(*unicode, i);
        if (character.Length == 0) return std::string(label);
        if (character.CodePoint >= 0x80 && !ShownAsItself(character.CodePoint, false)) return std::string(label);
        i += character.Length;
    }
    return *unicode;
}

// The host as a person reads it, or nothing when it stays as written.
std::optional<std::string> ReadableHost(std::string_view host)
{
    const std::string decoded = DecodedCharacters(host, false);
    if (!HasNonAscii(decoded) && !HasIdnaLabel(decoded)) return std::nullopt;
    const std::optional<std::string> ascii = AsciiHostName(decoded);
    if (!ascii) return std::nullopt;
    std::string readable;
    for (std::size_t label = 0;;) {
        const std::size_t dot = std::min(ascii->find('.', label), ascii->size());
        readable += ReadableLabel(std::string_view(*ascii).substr(label, dot - label));
        if (dot == ascii->size()) break;
        readable += '.';
        label = dot + 1;
    }
    // Labels are read one by one; the name as a whole must still lead where it did.
    if (AsciiHostName(readable) != ascii) return std::nullopt;
    return readable;
}

}  // namespace

std::string WithAsciiHost(std::string_view address)
{
    const std::optional<HostPlace> place = FindHost(address);
    if (!place) return std::string(address);
    const std::string_view host = address.substr(place->At, place->Size);
    const std::string bytes = HostBytes(host);
    if (!HasNonAscii(bytes) || !IsValidUtf8(bytes)) return std::string(address);
    const std::optional<std::string> ascii = AsciiHostName(bytes);
    if (!ascii) return std::string(address);
    std::string converted(address.substr(0, place->At));
    converted += *ascii;
    converted += address.substr(place->At + place->Size);
    return converted;
}

std::string UriToIri(std::string_view address)
{
    const std::optional<HostPlace> place = FindHost(address);
    const std::size_t hostEnd = place ? place->At + place->Size : 0;
    std::string iri;
    iri.reserve(address.size());
    if (place) {
        iri += DecodedCharacters(address.substr(0, place->At), false);
        const std::string_view host = address.substr(place->At, place->Size);
        const std::optional<std::string> readable = ReadableHost(host);
        iri += readable ? *readable : std::string(host);
    }
    // The query runs from the first '?' to the fragment; private use
    // characters may stand as themselves only there.
    const std::size_t fragment = std::min(address.find('#', hostEnd), address.size());
    const std::size_t query = std::min(address.find('?', hostEnd), fragment);
    iri += DecodedCharacters(address.substr(hostEnd, query - hostEnd), false);
    iri += DecodedCharacters(address.substr(query, fragment - query), true);
    iri += DecodedCharacters(address.substr(fragment), false);
    return iri;
}

}  // namespace linkfold::webaddress
