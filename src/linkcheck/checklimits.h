// How a check behaves toward the servers it asks.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "acceptedstatus.h"

namespace linkfold::linkcheck {

struct CheckLimits {
    long TimeoutMs = 10000;  // per try of a link, all its requests together
    int Jobs = 256;          // connections in all (fewer when the descriptors allow fewer)
    int PerHost = 2;         // connections to one address and port, however the host is spelled
    int MaxRedirects = 10;
    // How many times a link is tried again after a reset or closed
    // connection or a time-out (after BackoffMs, doubled each time), or after
    // a 429 or 503 that says when to come back (then as asked, within the
    // try's time).
    int Retries = 1;
    long BackoffMs = 1000;
    std::vector<StatusRange> Accept;  // the statuses that count as success; none: any 2xx
    bool Insecure = false;            // no certificate check
    std::string CaFile;               // certificates to trust (PEM); empty: the system's
    std::string UserAgent;
    // The web archive's availability API asked for a copy of each link
    // that is not fine (see archivedcopy.h); "": no archive is asked.
    std::string ArchiveUrl;
    // While it points to true, the check starts nothing new, ends the
    // transfers under way and returns; what was not finished is Stopped.
    const std::atomic<bool>* Stop = nullptr;
};

}  // namespace linkfold::linkcheck
