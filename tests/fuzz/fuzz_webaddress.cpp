// Arbitrary bytes as a web address: turning it into the forms outside the
// catalogue must never crash; the IDNA form changes nothing but the host,
// into ASCII; and reading an address back decodes nothing that percent-
// encoding every byte beyond ASCII would not give back as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/asciicase.h"
#include "fuzzsupport.h"
#include "webaddress/addressforms.h"
#include "webaddress/hostplace.h"

using namespace linkfold;

namespace {

// Every byte beyond ASCII as "%XX", letters in upper case.
std::string Encoded(const std::string& text)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    const std::optional<webaddress::HostPlace> place = webaddress::FindHost(address);

    const std::string ascii = webaddress::WithAsciiHost(address);
    if (!place) {
        if (ascii != address) fuzz::Broken("an address without a host changed");
    } else if (ascii != address) {
        const std::size_t after = address.size() - place->At - place->Size;
        if (ascii.compare(0, place->At, address, 0, place->At) != 0 || ascii.size() < place->At + after ||
            ascii.compare(ascii.size() - after, after, address, place->At + place->Size, after) != 0)
            fuzz::Broken("more than the host changed");
        for (std::size_t i = place->At; i < ascii.size() - after; ++i)
            if (!IsAsciiAlnum(ascii[i]) && ascii[i] != '-' && ascii[i] != '.' && ascii[i] != '_')
                fuzz::Broken("a host that is not ASCII letters, digits, '-', '.' and '_'");
    }

    const std::string iri = webaddress::UriToIri(address);
    if (!place && Encoded(iri) != Encoded(address)) fuzz::Broken("decoded what encoding does not give back");
    return 0;
}
