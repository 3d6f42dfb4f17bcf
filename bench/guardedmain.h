// A benchmark program's main: what its run throws is said on standard error
// and ends the program with status 1, instead of ending it unexplained.
#pragma once

#include <cstdio>
#include <exception>

namespace linkfold::bench {

template <typename Run>
int GuardedMain(const char* program, Run run) noexcept
{
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: the run ended on an unknown error\n", program);
    }
    return 1;
}

}  // namespace linkfold::bench
