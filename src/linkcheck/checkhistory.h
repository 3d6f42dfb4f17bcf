// What the link checks remember of each link from one check to the next:
// when it was last fine, since when it has failed, and in how many checks
// in a row. Times are whole seconds since 1970 in UTC, handed in by the
// caller, so that nothing here reads a clock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "checkoutcome.h"

namespace linkfold::linkcheck {

using HistoryTime = std::int64_t;

// The count stops here rather than ever overflowing.
inline constexpr int MaxFailedChecks = 999999;

struct LinkHistory {
    std::optional<HistoryTime> LastFine;
    std::optional<HistoryTime> FailingSince;  // the first failure of the present run; set while FailedChecks > 0
    int FailedChecks = 0;                     // checks in a row that found the link not fine

    bool operator==(const LinkHistory&) const = default;
};

// The records by the address each link was checked at (CheckTarget::Url).
using CheckHistory = std::map<std::string, LinkHistory>;

// What one check of a link does to its record.
enum class HistoryEffect {
    Fine,       // the failures end; the link was fine now
    Failure,    // one more check in a row that failed
    Unchanged,  // the check said nothing either way: the record stays as it was
};

// The one rule from a check's outcome to its effect on the record.
HistoryEffect HistoryEffectOf(const CheckOutcome& outcome);

// A link checked twice in one check (two entries of one address) is one
// record: a failure of either counts, then a fine answer.
HistoryEffect CombinedEffect(HistoryEffect a, HistoryEffect b);

// The record after one check at time now.
void Record(LinkHistory& record, HistoryEffect effect, HistoryTime now);

// The record as it stands after this check: the one given, with effect
// applied at now.
LinkHistory Recorded(LinkHistory record, HistoryEffect effect, HistoryTime now);

// "not fine in 3 checks since 2026-12-01" for a link that failed in more
// than one check in a row; "" for a first failure or a link that is fine.
std::string FailingWords(const LinkHistory& record);

// What happened to a link, followed by its failing words when there are
// any: "404 Not Found (not fine in 3 checks since 2026-12-01)".
std::string WithFailingWords(const std::string& outcomeText, const LinkHistory& record);

// Fine at its last check, and that check lies within the given seconds
// before now (not after it: a time to come is no check).
bool FineWithin(const LinkHistory& record, HistoryTime now, HistoryTime seconds);

// The seconds of a span given as a whole number above 0 and one unit, d
// (days), h (hours) or m (minutes): "7d", "12h", "30m". Nothing for
// anything else.
std::optional<HistoryTime> ParseDuration(const std::string& text);

// "2026-12-01" and "2026-12-01T09:30:00Z", in UTC.
std::string UtcDate(HistoryTime time);
std::string UtcTimestamp(HistoryTime time);
// The time of a stamp in exactly the form UtcTimestamp writes, or nothing.
std::optional<HistoryTime> ParseUtcTimestamp(const std::string& text);

}  // namespace linkfold::linkcheck
