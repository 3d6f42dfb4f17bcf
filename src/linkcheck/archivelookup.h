// Asking a web archive for copies of the links a check found not fine, in
// the helper program, while the check goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "archivedcopy.h"
#include "checklimits.h"
#include "checkoutcome.h"

namespace linkfold::linkcheck {

// Whether the archive is to be asked for this link: suggestions were asked
// for (limits.ArchiveUrl) and the link is not fine (nor merely stopped). A
// link that could not be checked (a login page, often inside a company's
// network) is not named to the archive.
bool WantsArchivedCopy(const CheckLimits& limits, const CheckOutcome& outcome);

// What the archive's answer to one fetch of ArchiveQueryUrl came to: a copy,
// none, or none with a note of why (no answer, an error status, an answer
// too large or not understood).
ArchivedCopy ArchivedCopyFrom(const CheckOutcome& fetch, const std::string& body, long timeoutMs);

// Called on the asker's own thread for each link handed to it, with the
// number it was handed with.
using ArchiveAnswered = std::function<void(std::size_t number, const ArchivedCopy& copy)>;

// Asks limits.ArchiveUrl on a thread of its own for each link handed to it,
// as a check does (its time limits, user agent and redirect rules; any 2xx
// is an answer, whatever the check accepts), those handed over together in
// one go. Finish (or the end of the asker) waits until each is answered.
class ArchiveAsker {
public:
    ArchiveAsker(const CheckLimits& limits, ArchiveAnswered answered);
    ~ArchiveAsker();
    ArchiveAsker(const ArchiveAsker&) = delete;
    ArchiveAsker& operator=(const ArchiveAsker&) = delete;

    void Ask(std::size_t number, const std::string& url);
    void Finish();

private:
    void Run();

    CheckLimits limits_;
    ArchiveAnswered answered_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::size_t, std::string>> waiting_;
    bool finishing_ = false;
    std::thread thread_;
};

}  // namespace linkfold::linkcheck
