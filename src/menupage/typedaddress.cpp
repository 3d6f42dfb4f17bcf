#include "typedaddress.h"

#include "catalogue/addresstoopen.h"
#include "catalogue/asciicase.h"

namespace linkfold {
namespace {

bool ContainsLower(std::string_view text, std::string_view lower)
{
    // The sum stands on the left because the sizes are unsigned: text.size() - lower.size() would
    // wrap round when the text is the shorter.
    for (std::size_t at = 0; at + lower.size() <= text.size(); ++at)
        if (StartsWithLowerAscii(text.substr(at), lower)) return true;
    return false;
}

std::string_view TrimSpaces(std::string_view text)
{
    constexpr std::string_view Spaces = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

// The scheme the address begins with ("ftp" of "ftp://x", "mailto" of
// "mailto:a@b"), or empty. A name followed by a port ("localhost:8080",
// "example.org:81/x") is a host, not a scheme.
std::string_view LeadingScheme(std::string_view address)
{
    if (address.empty() || !IsAsciiLetter(address[0])) return {};
    std::size_t colon = 1;
    while (colon < address.size() && (IsAsciiAlnum(address[colon]) ||
                                      address[colon] == '+' || address[colon] == '-' || address[colon] == '.'))
        ++colon;
    if (colon >= address.size() || address[colon] != ':') return {};
    std::size_t digits = colon + 1;
    while (digits < address.size() && IsAsciiDigit(address[digits])) ++digits;
    // In "localhost:8080/x" the colon is at 9 and the digits end at 14, on a slash, so this is a
    // port. In "mailto:a@b" no digit follows the colon, so "mailto" is a scheme.
    const bool port = digits > colon + 1 &&
                      (digits == address.size() || std::string_view("/?#").find(address[digits]) != std::string_view::npos);
    return port ? std::string_view() : address.substr(0, colon);
}

} // namespace

TypedAddress ReadTypedAddress(std::string_view typed)
{
    const std::string_view address = TrimSpaces(typed);
    if (address.empty()) return {AddressVerdict::Empty, {}};
    if (ContainsLower(address, "http://")) return {AddressVerdict::TypedHttp, {}};
    const std::string_view scheme = LeadingScheme(address);
    if (scheme.empty()) return {AddressVerdict::Kept, std::string(address)};
    if (!KeepsItsScheme(address)) return {AddressVerdict::OtherScheme, {}};
    return {AddressVerdict::Kept, "https" + std::string(address.substr(scheme.size()))};
}

} // namespace linkfold
