// A check run in the helper program, so that the program asking links no
// HTTP or TLS library and whatever goes wrong in the network code (a fault
// in a library, a hang, a blow-up on a hostile answer) happens outside it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "checklimits.h"
#include "checkprotocol.h"

namespace linkfold::linkcheck {

// Called on the caller's thread for each link as soon as its verdict has come.
using CheckedCallback = std::function<void(const CheckedAddress& checked)>;

// Checks the addresses in a helper process started for it (the names go
// there as the rules set by SetNameResolution). Returns once the helper has
// ended: "" when every link has been checked, or when limits.Stop was set
// (the helper is then ended within a second and what was not checked is not
// handed on); otherwise why the check broke off, in words: the helper is
// missing or cannot start, ends or is killed before its end, says nothing
// (no whole message) for longer than the check's time limits allow, is
// still at work after the longest the whole check can take, writes what is
// not its protocol, or says that it cannot check. The helper is ended with
// whatever it has started.
std::string CheckInHelper(const std::vector<std::string>& urls, const CheckLimits& limits,
                          const CheckedCallback& checked);

// The longest the helper may say nothing during a check of these limits:
// the longest one link can take (all its tries, the waits between them;
// twice that when a web archive is asked after it), plus one time-out for
// looking up names and starting.
long HelperSilenceLimitMs(const CheckLimits& limits);

// The longest a whole check of this many links may take, however its hosts
// answer: every link on one host, as many at a time as PerHost allows.
long HelperOverallLimitMs(std::size_t links, const CheckLimits& limits);

// The environment variable that tells the helper the pid of the process
// that started it: should its parent be another, its caller is gone.
inline constexpr const char* CheckCallerVariable = "LINKFOLD_CHECK_CALLER";

}  // namespace linkfold::linkcheck
