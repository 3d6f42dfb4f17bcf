#include "checkhistory.h"

#include <cstdio>
#include <ctime>

namespace linkfold::linkcheck {

HistoryEffect HistoryEffectOf(const CheckOutcome& outcome)
{
    if (outcome.Fine()) return HistoryEffect::Fine;
    // A link the check was stopped before is not known to be anything.
    if (outcome.What == CheckOutcome::Failure::Stopped) return HistoryEffect::Unchanged;
    // Nor is one whose site would not let the check see the page.
    if (outcome.CouldNotCheck()) return HistoryEffect::Unchanged;
    return HistoryEffect::Failure;
}

HistoryEffect CombinedEffect(HistoryEffect a, HistoryEffect b)
{
    if (a == HistoryEffect::Failure || b == HistoryEffect::Failure) return HistoryEffect::Failure;
    if (a == HistoryEffect::Fine || b == HistoryEffect::Fine) return HistoryEffect::Fine;
    return HistoryEffect::Unchanged;
}

void Record(LinkHistory& record, HistoryEffect effect, HistoryTime now)
{
    switch (effect) {
    case HistoryEffect::Fine:
        record.LastFine = now;
        record.FailingSince.reset();
        record.FailedChecks = 0;
        break;
    case HistoryEffect::Failure:
        if (record.FailedChecks == 0) record.FailingSince = now;
        if (record.FailedChecks < MaxFailedChecks) ++record.FailedChecks;
        break;
    case HistoryEffect::Unchanged: break;
    }
}

LinkHistory Recorded(LinkHistory record, HistoryEffect effect, HistoryTime now)
{
    Record(record, effect, now);
    return record;
}

std::string FailingWords(const LinkHistory& record)
{
    if (record.FailedChecks < 2 || !record.FailingSince) return {};
    return "not fine in " + std::to_string(record.FailedChecks) + " checks since " + UtcDate(*record.FailingSince);
}

std::string WithFailingWords(const std::string& outcomeText, const LinkHistory& record)
{
    const std::string words = FailingWords(record);
    return words.empty() ? outcomeText : outcomeText + " (" + words + ")";
}

bool FineWithin(const LinkHistory& record, HistoryTime now, HistoryTime seconds)
{
    return record.FailedChecks == 0 && record.LastFine && *record.LastFine <= now && now - *record.LastFine <= seconds;
}

namespace {

std::string Formatted(HistoryTime time, const char* format)
{
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    if (!::gmtime_r(&seconds, &parts)) return "?";
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return length == 0 ? "?" : std::string(text, length);
}

}  // namespace

std::optional<HistoryTime> ParseDuration(const std::string& text)
{
    // Nine digits at most: no span overflows, and none is longer than anyone means.
    if (text.size() < 2 || text.size() > 10) return std::nullopt;
    const std::string digits = text.substr(0, text.size() - 1);
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const HistoryTime number = std::stoll(digits);
    if (number <= 0) return std::nullopt;
    switch (text.back()) {
    case 'd': return number * 24 * 60 * 60;
    case 'h': return number * 60 * 60;
    case 'm': return number * 60;
    default: return std::nullopt;
    }
}

std::string UtcDate(HistoryTime time) { return Formatted(time, "%Y-%m-%d"); }

std::string UtcTimestamp(HistoryTime time) { return Formatted(time, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<HistoryTime> ParseUtcTimestamp(const std::string& text)
{
    // Exactly "YYYY-MM-DDTHH:MM:SSZ"; read, then written back to be compared,
    // so that nothing but the one form (no 31 February, no 25:00) passes.
    if (text.size() != 20) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : i == 19 ? 'Z' : '\0';
        if (expected ? c != expected : !digit) return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    parts.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    parts.tm_mday = std::stoi(text.substr(8, 2));
    parts.tm_hour = std::stoi(text.substr(11, 2));
    parts.tm_min = std::stoi(text.substr(14, 2));
    parts.tm_sec = std::stoi(text.substr(17, 2));
    const std::time_t seconds = ::timegm(&parts);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    const HistoryTime time = static_cast<HistoryTime>(seconds);
    if (UtcTimestamp(time) != text) return std::nullopt;
    return time;
}

}  // namespace linkfold::linkcheck
