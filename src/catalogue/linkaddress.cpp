#include "linkaddress.h"

#include "asciicase.h"
#include "bytescan.h"
#include "cataloguetext.h"

namespace linkfold {
namespace {

// What a browser percent-encodes wherever it stands in an http address
// (the controls and everything beyond ASCII aside).
bool EncodedEverywhere(char c)
{
    switch (c) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '`':
    case '{':
    case '}': return true;
    default: return false;
    }
}

void AppendPercentEncoded(std::string& out, unsigned char byte)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    out += '%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
}

std::string_view TrimSpaces(std::string_view text)
{
    constexpr std::string_view Spaces = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

// Whether the colon behind a leading scheme starts a port: digits, then the
// end of the address or of its host ("localhost:8080", "example.org:81/x").
bool PortFollows(std::string_view address, std::size_t colon)
{
    std::size_t digits = colon + 1;
    while (digits < address.size() && IsAsciiDigit(address[digits])) ++digits;
    return digits > colon + 1 &&
           (digits == address.size() || std::string_view("/?#").find(address[digits]) != std::string_view::npos);
}

}  // namespace

std::string_view LeadingScheme(std::string_view address)
{
    if (address.empty() || !IsAsciiLetter(address[0])) return {};
    std::size_t colon = 1;
    while (colon < address.size() &&
           (IsAsciiAlnum(address[colon]) || address[colon] == '+' || address[colon] == '-' || address[colon] == '.'))
        ++colon;
    if (colon >= address.size() || address[colon] != ':') return {};
    return address.substr(0, colon);
}

bool KeepsItsScheme(std::string_view address) { return StartsWithLowerAscii(address, "https://"); }

std::string AddressToOpen(std::string_view stored)
{
    std::string address;
    AppendAddressToOpen(address, stored);
    return address;
}

bool AppendAddressToOpen(std::string& address, std::string_view stored)
{
    // Most addresses are printable ASCII with nothing to read or encode:
    // they open as they are stored.
    const std::size_t plain = UnmarkedPrefix(stored, [](ByteLanes b) {
        return (b <= ' ') | (b >= 0x7F) | (b == '"') | (b == '<') | (b == '>') | (b == '`') | (b == '{') | (b == '}') |
               (b == '&') | (b == '\'');
    });
    if (plain == stored.size()) {
        if (!KeepsItsScheme(stored)) address.append("http://");
        address.append(stored);
        return true;
    }
    const std::string decoded = CatalogueToUtf8(stored);
    if (!KeepsItsScheme(decoded)) address.append("http://");
    address.reserve(address.size() + decoded.size());
    // The query runs from the first '?' to the fragment; a '?' in the
    // fragment starts none.
    const std::size_t fragment = decoded.find('#');
    const std::size_t query = decoded.find('?');
    const bool hasQuery = query != std::string::npos && (fragment == std::string::npos || query < fragment);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char c = decoded[i];
        const auto byte = static_cast<unsigned char>(c);
        const bool inQuery = hasQuery && i > query && i < fragment;
        if (byte <= 0x20 || byte >= 0x7F || EncodedEverywhere(c) || (c == '\'' && inQuery))
            AppendPercentEncoded(address, byte);
        else
            address += c;
    }
    return false;
}

TypedAddress ReadTypedAddress(std::string_view typed)
{
    const std::string_view address = TrimSpaces(typed);
    if (address.empty()) return {AddressVerdict::Empty, {}};
    // Only a leading "http://" is the page's own: an archived copy's address
    // carries the original one inside it ("https://archive.example/web/2020/http://x/").
    if (StartsWithLowerAscii(address, "http://")) return {AddressVerdict::TypedHttp, {}};
    const std::string_view scheme = LeadingScheme(address);
    // A name followed by a port is a host, not a scheme.
    if (scheme.empty() || PortFollows(address, scheme.size())) return {AddressVerdict::Kept, std::string(address)};
    if (!KeepsItsScheme(address)) return {AddressVerdict::OtherScheme, {}};
    return {AddressVerdict::Kept, "https" + std::string(address.substr(scheme.size()))};
}

}  // namespace linkfold
