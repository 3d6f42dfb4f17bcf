// Any text as a check history file: the reader never crashes or throws; a
// text it takes holds only addresses the file may hold and writes back to a
// text that reads as the same history.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "linkcheck/historyfile.h"

using namespace linkfold;
using namespace linkfold::linkcheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<CheckHistory> history = ParseHistoryText(text, &problem);
    if (!history) {
        if (problem.empty()) fuzz::Broken("a text refused without a word of why");
        return 0;
    }
    for (const auto& [address, record] : *history) {
        if (!StorableHistoryAddress(address)) fuzz::Broken("an address the file may not hold: " + address);
        if (record.FailedChecks < 0 || record.FailedChecks > MaxFailedChecks)
            fuzz::Broken("a count of failed checks out of range");
    }
    const std::string written = HistoryText(*history);
    const std::optional<CheckHistory> again = ParseHistoryText(written);
    if (!again) fuzz::Broken("a history taken does not read back");
    if (*again != *history) fuzz::Broken("a history taken reads back otherwise");
    return 0;
}
