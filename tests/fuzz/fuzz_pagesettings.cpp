// Any text as linkfold.ini: the reader never crashes or throws, and the
// settings it gives write out to a text that reads back as the same
// settings with nothing to complain of.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "settings/pagesettings.h"

using namespace linkfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PageSettingsRead read = ParsePageSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = FormatPageSettings(read.Colors, read.Style);
    const PageSettingsRead again = ParsePageSettings(written);
    if (!(again.Colors == read.Colors) || again.Style != read.Style)
        fuzz::Broken("settings read write back to other settings:\n" + written);
    if (!again.Problems.empty()) fuzz::Broken("settings written read back with a problem: " + again.Problems.front());
    if (!again.Defaulted.empty()) fuzz::Broken("settings written leave " + again.Defaulted.front() + " out");
    return 0;
}
