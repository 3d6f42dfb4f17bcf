// Any bytes as a web archive's answer: the reader never crashes or throws,
// and a copy it takes has an address a report may print as it is (http or
// https in any letter case, printable ASCII without spaces, quotes or angle brackets, within
// its bound) and a date that is a date or nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/asciicase.h"
#include "fuzzsupport.h"
#include "linkcheck/archivedcopy.h"

using namespace linkfold;
using namespace linkfold::linkcheck;

namespace {

bool Printable(std::string_view text)
{
    for (const char c : text)
        if (c <= ' ' || c > '~' || c == '"' || c == '<' || c == '>') return false;
    return true;
}

bool IsDate(std::string_view date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ArchivedCopy copy = ReadArchiveAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!copy.Url.empty()) {
        const std::string_view url = copy.Url;
        if (!StartsWithLowerAscii(url, "http://") && !StartsWithLowerAscii(url, "https://"))
            fuzz::Broken("a copy that is not an http or https address: " + copy.Url);
        if (!Printable(url) || url.size() > MostArchivedUrlBytes)
            fuzz::Broken("a copy's address a report may not print as it is: " + copy.Url);
    }
    if (!copy.At.empty() && !IsDate(copy.At)) fuzz::Broken("a copy's date that is not one: " + copy.At);
    ArchivedCopy asked = copy;
    asked.Asked = true;
    if (ArchivedCopyText(asked).empty()) fuzz::Broken("no words for an archive asked");
    return 0;
}
