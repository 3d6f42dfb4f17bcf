// How a check behaves toward the servers it asks.
#pragma once

#include <atomic>
#include <string>

namespace linkfold::linkcheck {

struct CheckLimits {
    long TimeoutMs = 10000;  // per link, all its requests together
    int Jobs = 16;           // connections in all
    int PerHost = 2;         // connections to one host name
    int MaxRedirects = 10;
    std::string UserAgent;
    // While it points to true, the check starts nothing new, ends every
    // transfer under way and returns; unfinished links are Stopped.
    const std::atomic<bool>* Stop = nullptr;
};

} // namespace linkfold::linkcheck
