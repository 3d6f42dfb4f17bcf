/*
 * Parses a list of accepted HTTP statuses and tests a status against it. ParseStatusRanges refuses
 * the whole text at the first bad item, so IsAccepted never gets half a list from it.
 */
#include "acceptedstatus.h"

#include <charconv>

namespace linkfold::linkcheck {
namespace {

std::optional<long> Code(std::string_view text)
{
    long code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // from_chars stops quietly at the first non-digit, so "20x" is caught only by comparing end
    // with the end of the text.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || code < 100 || code > 999)
        return std::nullopt;
    return code;
}

}  // namespace

std::optional<std::vector<StatusRange>> ParseStatusRanges(std::string_view text)
{
    std::vector<StatusRange> ranges;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dots = item.find("..");
        // "200..299,403" gives {200, 299}, then {403, 403}, as an item without dots is its own
        // end. A trailing comma leaves an empty item, which Code refuses.
        const std::optional<long> first = Code(item.substr(0, dots));
        const std::optional<long> last = dots == std::string_view::npos ? first : Code(item.substr(dots + 2));
        if (!first || !last || *last < *first) return std::nullopt;
        ranges.push_back({*first, *last});
        if (comma == std::string_view::npos) return ranges;
        text.remove_prefix(comma + 1);
    }
}

bool IsAccepted(const std::vector<StatusRange>& ranges, long status)
{
    if (ranges.empty()) return status >= 200 && status <= 299;
    for (const StatusRange& range : ranges)
        if (status >= range.First && status <= range.Last) return true;
    return false;
}

}  // namespace linkfold::linkcheck
