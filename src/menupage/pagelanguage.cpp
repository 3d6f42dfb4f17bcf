/*
 * Cuts a POSIX locale name into language and territory, checks each part and joins them into a
 * tag; the lookup in the environment passes what it finds through the same parser.
 */
#include "pagelanguage.h"

#include <cstdlib>

#include "catalogue/asciicase.h"

namespace linkfold {
namespace {

bool AllLetters(std::string_view text)
{
    for (const char c : text)
        if (!IsAsciiLetter(c)) return false;
    return true;
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale)
{
    const std::string_view fallback = "en";
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    const std::string_view language = locale.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);
    // "C" has one letter, "POSIX" five and an empty name none, so the length test alone sends all
    // three to the fallback.
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::string(fallback);
    std::string tag = LowerAscii(language);
    // Two letters or three digits: "es_419" gives "es-419". Any other territory is dropped and the
    // language stands alone.
    if ((territory.size() == 2 && AllLetters(territory)) ||
        (territory.size() == 3 && IsAsciiDigit(territory[0]) && IsAsciiDigit(territory[1]) &&
         IsAsciiDigit(territory[2]))) {
        tag += '-';
        for (const char c : territory) tag += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return tag;
}

std::string UserLanguage()
{
    // The first variable with a value decides, even when that value is "C" and a later one names a
    // real language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageOfLocale(value);
    return LanguageOfLocale("");
}

}  // namespace linkfold
