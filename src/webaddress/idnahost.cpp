#include "idnahost.h"

#include <cstdlib>
#include <idn2.h>

#include "catalogue/asciicase.h"

namespace linkfold::webaddress {
namespace {

// libidn2's answer, freed with the C library's free as it asks.
std::optional<std::string> Converted(int (*convert)(const char*, char**, int), const std::string& input, int flags)
{
    char* output = nullptr;
    const int status = convert(input.c_str(), &output, flags);
    if (status != IDN2_OK) return std::nullopt;
    std::string text(output);
    std::free(output);
    return text;
}

bool IsHostCharacter(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; }

}  // namespace

std::optional<std::string> AsciiHostName(std::string_view utf8)
{
    // A NUL would end the name early for libidn2.
    if (utf8.empty() || utf8.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string input(utf8);
    std::optional<std::string> ascii = Converted(idn2_to_ascii_8z, input, IDN2_NONTRANSITIONAL);
    if (!ascii) ascii = Converted(idn2_to_ascii_8z, input, IDN2_TRANSITIONAL);
    if (!ascii || ascii->empty()) return std::nullopt;
    for (const char c : *ascii)
        if (!IsHostCharacter(c)) return std::nullopt;
    return ascii;
}

std::optional<std::string> UnicodeHostName(std::string_view ascii)
{
    if (ascii.empty() || ascii.find('\0') != std::string_view::npos) return std::nullopt;
    std::optional<std::string> unicode = Converted(idn2_to_unicode_8z8z, std::string(ascii), 0);
    if (!unicode || unicode->empty()) return std::nullopt;
    // libidn2 decodes a label without judging what it decodes to
    // ("xn--a" is an empty label): the way back must be the name itself.
    const std::optional<std::string> back = AsciiHostName(*unicode);
    if (!back || *back != LowerAscii(ascii)) return std::nullopt;
    return unicode;
}

}  // namespace linkfold::webaddress
