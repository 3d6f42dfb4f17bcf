/*
 * Takes the character set label out of a meta tag's raw attribute values and maps a label to the
 * name to convert from. MetaCharset gives the label in lower case, and the other two functions
 * compare it with lower-case literals, so a label in capitals would match none of them.
 */
#include "declaredcharset.h"

#include "characterreferences.h"
#include "htmltext.h"

namespace linkfold::bookmarks {

bool IsUtf7Label(const std::string& declared)
{
    return declared.find("utf-7") != std::string::npos || declared.find("utf7") != std::string::npos;
}

std::string CharsetToConvertFrom(const std::string& declared)
{
    // Searching backwards from position 0 can match only at the start, so "utf-16le" and
    // "utf-16be" are caught along with "utf-16".
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared.rfind("utf-16", 0) == 0) return {};
    static const char* const Latin1Labels[] = {"iso-8859-1",   "iso8859-1", "iso_8859-1", "latin1",
                                               "l1",           "us-ascii",  "ascii",      "cp1252",
                                               "windows-1252", "cp819",     "ibm819",     "x-cp1252"};
    for (const char* label : Latin1Labels)
        if (declared == label) return "WINDOWS-1252";
    return declared;
}

std::string MetaCharset(std::string_view charset, std::string_view equiv, std::string_view content)
{
    if (!charset.empty()) return LowerAscii(TrimHtmlSpace(DecodeCharacterReferences(charset)));
    if (LowerAscii(TrimHtmlSpace(DecodeCharacterReferences(equiv))) != "content-type") return {};
    const std::string lower = LowerAscii(DecodeCharacterReferences(content));
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string value = lower.substr(at + 8);
    value = value.substr(0, value.find_first_of("; \t\r\n\f"));
    // Each quote is tested by itself, and emptiness again before the second: a value that is a
    // lone quote is empty by then, and back() on it would be undefined.
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    return value;
}

}  // namespace linkfold::bookmarks
