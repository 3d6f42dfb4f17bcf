// check's side of the check history (linkcheck/historyfile.h): the records
// read before the links are asked, the links fine lately left out, and this
// check's outcomes written once it is done, under the folder's lock.
#pragma once

#include <iosfwd>
#include <vector>

#include "checkreport.h"
#include "linkcheck/checkhistory.h"

namespace linkfold::cli {

struct CheckMemory {
    linkcheck::HistoryTime Now = 0;  // the time the check counts as made at
    linkcheck::CheckHistory Before;  // the records as the file held them
};

// The history of the data folder at time now; what cannot be read of it is
// named in a warning on err.
CheckMemory RecallChecks(linkcheck::HistoryTime now, std::ostream& err);

// The targets without those fine at a check within the last seconds
// (none when seconds is 0).
std::vector<linkcheck::CheckTarget> WithoutFineWithin(const std::vector<linkcheck::CheckTarget>& targets,
                                                      const CheckMemory& memory, long long seconds);

// Gives each link its record with its outcome in it.
void ApplyOutcomes(std::vector<CheckedLink>& links, const CheckMemory& memory);

// The record a link would have with this outcome.
linkcheck::LinkHistory RecordWith(const CheckMemory& memory, const std::string& url,
                                  const linkcheck::CheckOutcome& outcome);

// Writes the outcomes of links into the history, keeping the links of the
// catalogue as it stands under the lock. Called after the report, so that
// its warnings follow the results. Never fails the check: when the
// lock cannot be had now (a window has the folder open) or the file cannot
// be written, a warning on err says so.
void RememberChecks(const std::vector<CheckedLink>& links, const CheckMemory& memory, std::ostream& err);

}  // namespace linkfold::cli
