// The language a page says it is in (<html lang>), from the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace linkfold {

// The language tag of a POSIX locale name: "de_AT.UTF-8@euro" is "de-AT",
// "pt_BR" "pt-BR", "sr_RS@latin" "sr-RS". "C", "POSIX", an empty name and
// anything that is not a locale name of letters give "en".
std::string LanguageOfLocale(std::string_view locale);

// The language of the locale the user's messages are in: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty.
std::string UserLanguage();

}  // namespace linkfold
