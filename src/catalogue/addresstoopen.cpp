#include "addresstoopen.h"

#include "asciicase.h"
#include "cataloguetext.h"

namespace linkfold {
namespace {

// What a browser percent-encodes wherever it stands in an http address
// (the controls and everything beyond ASCII aside).
bool EncodedEverywhere(char c)
{
    switch (c) {
    case ' ': case '"': case '<': case '>': case '`': case '{': case '}': return true;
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

} // namespace

bool KeepsItsScheme(std::string_view address) { return StartsWithLowerAscii(address, "https://"); }

std::string AddressToOpen(std::string_view stored)
{
    const std::string decoded = CatalogueToUtf8(stored);
    std::string address = KeepsItsScheme(decoded) ? "" : "http://";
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
    return address;
}

} // namespace linkfold
