// What the helper program says of a link, judged again by the program that
// uses it: the helper runs the network code and may be a stand-in, so its
// word is taken only where it could be right. An https address it offers is
// taken only when it is the checked address itself over https, an archived
// copy only when it is a plain web address, and numbers only within what
// the check's limits allow.
#pragma once

#include <string>
#include <string_view>

#include "checklimits.h"
#include "checkprotocol.h"

namespace linkfold::linkcheck {

// Whether upgrade is the http address checked, over https: "http://" (any
// letter case) becomes "https://" and nothing else changes but that. The
// host is the same (letter case aside), the port is the same as written
// (both name none, or both name the same one: ":80" does not become ":443"
// nor go), the path and query are the same byte for byte (an address with
// no path may gain "/"), and neither names a user or password. Both must be
// addresses the catalogue keeps as typed (ReadTypedAddress).
bool OwnAddressOverHttps(std::string_view checked, std::string_view upgrade);

// Whether an archived copy's address may be shown and offered: "http://" or
// "https://" (any letter case) and a host, at most MostArchivedUrlBytes of
// printable ASCII with no space, '"', '<', '>' or '`', naming no user.
bool PlainArchivedAddress(std::string_view url);

// Why an outcome's numbers cannot come from a check of these limits (more
// tries than retries allow, more redirects than were followed), or "".
std::string OutOfLimits(const CheckOutcome& outcome, const CheckLimits& limits);

struct JudgedWord {
    CheckedAddress Checked;       // the word with what was refused taken out
    bool UpgradeRefused = false;  // an https address was offered that is not the link's own
    bool ArchiveRefused = false;  // an archived copy was named at an address not plain
};

// The helper's word on the link checked at address, in a check of these
// limits: an https address that is not OwnAddressOverHttps is dropped, and
// so is an archived copy that is not PlainArchivedAddress (its date with it;
// it becomes "none known") or that no archive should have been asked for
// (no archive named, or the link not NotFine). A date not "2020-01-02" goes.
JudgedWord JudgeHelperWord(std::string_view address, const CheckLimits& limits, const CheckedAddress& word);

// One line for the user when something was refused, "" otherwise: "The
// helper program offered 2 https addresses that are not their links' own
// and 1 archived copy whose address is not a plain web address; they were
// not taken."
std::string RefusedWordsNote(int upgrades, int archives);

}  // namespace linkfold::linkcheck
