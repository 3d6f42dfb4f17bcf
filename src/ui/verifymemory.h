// Verify's side of the check history (linkcheck/historyfile.h): the records
// read when a check starts, each link's record with its outcome in it as the
// results come in, and the outcomes written when the check ends, keeping the
// links the window has then. The window holds the folder's lock for its
// whole run, so the file is written under it.
#pragma once

#include <string>

#include "linkcheck/checkhistory.h"
#include "linkcheck/historyfile.h"

namespace linkfold {

class VerifyMemory {
public:
    // Forgets an earlier check and reads the history at time now; gives back
    // a warning about the file (a sentence in lower case), or "".
    std::string Recall(linkcheck::HistoryTime now);
    // The outcome of the link checked at url: kept for Remember, and the
    // link's record with it.
    linkcheck::LinkHistory Checked(const std::string& url, const linkcheck::CheckOutcome& outcome);
    // Writes the outcomes kept so far, keeping the records of the links the
    // window's tables hold now; gives back what went wrong (a sentence in
    // lower case), or "". Never throws for the file.
    std::string Remember();

private:
    linkcheck::HistoryTime now_ = 0;
    linkcheck::CheckHistory before_;
    linkcheck::CheckResults results_;
};

}  // namespace linkfold
